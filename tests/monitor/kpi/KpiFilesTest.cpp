// The function file and the meter settings file: what they write and how they read back.
#include "common/CGoXML.h"
#include "monitor/kpi/KpiFunctionFile.h"
#include "monitor/kpi/UserMeterFile.h"
#include "support/RecordingDialogs.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

KpiFunction Make(const QString& name, const QString& desc, std::vector<KpiTerm> terms, const QString& type = "0")
{
    KpiFunction f;
    f.name = name;
    f.type = type;
    f.unit = "%";
    f.description = desc;
    f.terms = std::move(terms);
    return f;
}

QStringList Names(KpiFunctionFile& file)
{
    std::vector<KpiFunctionFile::ListEntry> list;
    int count = 0;
    file.LoadList(list, count);
    QStringList out;
    for (const auto& e : list)
        out << e.name;
    return out;
}

struct KpiFileFixture : ::testing::Test {
    QTemporaryDir dir;
    QString path = dir.filePath("function.xml");
    RecordingDialogs dialogs;
};

} // namespace

TEST_F(KpiFileFixture, SavesAppendReplaceAndDeleteAsTheGoldenFile)
{
    WriteFile(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FUNCTIONS/>\n");
    KpiFunctionFile file(path);
    const KpiTerm a{"A", "STATISTIC", "+", "user rollbacks"};
    const KpiTerm b{"B", "STATISTIC", "+", "user commits"};
    ASSERT_TRUE(file.SaveKPIFunction(Make("Rollback", "Rollbacks\r\nper commit", {a, b}), true));
    ASSERT_TRUE(file.SaveKPIFunction(Make("Empty", "", {}, "2"), true));
    // Replacing moves the function to the end.
    ASSERT_TRUE(file.SaveKPIFunction(Make("Rollback", "Again", {b}, "1"), false));
    EXPECT_EQ(QString::fromUtf8(ReadFile(path)),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
              "<FUNCTIONS>"
              "<FUNCTION NAME=\"Empty\" TYPE=\"2\" UOM=\"%\"><DESC/></FUNCTION>"
              "<FUNCTION NAME=\"Rollback\" TYPE=\"1\" UOM=\"%\"><DESC>Again</DESC>"
              "<VALUE PAR=\"B\" TYPE=\"STATISTIC\" OPER=\"+\" NAME=\"user commits\"/></FUNCTION>"
              "</FUNCTIONS>");
    // Appending a name that exists leaves two; every look-up finds the first.
    ASSERT_TRUE(file.SaveKPIFunction(Make("Empty", "second", {a}), true));
    EXPECT_EQ(Names(file), (QStringList{"Empty", "Rollback", "Empty"}));
    KpiFunction f;
    ASSERT_TRUE(file.GetKPIFunction("Empty", f));
    EXPECT_EQ(f.terms.size(), 0u);
    EXPECT_EQ(f.type, "2");
    // Deleting a name the file lacks rewrites it unchanged; deleting one removes the first.
    const QByteArray before = ReadFile(path);
    ASSERT_TRUE(file.DeleteKPIFunction("empty"));
    EXPECT_EQ(ReadFile(path), before);
    ASSERT_TRUE(file.DeleteKPIFunction("Empty"));
    EXPECT_EQ(Names(file), (QStringList{"Rollback", "Empty"}));
    ASSERT_TRUE(file.GetKPIFunction("Empty", f));
    EXPECT_EQ(f.description, "second");
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(KpiFileFixture, ReadsTermsDescriptionsAndNamesAsStored)
{
    WriteFile(path, "<FUNCTIONS>"
                "<FUNCTION NAME=\"Hit\" TYPE=\" 1\" UOM=\"pct\"><DESC>one\r\ntwo\nthree</DESC>"
                "<VALUE PAR=\"A\" TYPE=\"EVENT\" OPER=\"-\" NAME=\"db file sequential read\"/>"
                "<VALUE PAR=\"B\" TYPE=\"STATISTIC\" NAME=\"user commits\"/></FUNCTION>"
                "<FUNCTION NAME=\"Lead\" TYPE=\"01\"/>"
                "</FUNCTIONS>");
    KpiFunctionFile file(path);
    KpiFunction f;
    EXPECT_FALSE(file.GetKPIFunction("hit", f));
    ASSERT_TRUE(file.GetKPIFunction("Hit", f));
    EXPECT_EQ(f.type, " 1");
    EXPECT_EQ(f.unit, "pct");
    EXPECT_EQ(f.description, "one\r\ntwo\r\nthree");
    ASSERT_EQ(f.terms.size(), 2u);
    EXPECT_EQ(f.terms[0].oper, "-");
    EXPECT_EQ(f.terms[0].name, "db file sequential read");
    EXPECT_EQ(f.terms[1].oper, ""); // a missing attribute reads empty
    ASSERT_TRUE(file.GetKPIFunction("Lead", f));
    EXPECT_EQ(f.description, "");

    // The list converts the types to numbers.
    std::vector<KpiFunctionFile::ListEntry> list;
    int count = 0;
    ASSERT_TRUE(file.LoadList(list, count));
    ASSERT_EQ(count, 2);
    EXPECT_EQ(list[0].type, 1);
    EXPECT_EQ(list[1].type, 1);

    // A description saved with CR LF reads back with one CR LF per line.
    ASSERT_TRUE(file.SaveKPIFunction(Make("Two", "first\r\nsecond", {}), true));
    ASSERT_TRUE(file.GetKPIFunction("Two", f));
    EXPECT_EQ(f.description, "first\r\nsecond");
    EXPECT_FALSE(ReadFile(path).contains("\r\r"));
}

TEST_F(KpiFileFixture, ATypeThatIsNoNumberStopsTheListThere)
{
    WriteFile(path, "<FUNCTIONS><FUNCTION NAME=\"a\" TYPE=\"2\"/><FUNCTION NAME=\"b\" TYPE=\"x\"/>"
                "<FUNCTION NAME=\"c\" TYPE=\"1\"/></FUNCTIONS>");
    KpiFunctionFile file(path);
    std::vector<KpiFunctionFile::ListEntry> list;
    int count = 0;
    EXPECT_FALSE(file.LoadList(list, count));
    EXPECT_EQ(count, 3);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].name, "a");
    EXPECT_EQ(list[1].name, "");
    EXPECT_EQ(list[2].name, "");
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.Last().text, "Type mismatch");

    WriteFile(path, "<FUNCTIONS/>");
    EXPECT_TRUE(file.LoadList(list, count));
    EXPECT_EQ(count, 0);
    QFile::remove(path);
    EXPECT_FALSE(file.LoadList(list, count));
    EXPECT_EQ(count, -1);
    EXPECT_TRUE(list.empty());
}

TEST(UserMeterFile, SlotsAreFoundByNameInAnyOrderAndBadNumbersBreakOnlyTheirSlot)
{
    RecordingDialogs dialogs;
    CGoXML xml;
    xml.Initialize(99);
    ASSERT_TRUE(xml.OpenFromString("<METERS>"
                                   "<METER_4 NAME=\"  \" COLOR=\"2\"><VALUE FNAME=\"Commit\" ALERTL=\"10.5\" ALERTU=\"79.5\"/></METER_4>"
                                   "<METER_0 NAME=\" Mine \" COLOR=\"7\"><VALUE FNAME=\"Hit\" ALERTL=\"0\" ALERTU=\"80\"/></METER_0>"
                                   "<METER_5 NAME=\"x\" COLOR=\"1\"><VALUE FNAME=\"Hit\" ALERTL=\"low\" ALERTU=\"80\"/></METER_5>"
                                   "<METER_6 NAME=\"x\" COLOR=\"1\"><VALUE FNAME=\"Hit\" ALERTL=\"1\" ALERTU=\"40000\"/></METER_6>"
                                   "<METER_7 NAME=\"x\" COLOR=\"1\"><VALUE ALERTL=\"1\" ALERTU=\"2\"/></METER_7>"
                                   "</METERS>",
                                   true));
    UserMeterFile::Slot s;
    ASSERT_EQ(UserMeterFile::ReadSlot(xml, 0, s), UserMeterFile::Read::User);
    EXPECT_EQ(s.title, "Mine");
    EXPECT_EQ(s.color, 7); // the gauge takes it as green
    EXPECT_EQ(s.function, "Hit");
    ASSERT_EQ(UserMeterFile::ReadSlot(xml, 4, s), UserMeterFile::Read::User);
    EXPECT_EQ(s.title, "Commit"); // a blank title shows the function's name
    EXPECT_EQ(s.alertLow, 10);    // halves to even
    EXPECT_EQ(s.alertHigh, 80);
    EXPECT_EQ(UserMeterFile::ReadSlot(xml, 5, s), UserMeterFile::Read::Broken);
    EXPECT_EQ(UserMeterFile::ReadSlot(xml, 6, s), UserMeterFile::Read::Broken);
    ASSERT_EQ(UserMeterFile::ReadSlot(xml, 7, s), UserMeterFile::Read::User);
    EXPECT_EQ(s.function, ""); // a gauge whose function cannot be found
    EXPECT_EQ(UserMeterFile::ReadSlot(xml, 1, s), UserMeterFile::Read::Default);

    // A slot set back to its default loses its element; a saved one goes to the end.
    ASSERT_TRUE(UserMeterFile::WriteSlot(xml, 4, nullptr, {}, {}, {}, {}));
    const QString title = "Commits";
    ASSERT_TRUE(UserMeterFile::WriteSlot(xml, 0, &title, "1", "Commit", "0", "90"));
    EXPECT_EQ(UserMeterFile::ReadSlot(xml, 4, s), UserMeterFile::Read::Default);
    EXPECT_EQ(xml.ReadNodeXML("/METERS/METER_0"),
              "<METER_0 NAME=\"Commits\" COLOR=\"1\"><VALUE FNAME=\"Commit\" ALERTL=\"0\" ALERTU=\"90\"/></METER_0>");
    EXPECT_EQ(xml.NodeCount("/METERS/*"), 4);
    EXPECT_TRUE(dialogs.shown.isEmpty());

    // Without a document every slot is its built-in gauge.
    CGoXML none;
    none.Initialize(99);
    EXPECT_EQ(UserMeterFile::ReadSlot(none, 0, s), UserMeterFile::Read::Default);
}
