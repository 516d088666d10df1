// The ODBC driver through unixODBC against SQLite's ODBC driver: the same code path a real
// Oracle takes, with a real driver manager.
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraSession.h"
#include "ora/core/OraDateTimeValue.h"
#include "ora/core/OraLob.h"
#include "ora/core/OraTypes.h"
#include "ora/odbc/OdbcArrayBlock.h"
#include "ora/odbc/OdbcDriver.h"
#include "ora/odbc/OdbcStatementText.h"
#include "platform/ProgramFolder.h"
#include "platform/RegistryStore.h"
#include "support/ora/LobSample.h"
#include "support/ora/OdbcFixture.h"

#include <QFile>
#include <QRegularExpression>

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace {
const char* kDriver = OdbcFixture::kDriver;
using Odbc = OdbcFixture;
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

TEST_F(Odbc, InOutNumberBindsGoAndComeBackAsNumbers)
{
    db->ExecuteSQL(QStringLiteral("create table tio (i, d, s)"));
    db->Parameters().Add(QStringLiteral("i"), OraValue(42), OraParamDir::InputOutput);
    db->Parameters().Add(QStringLiteral("d"), OraValue(2.5), OraParamDir::InputOutput);
    db->Parameters().Add(QStringLiteral("s"), OraValue(QStringLiteral("42")), OraParamDir::InputOutput);
    EXPECT_EQ(db->ExecuteSQL(QStringLiteral("insert into tio values (:i, :d, :s)")), 1) << db->LastServerErrText().toStdString();
    auto dyn = db->CreateDynaset(QStringLiteral("select typeof(i), typeof(d), typeof(s) from tio"));
    ASSERT_FALSE(dyn->IsEOF());
    EXPECT_NE(dyn->Fields()[0].Value().ToString(), QStringLiteral("text"));
    EXPECT_EQ(dyn->Fields()[1].Value().ToString(), QStringLiteral("real"));
    EXPECT_EQ(dyn->Fields()[2].Value().ToString(), QStringLiteral("text"));
    // What the call leaves in them reads back as a number, and the text as text.
    EXPECT_EQ(db->Parameters()[QStringLiteral("i")].Value().GetKind(), OraValue::Kind::Integer);
    EXPECT_EQ(db->Parameters()[QStringLiteral("i")].Value().ToInt64(), 42);
    EXPECT_EQ(db->Parameters()[QStringLiteral("d")].Value().ToDouble(), 2.5);
    EXPECT_EQ(db->Parameters()[QStringLiteral("s")].Value().GetKind(), OraValue::Kind::Text);
}

TEST_F(Odbc, RawTimestampAndDecimalBindsKeepTheirTypes)
{
    db->ExecuteSQL(QStringLiteral("create table tr (r, t, n)"));
    auto session2 = OraSession::Create();
    db->Parameters().Add(QStringLiteral("r"), OraValue::FromRaw(QByteArray("\x00\x01\xff", 3)), OraParamDir::Input, OraType::Raw);
    db->Parameters().Add(QStringLiteral("t"), OraValue::FromDateTime(session2->CreateOraTimeStamp(QStringLiteral("2024-03-05 14:07:09.123456789"))),
                         OraParamDir::Input, OraType::TimeStamp);
    db->Parameters().Add(QStringLiteral("n"), OraValue::FromDecimal(QStringLiteral("12345678901234567890.5")), OraParamDir::Input, OraType::Number);
    EXPECT_EQ(db->ExecuteSQL(QStringLiteral("insert into tr values (:r, :t, :n)")), 1) << db->LastServerErrText().toStdString();
    auto dyn = db->CreateDynaset(QStringLiteral("select typeof(r), hex(r), t, n from tr"));
    ASSERT_FALSE(dyn->IsEOF());
    EXPECT_EQ(dyn->Fields()[0].Value().ToString(), QStringLiteral("blob"));
    EXPECT_EQ(dyn->Fields()[1].Value().ToString(), QStringLiteral("0001FF"));
    EXPECT_TRUE(dyn->Fields()[2].Value().ToString().startsWith(QStringLiteral("2024-03-05 14:07:09.123")))
        << dyn->Fields()[2].Value().ToString().toStdString();
    EXPECT_EQ(dyn->Fields()[3].Value().ToString(), QStringLiteral("12345678901234567890.5")); // every digit, no double between
}

TEST_F(Odbc, ArrayBindsRunDmlOncePerElement)
{
    db->ExecuteSQL(QStringLiteral("create table ta (id integer, name varchar(10), batch integer)"));
    OraParameter& ids = db->Parameters().AddTable(QStringLiteral("ids"), OraParamDir::Input, OraType::Number, 3);
    OraParameter& names = db->Parameters().AddTable(QStringLiteral("names"), OraParamDir::Input, OraType::Varchar2, 3, 10);
    for (int i = 0; i < 3; ++i)
        ids.SetElementValue(i, OraValue(i + 1));
    names.SetElementValue(0, OraValue(QStringLiteral("one")));
    names.SetElementValue(2, OraValue(QStringLiteral("three"))); // element 1 stays NULL
    db->Parameters().Add(QStringLiteral("batch"), OraValue(7), OraParamDir::Input);
    EXPECT_EQ(db->ExecuteSQL(QStringLiteral("insert into ta values (:ids, :names, :batch)")), 3) << db->LastServerErrText().toStdString();
    auto dyn = db->CreateDynaset(QStringLiteral("select group_concat(id || '=' || ifnull(name, '-') || '/' || batch, ' ') from ta"));
    EXPECT_EQ(dyn->Fields()[0].Value().ToString(), QStringLiteral("1=one/7 2=-/7 3=three/7"));
    EXPECT_EQ(db->ExecuteSQL(QStringLiteral("delete from ta where id = :ids")), 3);
    try {
        db->CreateDynaset(QStringLiteral("select * from ta where id = :ids"));
        ADD_FAILURE() << "an array bound to a query";
    } catch (const OraError& e) {
        EXPECT_EQ(e.ServerCode(), 1484);
    }
}

TEST_F(Odbc, DynasetsForUpdateChangeRowsByTheDriversRowId)
{
    db->ExecuteSQL(QStringLiteral("create table tu (id integer, name varchar(20))"));
    db->ExecuteSQL(QStringLiteral("insert into tu values (1, 'one')"));
    db->ExecuteSQL(QStringLiteral("insert into tu values (2, 'two')"));
    auto dyn = db->CreateDynaset(QStringLiteral("select id, name from tu order by id"));
    ASSERT_TRUE(dyn->Updatable());
    EXPECT_EQ(dyn->Fields().Count(), 2); // the row id is not one of its columns
    dyn->Edit();
    dyn->Fields()[1].SetValue(OraValue(QStringLiteral("ONE")));
    dyn->Update();
    dyn->MoveNext();
    dyn->Delete();
    dyn->AddNew();
    dyn->Fields()[0].SetValue(OraValue(3));
    dyn->Fields()[1].SetValue(OraValue(QStringLiteral("three")));
    dyn->Update();
    // This driver returns no row id for an added row (Oracle's returns it to the block the
    // insert goes in): the row is refused for change until the result is read again.
    EXPECT_THROW(dyn->Edit(), OraError);
    EXPECT_THROW(dyn->Delete(), OraError);
    dyn->Refresh();
    dyn->MoveLast();
    dyn->Edit();
    dyn->Fields()[1].SetValue(OraValue(QStringLiteral("THREE")));
    dyn->Update();
    auto other = OraSession::Create()->OpenDatabase(file, QStringLiteral("tester/secret"));
    EXPECT_EQ(other->CreateDynaset(QStringLiteral("select group_concat(id || name, ' ') from (select * from tu order by id)"))
                  ->Fields()[0].Value().ToString(),
              QStringLiteral("1ONE 3THREE"));

    // A row gone behind the dynaset's back is an error, not a silent success.
    other->ExecuteSQL(QStringLiteral("delete from tu where id = 1"));
    dyn->MoveFirst();
    dyn->Edit();
    dyn->Fields()[1].SetValue(OraValue(QStringLiteral("lost")));
    EXPECT_THROW(dyn->Update(), OraError);

    for (const char* sql : {"select id from tu where id > 0", "select a.id from tu a join tu b on a.id = b.id"}) {
        EXPECT_FALSE(db->CreateDynaset(QString::fromLatin1(sql), OraDyn::ReadOnly)->Updatable()) << sql;
    }
    EXPECT_FALSE(db->CreateDynaset(QStringLiteral("select a.id from tu a join tu b on a.id = b.id"))->Updatable());
}

// The driver names each column's base table and column: a change writes that column, and a
// column it names none for (an expression) is read-only.
TEST_F(Odbc, WriteBackGoesToTheColumnTheDriverNames)
{
    db->ExecuteSQL(QStringLiteral("create table wb (id integer, first_name varchar(20), last_name varchar(20), salary integer)"));
    const QString row = QStringLiteral("select id || ' ' || first_name || ' ' || last_name || ' ' || salary from wb");
    struct Case {
        const char* query;
        int field;
        const char* value;
        const char* after;
        bool refused;
    } cases[] = {
        {"select first_name as last_name from wb", 0, "Bo", "1 Bo Lee 100", false},
        {"select w.salary pay from wb w", 0, "7", "1 Ann Lee 7", false},
        {"select id, salary*12 salary from wb", 1, "5", "1 Ann Lee 100", true},
        {"select id, first_name || ' ' || last_name from wb", 1, "Al Bo", "1 Ann Lee 100", true},
        {"select 0 id, salary from wb", 0, "2", "1 Ann Lee 100", true},
    };
    for (const Case& c : cases) {
        db->ExecuteSQL(QStringLiteral("delete from wb"));
        db->ExecuteSQL(QStringLiteral("insert into wb values (1, 'Ann', 'Lee', 100)"));
        auto dyn = db->CreateDynaset(QString::fromLatin1(c.query));
        ASSERT_TRUE(dyn->Updatable()) << c.query;
        dyn->Edit();
        bool refused = false;
        try {
            dyn->Fields()[c.field].SetValue(OraValue(QString::fromLatin1(c.value)));
            dyn->Update();
        } catch (const OraError& e) {
            refused = true;
            EXPECT_EQ(e.ServerCode(), 1733) << c.query;
        }
        EXPECT_EQ(refused, c.refused) << c.query;
        dyn->CancelUpdate();
        EXPECT_EQ(db->CreateDynaset(row)->Fields()[0].Value().ToString(), QString::fromLatin1(c.after)) << c.query;
    }
    EXPECT_FALSE(db->CreateDynaset(QStringLiteral("select salary*12 salary from wb"))->Updatable());

    // Without a key one of two equal rows changes.
    db->ExecuteSQL(QStringLiteral("create table twins (a integer, b varchar(5))"));
    db->ExecuteSQL(QStringLiteral("insert into twins values (1, 'x')"));
    db->ExecuteSQL(QStringLiteral("insert into twins values (1, 'x')"));
    auto twins = db->CreateDynaset(QStringLiteral("select a, b from twins"));
    ASSERT_TRUE(twins->Updatable());
    twins->MoveTo(2);
    twins->Edit();
    twins->Fields()[1].SetValue(OraValue(QStringLiteral("y")));
    twins->Update();
    EXPECT_EQ(db->CreateDynaset(QStringLiteral("select count(*) from twins where b = 'y'"))->Fields()[0].Value().ToInt64(), 1);
}

TEST_F(Odbc, LobsAreReadOnDemandInPieces)
{
    db->ExecuteSQL(QStringLiteral("create table tl (id integer, note clob, pic blob)"));
    const QString text = LobSampleText();
    const QByteArray bytes = LobSampleBytes();
    db->Parameters().Add(QStringLiteral("note"), OraValue(text), OraParamDir::Input, OraType::Clob);
    db->Parameters().Add(QStringLiteral("pic"), OraValue::FromRaw(bytes), OraParamDir::Input, OraType::Blob);
    db->ExecuteSQL(QStringLiteral("insert into tl values (1, :note, :pic)"));
    db->ExecuteSQL(QStringLiteral("insert into tl values (2, null, null)"));

    db->ExecuteSQL(QStringLiteral("create table tt (id integer, tag varchar(10))"));
    db->ExecuteSQL(QStringLiteral("insert into tt values (1, 'one')"));
    db->ExecuteSQL(QStringLiteral("insert into tt values (2, 'two')"));
    const char* queries[] = {"select id, note, pic from tl order by id",
                             "select t.tag, n.note, n.pic from tt t join tl n on n.id = t.id order by t.id",
                             "select t.id, n.note, n.pic from tt t left join tl n on n.id = t.id and n.note is not null order by t.id"};
    QVector<std::shared_ptr<OraLob>> notes;
    for (const char* sql : queries) {
        auto dyn = db->CreateDynaset(QString::fromLatin1(sql), OraDyn::ReadOnly);
        EXPECT_EQ(dyn->Fields().Count(), 3) << sql;
        const auto note = dyn->Fields()[1].Value().Lob();
        const auto pic = dyn->Fields()[2].Value().Lob();
        ASSERT_TRUE(note && pic) << sql;
        EXPECT_EQ(note->Size(), text.size()) << sql;
        EXPECT_EQ(pic->Size(), bytes.size()) << sql;
        EXPECT_EQ(note->ReadAllText(), text) << sql;
        EXPECT_EQ(pic->ReadAll(), bytes) << sql;
        EXPECT_EQ(note->ReadText(5, 4), text.mid(5, 4)) << sql;
        EXPECT_EQ(pic->Read(149998, 10), bytes.right(2)) << sql;
        notes << note;
        dyn->MoveNext();
        EXPECT_TRUE(dyn->Fields()[1].Value().IsNull()) << sql;
    }

    // The content stays on the server, for a join too: a row deleted since the fetch has none to give.
    db->ExecuteSQL(QStringLiteral("delete from tl where id = 1"));
    for (int i = 0; i < notes.size(); ++i) {
        try {
            notes[i]->ReadText(0, 10);
            ADD_FAILURE() << queries[i] << ": read a deleted row's LOB";
        } catch (const OraError& e) {
            EXPECT_EQ(e.ServerCode(), 22922) << queries[i];
        }
    }
}

TEST_F(Odbc, LobOutputParametersComeBackAsLobs)
{
    // SQLite's driver leaves an output buffer as it was bound, so what comes back is the value
    // that went in: this checks the way back from the buffer, not a server filling it.
    db->ExecuteSQL(QStringLiteral("create table tio (note clob, pic blob)"));
    const QString text = QString(5000, QLatin1Char('x')) + QStringLiteral("\U0001F600");
    const QByteArray bytes("\x00\x01\x02\xff", 4);
    db->Parameters().Add(QStringLiteral("note"), OraValue(text), OraParamDir::InputOutput, OraType::Clob);
    db->Parameters().Add(QStringLiteral("pic"), OraValue::FromRaw(bytes), OraParamDir::InputOutput, OraType::Blob);
    db->ExecuteSQL(QStringLiteral("insert into tio values (:note, :pic)"));
    const auto note = db->Parameters()[QStringLiteral("note")].Value().Lob();
    const auto pic = db->Parameters()[QStringLiteral("pic")].Value().Lob();
    ASSERT_TRUE(note && pic);
    EXPECT_TRUE(note->IsClob());
    EXPECT_EQ(note->Size(), text.size());
    EXPECT_EQ(note->ReadAllText(), text);
    EXPECT_EQ(pic->ReadAll(), bytes);
}

TEST_F(Odbc, CursorParametersTakeTheResultSetOfTheCall)
{
    db->ExecuteSQL(QStringLiteral("create table tc (id integer)"));
    for (int i = 1; i <= 3; ++i)
        db->ExecuteSQL(QStringLiteral("insert into tc values (%1)").arg(i));
    db->Parameters().Add(QStringLiteral("n"), OraValue(2), OraParamDir::Input, OraType::Number);
    db->Parameters().Add(QStringLiteral("c"), OraValue(), OraParamDir::Output, OraType::Cursor);
    // The cursor's placeholder never reaches the driver; what the call returns is its rows.
    EXPECT_EQ(db->ExecuteSQL(QStringLiteral("select id from tc where id in (:c, :n) or id > :n order by id")), 0)
        << db->LastServerErrText().toStdString();
    const auto rows = db->Parameters()[QStringLiteral("c")].Value().Dynaset();
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->RecordCount(), 2);
    EXPECT_EQ(rows->Fields()[0].Value().ToInt64(), 2);
}

TEST_F(Odbc, CursorWithoutAResultSetHoldsTheDriversMessage)
{
    db->ExecuteSQL(QStringLiteral("create table tc2 (id integer)"));
    db->Parameters().Add(QStringLiteral("c1"), OraValue(), OraParamDir::Output, OraType::Cursor);
    db->Parameters().Add(QStringLiteral("c2"), OraValue(), OraParamDir::Output, OraType::Cursor);
    // One statement gives one result set: the second cursor has none to take.
    db->ExecuteSQL(QStringLiteral("select id from tc2 where id in (:c1, :c2, 1)"));
    EXPECT_NE(db->Parameters()[QStringLiteral("c1")].Value().Dynaset(), nullptr);
    const OraValue second = db->Parameters()[QStringLiteral("c2")].Value();
    EXPECT_EQ(second.Dynaset(), nullptr);
    EXPECT_FALSE(second.ToString().isEmpty());
}

TEST(OdbcStatementText, PlaceholdersAndCursorOutputs)
{
    const auto bind = [](const char* name, int type, int dir) {
        OraBind b;
        b.name = QString::fromLatin1(name);
        b.serverType = type;
        b.direction = dir;
        return b;
    };
    const QVector<OraBind> binds{bind("N", OraType::Number, OraParamDir::Input), bind("C", OraType::Cursor, OraParamDir::Output),
                                 bind("D", OraType::Cursor, OraParamDir::InputOutput)};
    struct Case {
        const char* sql;
        const char* text;
        QVector<int> order, cursors;
    } cases[] = {
        {"select :n, ':n' from dual where x = :N", "select ?, ':n' from dual where x = ?", {0, 0}, {}},
        {"BEGIN pkg.emp_cursor(:c, :n); END;", "{call pkg.emp_cursor(?)}", {0}, {1}},
        {"begin p(:n, :c);\nend;\n/", "{call p(?)}", {0}, {1}},
        {"BEGIN :c := f(:n); END;", "{call f(?)}", {0}, {1}},
        {"BEGIN p(:c, :n, :d); END;", "{call p(?)}", {0}, {1, 2}},
        {"BEGIN p(:c); q; END;", "BEGIN p(); q; END;", {}, {1}},
        {"create trigger t before insert on x for each row begin :new.a := :n; end;",
         "create trigger t before insert on x for each row begin :new.a := :n; end;", {}, {}},
    };
    for (const Case& c : cases) {
        const auto r = OdbcStatementText::Compose(QString::fromLatin1(c.sql), binds);
        EXPECT_EQ(r.text, QString::fromLatin1(c.text)) << c.sql;
        EXPECT_EQ(r.order, c.order) << c.sql;
        EXPECT_EQ(r.cursors, c.cursors) << c.sql;
    }
    EXPECT_THROW(OdbcStatementText::Compose(QStringLiteral("select :missing from dual"), binds), OraError);

    struct Returning {
        const char* dml;
        bool oracle;
        const char* text;
        QStringList into;
    } returning[] = {
        {"INSERT INTO t (a) VALUES (:a) RETURNING ROWID INTO :r", true, "BEGIN INSERT INTO t (a) VALUES (:a) RETURNING ROWID INTO :r; END;", {}},
        {"update t set a = 1 returning a, b into :x, :y;", true, "BEGIN update t set a = 1 returning a, b into :x, :y; END;", {}},
        {"INSERT INTO t (a) VALUES (:a) RETURNING _ROWID_ INTO :r", false, "INSERT INTO t (a) VALUES (:a) RETURNING _ROWID_", {"r"}},
        {"update t set a = 1 returning a, b into :x, :y", false, "update t set a = 1 returning a, b", {"x", "y"}},
        {"delete from t where a = :a", true, "delete from t where a = :a", {}},
    };
    for (const Returning& r : returning) {
        QStringList into;
        EXPECT_EQ(OdbcStatementText::Returning(QString::fromLatin1(r.dml), r.oracle, into), QString::fromLatin1(r.text)) << r.dml;
        EXPECT_EQ(into, r.into) << r.dml;
    }
}

TEST(OdbcArrayBlock, TablesGoThroughScalarBinds)
{
    const QString block = QStringLiteral("BEGIN DBMS_OUTPUT.GET_LINES(:buffer, :status);  END; ");
    const auto site = OdbcArrayBlock::Locate(block, block.indexOf(QLatin1String(":buffer")));
    ASSERT_TRUE(site);
    EXPECT_EQ(site->name, QStringLiteral("DBMS_OUTPUT.GET_LINES"));
    EXPECT_EQ(site->position, 1);
    struct Where {
        const char* block;
        const char* placeholder;
        const char* name; // nullptr: not a whole argument of a call
        int position;
        const char* argument;
    } where[] = {
        {"begin sys.pkg.p(1, 'a,(b', :t); end;", ":t", "sys.pkg.p", 3, ""},
        {"begin p(x => 1, lines => :t); end;", ":t", "p", 2, "LINES"},
        {"begin p(f(:t)); end;", ":t", "f", 1, ""},
        {"begin p(:t || 'x'); end;", ":t", nullptr, 0, ""},
        {"begin :t := 1; end;", ":t", nullptr, 0, ""},
    };
    for (const Where& w : where) {
        const QString b = QString::fromLatin1(w.block);
        const auto s = OdbcArrayBlock::Locate(b, b.indexOf(QLatin1String(w.placeholder)));
        if (!w.name) {
            EXPECT_FALSE(s) << w.block;
            continue;
        }
        ASSERT_TRUE(s) << w.block;
        EXPECT_EQ(s->name, QString::fromLatin1(w.name)) << w.block;
        EXPECT_EQ(s->position, w.position) << w.block;
        EXPECT_EQ(s->argument, QString::fromLatin1(w.argument)) << w.block;
    }

    OdbcArrayBlock::Table lines{QStringLiteral("BUFFER"), QStringLiteral("\"SYS\".\"DBMS_OUTPUT\".\"CHARARR\""), true, 0, 2};
    EXPECT_EQ(OdbcArrayBlock::Compose(block, {lines}),
              QStringLiteral("DECLARE\n  TVK_T1 \"SYS\".\"DBMS_OUTPUT\".\"CHARARR\";\nBEGIN\n"
                             "BEGIN DBMS_OUTPUT.GET_LINES(TVK_T1, :status);  END;\n"
                             "  :TVK_T1_1 := CASE WHEN TVK_T1.EXISTS(1) THEN TVK_T1(1) END;\n"
                             "  :TVK_T1_2 := CASE WHEN TVK_T1.EXISTS(2) THEN TVK_T1(2) END;\nEND;"));
    OdbcArrayBlock::Table names{QStringLiteral("NAMES"), QStringLiteral("\"APP\".\"NAME_LIST\""), false, 2, 2};
    EXPECT_EQ(OdbcArrayBlock::Compose(QStringLiteral("begin app_pkg.upper_all(:names); end;\n/"), {names}),
              QStringLiteral("DECLARE\n  TVK_T1 \"APP\".\"NAME_LIST\";\nBEGIN\n  TVK_T1 := \"APP\".\"NAME_LIST\"();\n  TVK_T1.EXTEND(2);\n"
                             "  TVK_T1(1) := :TVK_T1_1;\n  TVK_T1(2) := :TVK_T1_2;\nbegin app_pkg.upper_all(TVK_T1); end;\n"
                             "  :TVK_T1_1 := CASE WHEN TVK_T1.EXISTS(1) THEN TVK_T1(1) END;\n"
                             "  :TVK_T1_2 := CASE WHEN TVK_T1.EXISTS(2) THEN TVK_T1(2) END;\nEND;"));
}
