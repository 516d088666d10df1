// The ODBC driver through unixODBC against SQLite's ODBC driver: the same code path a real
// Oracle takes, with a real driver manager.
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraSession.h"
#include "ora/core/OraLob.h"
#include "ora/core/OraTypes.h"
#include "ora/odbc/OdbcDriver.h"
#include "platform/ProgramFolder.h"
#include "platform/RegistryStore.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {
const char* kDriver = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";

class Odbc : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QFile::exists(QString::fromLatin1(kDriver)))
            GTEST_SKIP() << "SQLite ODBC driver not installed";
        RegistryStore::ResetInstance();
        RegistryStore::Instance().SetValue(QStringLiteral("Software\\tvk\\database"), QStringLiteral("OdbcConnectString"),
                                           QStringLiteral("DRIVER=%1;Database={DBQ};UID={UID};PWD={PWD}").arg(QString::fromLatin1(kDriver)));
        file = ProgramFolder::File(QStringLiteral("odbc.db"));
        session = OraSession::Create();
        db = session->OpenDatabase(file, QStringLiteral("tester/secret"));
    }
    QString file;
    OraSessionPtr session;
    OraDatabasePtr db;
};
} // namespace

TEST(OdbcConnectionString, ValuesAreEscaped)
{
    struct Case {
        const char* value;
        const char* quoted;
    } cases[] = {
        {"plain", "plain"},
        {"pa;ss", "{pa;ss}"},
        {"a}b", "{a}}b}"},
        {"{x", "{{x}"},
        {" lead", "{ lead}"},
        {"k=v", "{k=v}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OdbcDriver::Quote(QString::fromUtf8(c.value)), QString::fromUtf8(c.quoted)) << c.value;
    EXPECT_EQ(OdbcDriver::BuildConnectionString(QStringLiteral("DBQ={DBQ};UID={UID};PWD={PWD}"), QStringLiteral("db"),
                                                QStringLiteral("{PWD}"), QStringLiteral("p;w")),
              QStringLiteral("DBQ=db;UID={{PWD}}};PWD={p;w}"));
    EXPECT_TRUE(OdbcDriver::DefaultTemplate().contains(QStringLiteral("DBQ={DBQ}")));
}

TEST_F(Odbc, QueriesBindsNullsAndTypes)
{
    db->ExecuteSQL(QStringLiteral("create table t (id integer, name varchar(20), note text, amount numeric)"));
    db->Parameters().Add(QStringLiteral("id"), OraValue(1), OraParamDir::Input, OraType::Number);
    db->Parameters().Add(QStringLiteral("name"), OraValue(QStringLiteral("Zoë; {x}")), OraParamDir::Input);
    db->Parameters().Add(QStringLiteral("note"), OraValue(), OraParamDir::Input);
    EXPECT_EQ(db->ExecuteSQL(QStringLiteral("insert into t values (:id, :name, :note, 2.5)")), 1);
    db->Parameters()[QStringLiteral("id")].SetValue(OraValue(2));
    db->Parameters()[QStringLiteral("note")].SetValue(OraValue(QString(70000, QLatin1Char('n'))));
    db->ExecuteSQL(QStringLiteral("insert into t values (:id, :name, :note, 3)"));

    auto dyn = db->CreateDynaset(QStringLiteral("select id, name, note, amount from t where name = :name order by id"));
    ASSERT_FALSE(dyn->IsEOF());
    EXPECT_EQ(dyn->Fields()[0].OraIDataType(), OraType::Number);
    EXPECT_EQ(dyn->Fields()[1].Value().ToString(), QStringLiteral("Zoë; {x}"));
    EXPECT_TRUE(dyn->Fields()[2].Value().IsNull());
    EXPECT_EQ(dyn->Fields()[3].Value().ToDouble(), 2.5);
    dyn->MoveNext();
    const OraValue note = dyn->Fields()[2].Value();
    const QString text = note.Lob() ? note.Lob()->ReadAllText() : note.ToString();
    EXPECT_EQ(text.size(), 70000); // read in several pieces
    EXPECT_EQ(dyn->RecordCount(), 2);
}

TEST_F(Odbc, DiagnosticsBecomeTheErrorTextAndTransactionsHold)
{
    EXPECT_THROW(db->ExecuteSQL(QStringLiteral("select * from missing_table")), OraError);
    EXPECT_TRUE(db->LastServerErrText().contains(QStringLiteral("missing_table"))) << db->LastServerErrText().toStdString();

    db->ExecuteSQL(QStringLiteral("create table k (id integer)"));
    session->BeginTrans();
    db->ExecuteSQL(QStringLiteral("insert into k values (1)"));
    session->ResetTrans();
    EXPECT_EQ(db->CreateDynaset(QStringLiteral("select count(*) from k"))->Fields()[0].Value().ToInt64(), 0);
    session->BeginTrans();
    db->ExecuteSQL(QStringLiteral("insert into k values (1)"));
    session->CommitTrans();
    auto other = OraSession::Create()->OpenDatabase(file, QStringLiteral("tester/secret"));
    EXPECT_EQ(other->CreateDynaset(QStringLiteral("select count(*) from k"))->Fields()[0].Value().ToInt64(), 1);
}

TEST_F(Odbc, UnreachableDriverFailsWithItsDiagnostics)
{
    RegistryStore::Instance().SetValue(QStringLiteral("Software\\tvk\\database"), QStringLiteral("OdbcConnectString"),
                                       QStringLiteral("DRIVER={No Such Driver};DBQ={DBQ}"));
    auto s = OraSession::Create();
    EXPECT_THROW(s->OpenDatabase(QStringLiteral("host:1521/orcl"), QStringLiteral("u/p")), OraError);
    EXPECT_FALSE(s->LastServerErrText().isEmpty());
}
