#include "logon/modTNS.h"

#include "common/SetVal.h"
#include "ora/core/OraError.h"
#include "platform/ProgramFolder.h"

#include <QComboBox>
#include <QFile>

#include <gtest/gtest.h>

namespace {

const char* const kFile =
    "PROD =\r\n"
    "  (DESCRIPTION =\r\n"
    "    (ADDRESS = (PROTOCOL = TCP)(HOST = db1)(PORT = 1521))\r\n"
    "    (CONNECT_DATA = (SERVICE_NAME = prod.example))\r\n"
    "  )\r\n"
    "# OLD = (DESCRIPTION = (ADDRESS = (HOST = gone)))\r\n"
    "OLD = (DESCRIPTION = (ADDRESS = (HOST = current)))\r\n"
    "X = (DESCRIPTION = (ADDRESS = (HOST = one)))\r\n"
    "A1, A2 = (DESCRIPTION = (ADDRESS = (HOST = list)))\r\n"
    "BAD-NAME = (DESCRIPTION = (ADDRESS = (HOST = hyphen)))\r\n"
    "IFILE = /etc/other.ora\r\n"
    "NEXTLINE.world =\r\n"
    "(DESCRIPTION = (ADDRESS = (HOST = next)))\r\n"
    "PROD = (DESCRIPTION = (ADDRESS = (HOST = second)))\r\n";

QString WriteFile(const QString& name, const QByteArray& bytes)
{
    QString path = ProgramFolder::File(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

void ChooseFile(const QString& path)
{
    SetRegValue(HKEY_CURRENT_USER, "Software\\tvk\\general", "DefaultTNS", path);
    gDefaultTNS = path;
}

struct ResetChoice : ::testing::Test {
    void SetUp() override { gDefaultTNS.clear(); }
    void TearDown() override { gDefaultTNS.clear(); }
};
using TnsNames = ResetChoice;

} // namespace

TEST_F(TnsNames, RecognisesTheAliasFormsAndSkipsTheOthers)
{
    // Skipped: a commented line, a one-character name, a hyphenated name, an IFILE whose
    // file is missing; both names of a list are listed; a second definition is listed again.
    EXPECT_EQ(TNSAliases(kFile), (QStringList{"PROD", "OLD", "A1", "A2", "NEXTLINE.WORLD", "PROD"}));
    EXPECT_EQ(TNSAliases("FIRST=(DESCRIPTION=(A=1))"), QStringList{"FIRST"});
    EXPECT_EQ(TNSAliases(""), QStringList{});
}

TEST_F(TnsNames, LookupTakesTheFirstDefinitionIgnoringCaseAndKeepsTheText)
{
    EXPECT_EQ(FindTNSEntryInText(kFile, "prod"),
              "(DESCRIPTION =\r\n    (ADDRESS = (PROTOCOL = TCP)(HOST = db1)(PORT = 1521))\r\n"
              "    (CONNECT_DATA = (SERVICE_NAME = prod.example))\r\n  )");
    EXPECT_EQ(FindTNSEntryInText(kFile, "old"), "(DESCRIPTION = (ADDRESS = (HOST = current)))");
    EXPECT_EQ(FindTNSEntryInText(kFile, "nextline.world"), "(DESCRIPTION = (ADDRESS = (HOST = next)))");
    EXPECT_EQ(FindTNSEntryInText(kFile, " prod"), "");
    EXPECT_EQ(FindTNSEntryInText(kFile, "X"), "");
    EXPECT_EQ(FindTNSEntryInText("U = (DESCRIPTION = (never", "U"), "");
}

TEST_F(TnsNames, FindsAnEntryAtTheEndOfALargeFile)
{
    QString big;
    for (int i = 0; i < 5000; ++i)
        big += QString("ALIAS%1 = (DESCRIPTION = (ADDRESS = (HOST = h%1)(PORT = 1521)))\n").arg(i);
    EXPECT_EQ(FindTNSEntryInText(big, "alias4999"), "(DESCRIPTION = (ADDRESS = (HOST = h4999)(PORT = 1521)))");
    EXPECT_EQ(TNSAliases(big).size(), 5000);
}

TEST_F(TnsNames, DirectAddressesBecomeDescriptors)
{
    struct Case { const char* text; const char* host; const char* port; const char* name; bool sid; };
    const Case cases[] = {
        {"dbhost/orcl", "dbhost", "1521", "orcl", false},
        {" dbhost : 1600 / orcl.world ", "dbhost", "1600", "orcl.world", false},
        {"dbhost:/orcl", "dbhost", "", "orcl", false},
        {"dbhost:1600:ORCL", "dbhost", "1600", "ORCL", true},
        {"dbhost::ORCL", "dbhost", "1521", "ORCL", true},
    };
    for (const Case& c : cases) {
        QString want = QString("(DESCRIPTION = (ADDRESS_LIST = (ADDRESS = (PROTOCOL = TCP)(HOST = %1)(PORT = %2))) "
                               "(CONNECT_DATA = (SERVER = DEDICATED) (%3 = %4)))")
                           .arg(c.host, c.port, c.sid ? "SID" : "SERVICE_NAME", c.name);
        EXPECT_EQ(ResolveConnectString(c.text), want) << c.text;
    }
    EXPECT_TRUE(BuildConnectDescriptor("h/s", true).contains("(SID = s)"));
    QString host, port, service;
    SplitDirectConnect(" h / s ", host, port, service);
    EXPECT_EQ(host + "|" + port + "|" + service, "h||s");
    EXPECT_EQ(MakeSidAddress(" h ", "1521", "X"), "h:1521:X");
    EXPECT_FALSE(IsSidAddress("ALIAS"));
    EXPECT_FALSE(IsSidAddress("h:1:s/x"));
}

TEST_F(TnsNames, AliasesResolveThroughTheChosenFileOnly)
{
    EXPECT_EQ(ResolveConnectString("PROD"), "PROD"); // no choice: the client resolves it
    EXPECT_EQ(FindTNSEntry("PROD"), "");

    QString path = WriteFile("chosen.ora", kFile);
    SetRegValue(HKEY_CURRENT_USER, "Software\\tvk\\general", "DefaultTNS", path);
    EXPECT_EQ(ResolveConnectString("prod"),
              "(DESCRIPTION =     (ADDRESS = (PROTOCOL = TCP)(HOST = db1)(PORT = 1521))"
              "     (CONNECT_DATA = (SERVICE_NAME = prod.example))   )");
    EXPECT_EQ(gDefaultTNS, path);
    EXPECT_EQ(ResolveConnectString(""), "");
    try {
        ResolveConnectString("MISSING");
        ADD_FAILURE() << "no error";
    } catch (const OraError& e) {
        EXPECT_EQ(e.Number(), OraError::kProgramError);
        EXPECT_EQ(e.Source(), "Trelvic");
        EXPECT_EQ(e.Description(), "Cannot find MISSING in " + path);
    }
    // Bare line feeds stay as they are.
    QString lf = WriteFile("lf.ora", "LF =\n (DESCRIPTION =\n (A = 1))\n");
    ChooseFile(lf);
    EXPECT_EQ(ResolveConnectString("LF"), "(DESCRIPTION =\n (A = 1))");
}

TEST_F(TnsNames, AMissingChosenFileListsOnlyTheDemoAndFailsEveryOtherAlias)
{
    QString path = ProgramFolder::File("gone.ora");
    ChooseFile(path);
    QComboBox combo;
    combo.addItem("stale");
    LoadTNSAliases(&combo);
    ASSERT_EQ(combo.count(), 1);
    EXPECT_EQ(combo.itemText(0), "DEMO");
    EXPECT_THROW(ResolveConnectString("PROD"), OraError);
    EXPECT_TRUE(ResolveConnectString("demo").contains("PROTOCOL = embedded"));
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(TnsNames, WithoutAChoiceTheShippedFileListsTheDemo)
{
    qunsetenv("ORACLE_HOME");
    WriteFile("tnsnames.ora", "DEMO = (DESCRIPTION = (ADDRESS = (PROTOCOL = embedded)))\n");
    QComboBox combo;
    LoadTNSAliases(&combo);
    ASSERT_EQ(combo.count(), 1);
    EXPECT_EQ(combo.itemText(0), "DEMO");
}
