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
#include <QRegularExpression>

#include <sqlite3.h>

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

TEST_F(Odbc, FailedCommitKeepsTheTransactionForARetry)
{
    // A short busy wait, so the blocked commit fails at once.
    RegistryStore::Instance().SetValue(QStringLiteral("Software\\tvk\\database"), QStringLiteral("OdbcConnectString"),
                                       QStringLiteral("DRIVER=%1;Database={DBQ};Timeout=50").arg(QString::fromLatin1(kDriver)));
    auto s = OraSession::Create();
    auto writer = s->OpenDatabase(file, QStringLiteral("tester/secret"));
    writer->ExecuteSQL(QStringLiteral("create table k (id integer)"));
    writer->ExecuteSQL(QStringLiteral("insert into k values (0)"));
    s->BeginTrans();
    writer->ExecuteSQL(QStringLiteral("insert into k values (1)"));

    // A reader in the middle of its result holds the file: the commit cannot finish.
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &reader), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(reader, "select id from k", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_THROW(s->CommitTrans(), OraError);
    EXPECT_TRUE(s->InTransaction());
    EXPECT_TRUE(writer->Connection().InTransaction());
    sqlite3_finalize(st);
    sqlite3_close(reader);

    s->CommitTrans();
    EXPECT_FALSE(s->InTransaction());
    writer.reset();
    auto other = OraSession::Create()->OpenDatabase(file, QStringLiteral("tester/secret"));
    EXPECT_EQ(other->CreateDynaset(QStringLiteral("select count(*) from k"))->Fields()[0].Value().ToInt64(), 2);
}

TEST_F(Odbc, DdlGoesAsItStandsWithoutBindScanning)
{
    // A colon in DDL is never a placeholder (as :NEW in a trigger body on the server).
    EXPECT_EQ(db->ExecuteSQL(QStringLiteral("create table [rows:new] (x integer)")), 0) << db->LastServerErrText().toStdString();
    EXPECT_EQ(db->CreateDynaset(QStringLiteral("select count(*) from sqlite_master where name = 'rows:new'"))->Fields()[0].Value().ToInt64(), 1);
}

TEST_F(Odbc, BannerHasTheServersFormAndIsTheServersWhenItAnswers)
{
    static const QRegularExpression release(QStringLiteral("Release \\d+\\.\\d+\\.\\d+\\.\\d+\\.\\d+ "));
    EXPECT_TRUE(release.match(db->RDBMSVersion()).hasMatch()) << db->RDBMSVersion().toStdString();

    const QString banner = QStringLiteral("Oracle Database 12c Enterprise Edition Release 12.2.0.1.0 - 64bit Production");
    db->ExecuteSQL(QStringLiteral("create table v$version (banner varchar(100))"));
    db->ExecuteSQL(QStringLiteral("insert into v$version values ('%1')").arg(banner));
    auto other = OraSession::Create()->OpenDatabase(file, QStringLiteral("tester/secret"));
    EXPECT_EQ(other->RDBMSVersion(), banner);
}

TEST_F(Odbc, LongColumnsAreTextAndLobsAreLobs)
{
    db->ExecuteSQL(QStringLiteral("create table lt (a long, b clob, c long raw, d blob)"));
    db->ExecuteSQL(QStringLiteral("insert into lt values ('view text', 'lob text', x'0102', x'0304')"));
    auto dyn = db->CreateDynaset(QStringLiteral("select a, b, c, d from lt"));
    ASSERT_FALSE(dyn->IsEOF());
    const int codes[] = {OraType::Long, OraType::Clob, OraType::LongRaw, OraType::Blob};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(dyn->Fields()[i].OraIDataType(), codes[i]) << i;
    EXPECT_EQ(dyn->Fields()[0].Value().Lob(), nullptr);
    EXPECT_EQ(dyn->Fields()[0].Value().ToString(), QStringLiteral("view text"));
    ASSERT_NE(dyn->Fields()[1].Value().Lob(), nullptr);
    EXPECT_EQ(dyn->Fields()[1].Value().Lob()->ReadAllText(), QStringLiteral("lob text"));
    EXPECT_EQ(dyn->Fields()[2].Value().ToBytes(), QByteArray("\x01\x02", 2));
}

TEST_F(Odbc, BindsGoWithTheirTypesAndTimestampsKeepTheirFraction)
{
    db->ExecuteSQL(QStringLiteral("create table tb (n, d, t, s, ts timestamp)"));
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 7, 9, 123));
    db->Parameters().Add(QStringLiteral("n"), OraValue(42), OraParamDir::Input);
    db->Parameters().Add(QStringLiteral("d"), OraValue(2.5), OraParamDir::Input);
    db->Parameters().Add(QStringLiteral("t"), OraValue(when), OraParamDir::Input);
    db->Parameters().Add(QStringLiteral("s"), OraValue(QStringLiteral("42")), OraParamDir::Input);
    EXPECT_EQ(db->ExecuteSQL(QStringLiteral("insert into tb values (:n, :d, :t, :s, :t)")), 1) << db->LastServerErrText().toStdString();
    auto dyn = db->CreateDynaset(QStringLiteral("select typeof(n), typeof(d), t, typeof(s) from tb"));
    ASSERT_FALSE(dyn->IsEOF());
    EXPECT_EQ(dyn->Fields()[0].Value().ToString(), QStringLiteral("integer"));
    EXPECT_EQ(dyn->Fields()[1].Value().ToString(), QStringLiteral("real"));
    EXPECT_TRUE(dyn->Fields()[2].Value().ToString().startsWith(QStringLiteral("2024-03-05 14:07:09.123")))
        << dyn->Fields()[2].Value().ToString().toStdString();
    EXPECT_EQ(dyn->Fields()[3].Value().ToString(), QStringLiteral("text"));

    auto ts = db->CreateDynaset(QStringLiteral("select ts from tb"));
    EXPECT_EQ(ts->Fields()[0].OraIDataType(), OraType::TimeStamp);
    ASSERT_NE(ts->Fields()[0].Value().DateTimeValue(), nullptr);
    EXPECT_EQ(ts->Fields()[0].Value().DateTimeValue()->Value(), QStringLiteral("2024-03-05 14:07:09.123000000"));
}
