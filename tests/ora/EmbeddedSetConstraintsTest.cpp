// SET CONSTRAINTS on the demo instance, through the database layer: the deferrable keys and
// CHECKs take the mode for the transaction, with Oracle's errors at the statement or the commit.
#include "ora/OraDatabase.h"
#include "ora/OraSession.h"
#include "support/ora/DemoQueries.h"
#include "support/ora/SqlContract.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// A deferrable primary key checked at once, a deferrable CHECK that waits for the commit and a
// unique key that cannot wait.
void KeyTable(const OraDatabasePtr& db)
{
    DropAll(db, {"drop table sf", "drop table sp", "drop table sk"});
    db->ExecuteSQL(QStringLiteral("create table sk (id number constraint sk_pk primary key deferrable,"
                                  " v number constraint sk_ck check (v > 0) deferrable initially deferred, w number constraint sk_w unique)"));
}
} // namespace

TEST(EmbeddedSetConstraints, NamesAndModesAsTheServerReadsThem)
{
    const SqlLine lines[] = {
        {"set constraint sk_w deferred", nullptr, 2447},
        {"set constraints sk_pk, sk_w deferred", nullptr, 2447},
        {"set constraint sk_nope deferred", nullptr, 2448},
        {"set constraint sk_pk later", nullptr, 933},
        {"set constraints sk_pk, demo.sk_ck deferred;; set constraints all immediate;; select count(*) from sk", "0"},
        {"create table sp (id number primary key);; create table sf (pid number constraint sf_fk references sp deferrable);;"
         " set constraint sf_fk immediate;; select count(*) from sf", "0"},
        {"create table sp (id number primary key);; create table sf (pid number constraint sf_fk references sp deferrable);;"
         " set constraint sf_fk deferred;; select count(*) from sf", "0"},
        {"create table sp (id number primary key);; create table sf (pid number constraint sf_fk references sp);;"
         " set constraint sf_fk deferred", nullptr, 2447},
    };
    auto db = Logon();
    RunLines(db, lines, Last::QueryIfSelect, [&] { KeyTable(db); });
    DropAll(db, {"drop table sf", "drop table sp", "drop table sk"});
}

TEST(EmbeddedSetConstraints, AKeyDeferredWaitsForTheCommitAndOneMadeImmediateAnswersAtOnce)
{
    auto db = Logon();
    KeyTable(db);
    const auto run = [&](const char* sql) { return ErrorCode([&] { db->ExecuteSQL(QString::fromLatin1(sql)); }); };
    QString text;

    // Deferred, duplicates stand until the commit, which rolls them back.
    db->Session()->BeginTrans();
    EXPECT_EQ(run("set constraint sk_pk deferred"), 0);
    EXPECT_EQ(run("insert into sk values (1, 5, 1)"), 0);
    EXPECT_EQ(run("insert into sk values (1, 6, 2)"), 0);
    EXPECT_EQ(ErrorCode([&] { db->Session()->CommitTrans(); }, &text), 2091);
    EXPECT_EQ(text, QStringLiteral("ORA-02091: transaction rolled back\nORA-00001: unique constraint (DEMO.SK_PK) violated"));
    EXPECT_EQ(JoinedRows(db, QStringLiteral("select count(*) from sk")), QStringLiteral("0"));

    // IMMEDIATE checks the rows written so far: the statement fails, the rows stay.
    db->Session()->BeginTrans();
    EXPECT_EQ(run("set constraint sk_pk deferred"), 0);
    EXPECT_EQ(run("insert into sk values (1, 5, 1)"), 0);
    EXPECT_EQ(run("insert into sk values (1, 6, 2)"), 0);
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL(QStringLiteral("set constraint sk_pk immediate")); }, &text), 1);
    EXPECT_EQ(text, QStringLiteral("ORA-00001: unique constraint (DEMO.SK_PK) violated"));
    EXPECT_EQ(run("update sk set id = 2 where w = 2"), 0);
    EXPECT_EQ(run("set constraint sk_pk immediate"), 0);
    EXPECT_EQ(run("insert into sk values (2, 7, 3)"), 1);
    db->Session()->CommitTrans();
    EXPECT_EQ(JoinedRows(db, QStringLiteral("select listagg(id, ',') within group (order by id) from sk")), QStringLiteral("1,2"));

    // The mode ends with the transaction: the key is checked at once again.
    db->Session()->BeginTrans();
    EXPECT_EQ(run("insert into sk values (2, 7, 3)"), 1);
    db->Session()->Rollback();

    // A CHECK made deferred takes the mode the other way.
    db->Session()->BeginTrans();
    EXPECT_EQ(run("set constraints all immediate"), 0);
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL(QStringLiteral("insert into sk values (3, -1, 4)")); }, &text), 2290);
    EXPECT_EQ(text, QStringLiteral("ORA-02290: check constraint (DEMO.SK_CK) violated"));
    db->Session()->Rollback();
    db->Session()->BeginTrans();
    EXPECT_EQ(run("insert into sk values (3, -1, 4)"), 0);
    EXPECT_EQ(run("set constraint sk_ck immediate"), 2290);
    db->Session()->Rollback();
    DropAll(db, {"drop table sf", "drop table sp", "drop table sk"});
}

namespace {
// A statement with its rows, or Oracle's error and, when given, its whole text. "begin",
// "commit" and "rollback" are the session's own calls.
struct KeyStep {
    const char* sql;
    const char* rows = "";
    int error = 0;
    const char* text = nullptr;
};

void RunSteps(const OraDatabasePtr& db, const std::vector<KeyStep>& steps)
{
    for (const KeyStep& s : steps) {
        SCOPED_TRACE(s.sql);
        const QString sql = QString::fromUtf8(s.sql);
        QString got, text;
        const int code = ErrorCode(
            [&] {
                if (sql == QLatin1String("begin"))
                    db->Session()->BeginTrans();
                else if (sql == QLatin1String("commit"))
                    db->Session()->CommitTrans();
                else if (sql == QLatin1String("rollback"))
                    db->Session()->Rollback();
                else if (sql.startsWith(QLatin1String("select")))
                    got = JoinedRows(db, sql);
                else
                    db->ExecuteSQL(sql);
            },
            &text);
        EXPECT_EQ(code, s.error) << text.toStdString();
        if (!s.error) {
            EXPECT_EQ(got, QString::fromUtf8(s.rows));
        } else if (s.text) {
            EXPECT_EQ(text, QString::fromUtf8(s.text));
        }
    }
}

// A parent and three children: a key deferrable initially immediate, one initially deferred, one
// not deferrable.
void MakeKeyTables(const OraDatabasePtr& db)
{
    db->ExecuteSQL(QStringLiteral("create table sp (id number primary key)"));
    db->ExecuteSQL(QStringLiteral("create table sf (pid number constraint sf_fk references sp deferrable initially immediate)"));
    db->ExecuteSQL(QStringLiteral("create table sd (pid number constraint sd_fk references sp deferrable initially deferred)"));
    db->ExecuteSQL(QStringLiteral("create table sn (pid number constraint sn_fk references sp)"));
}
} // namespace

TEST(EmbeddedSetConstraints, AForeignKeyTakesTheModeForTheTransaction)
{
    const char* parentNotFound = "ORA-02291: integrity constraint (DEMO.SF_FK) violated - parent key not found";
    const char* rolledBack = "ORA-02091: transaction rolled back\nORA-02291: integrity constraint (DEMO.SF_FK) violated - parent key not found";
    const std::vector<std::vector<KeyStep>> cases = {
        // made to answer at once, deferred: the child waits for its parent until the commit
        {{"begin"}, {"set constraint sf_fk deferred"}, {"insert into sf values (9)"}, {"select count(*) from sf", "1"},
         {"commit", nullptr, 2091, rolledBack}, {"select count(*) from sf", "0"}},
        {{"begin"}, {"set constraints all deferred"}, {"insert into sf values (9)"}, {"insert into sp values (9)"}, {"commit"},
         {"select count(*) from sf", "1"}},
        // a key that is not deferrable answers at once however ALL is set; the deferred one waits
        {{"begin"}, {"set constraints all deferred"}, {"insert into sn values (9)", nullptr, 2291,
          "ORA-02291: integrity constraint (DEMO.SN_FK) violated - parent key not found"},
         {"insert into sf values (9)"}, {"select count(*) from sn", "0"}, {"rollback"}},
        // made to wait, IMMEDIATE checks the rows so far and keeps the transaction
        {{"begin"}, {"insert into sd values (9)"}, {"set constraint sd_fk immediate", nullptr, 2291,
          "ORA-02291: integrity constraint (DEMO.SD_FK) violated - parent key not found"},
         {"select count(*) from sd", "1"}, {"insert into sp values (9)"}, {"set constraint sd_fk immediate"},
         {"insert into sd values (8)", nullptr, 2291, "ORA-02291: integrity constraint (DEMO.SD_FK) violated - parent key not found"},
         {"update sd set pid = 7", nullptr, 2291}, {"select listagg(pid, ',') within group (order by pid) from sd", "9"}, {"commit"},
         {"select count(*) from sd", "1"}},
        // a parent deleted under its deferred children fails the commit
        {{"insert into sp values (1)"}, {"insert into sf values (1)"}, {"begin"}, {"set constraint sf_fk deferred"},
         {"delete from sp"}, {"commit", nullptr, 2091,
          "ORA-02091: transaction rolled back\nORA-02292: integrity constraint (DEMO.SF_FK) violated - child record found"},
         {"select count(*) from sp", "1"}},
        // IMMEDIATE again after DEFERRED: the statement that breaks the key fails, the rest stays
        {{"insert into sp values (1)"}, {"begin"}, {"set constraints all deferred"}, {"insert into sf values (1)"},
         {"set constraint sf_fk immediate"}, {"delete from sp", nullptr, 2292}, {"select count(*) from sf", "1"}, {"commit"}},
        {{"insert into sp values (1)"}, {"begin"}, {"insert into sd values (1)"}, {"set constraint sd_fk immediate"},
         {"delete from sp", nullptr, 2292, "ORA-02292: integrity constraint (DEMO.SD_FK) violated - child record found"},
         {"select count(*) from sp", "1"}, {"commit"}},
        // the mode ends with the transaction
        {{"begin"}, {"set constraint sf_fk deferred"}, {"commit"}, {"begin"}, {"insert into sf values (9)", nullptr, 2291, parentNotFound},
         {"rollback"}},
        {{"select constraint_name, deferrable, deferred from user_constraints where constraint_name in ('SF_FK', 'SD_FK', 'SN_FK')"
          " order by 1", "SD_FK|DEFERRABLE|DEFERRED;SF_FK|DEFERRABLE|IMMEDIATE;SN_FK|NOT DEFERRABLE|IMMEDIATE"}},
    };
    auto db = Logon();
    const auto drop = [&] { DropAll(db, {"drop table sf", "drop table sd", "drop table sn", "drop table sp", "drop table sk"}); };
    for (const auto& steps : cases) {
        drop();
        MakeKeyTables(db);
        SCOPED_TRACE(steps.front().sql);
        RunSteps(db, steps);
        ErrorCode([&] { db->Session()->Rollback(); });
    }
    drop();
}

// ALTER SESSION SET CONSTRAINTS: SET CONSTRAINTS ALL at the start of each transaction of the
// session, and at once for the open one.
TEST(EmbeddedSetConstraints, TheSessionsModeReachesEveryTransaction)
{
    const char* sfParent = "ORA-02291: integrity constraint (DEMO.SF_FK) violated - parent key not found";
    const char* sdParent = "ORA-02291: integrity constraint (DEMO.SD_FK) violated - parent key not found";
    const char* rolledBack = "ORA-02091: transaction rolled back\nORA-02291: integrity constraint (DEMO.SF_FK) violated - parent key not found";
    const std::vector<std::vector<KeyStep>> cases = {
        // IMMEDIATE checks a row left waiting, as SET CONSTRAINTS ALL IMMEDIATE does, and keeps the transaction
        {{"begin"}, {"set constraint sf_fk deferred"}, {"insert into sf values (9)"},
         {"alter session set constraints = immediate", nullptr, 2291, sfParent}, {"select count(*) from sf", "1"},
         {"insert into sp values (9)"}, {"alter session set constraints = immediate"}, {"commit"}, {"select count(*) from sf", "1"}},
        {{"begin"}, {"insert into sd values (9)"}, {"alter session set constraints = immediate", nullptr, 2291, sdParent},
         {"select count(*) from sd", "1"}, {"rollback"}},
        // IMMEDIATE for the session: a key made to wait answers at once in every transaction, until SET CONSTRAINTS
        {{"alter session set constraints = immediate"}, {"begin"}, {"insert into sd values (9)", nullptr, 2291, sdParent},
         {"commit"}, {"begin"}, {"insert into sd values (8)", nullptr, 2291}, {"set constraint sd_fk deferred"},
         {"insert into sd values (8)"}, {"rollback"}, {"select count(*) from sd", "0"}},
        // DEFERRED for the session: each transaction waits for its commit, a key that is not deferrable answers at once
        {{"alter session set constraints = deferred"}, {"begin"}, {"insert into sf values (9)"}, {"select count(*) from sf", "1"},
         {"commit", nullptr, 2091, rolledBack}, {"begin"}, {"insert into sf values (8)"}, {"insert into sp values (8)"}, {"commit"},
         {"begin"}, {"insert into sn values (7)", nullptr, 2291}, {"insert into sf values (7)"}, {"rollback"},
         {"select count(*) from sf", "1"}},
        {{"alter session set constraints = deferred"}, {"begin"}, {"insert into sc values (-1)"}, {"commit", nullptr, 2091,
          "ORA-02091: transaction rolled back\nORA-02290: check constraint (DEMO.SC_CK) violated"}},
        // taken at once by the open transaction
        {{"begin"}, {"insert into sf values (9)", nullptr, 2291}, {"alter session set constraints = deferred"},
         {"insert into sf values (9)"}, {"rollback"}},
        // DEFAULT: each key its own mode again, a row waiting under one made to answer at once checked now
        {{"alter session set constraints = deferred"}, {"alter session set constraints = default"}, {"begin"},
         {"insert into sf values (9)", nullptr, 2291, sfParent}, {"insert into sd values (9)"}, {"rollback"}},
        {{"alter session set constraints = deferred"}, {"begin"}, {"insert into sf values (9)"}, {"insert into sd values (9)"},
         {"alter session set constraints = default", nullptr, 2291, sfParent}, {"select count(*) from sf", "1"}, {"rollback"}},
        // a client that commits after each call meets the broken key at that commit
        {{"alter session set constraints = deferred"}, {"insert into sf values (9)", nullptr, 2091, rolledBack},
         {"select count(*) from sf", "0"}, {"insert into sp values (9)"}, {"insert into sf values (9)"}, {"select count(*) from sf", "1"}},
        // the same commit after each call for a parent deleted under its children, a deferrable
        // key's duplicate and a block's orphan: the block ended well, its commit did not
        {{"insert into sp values (1)"}, {"insert into sf values (1)"}, {"alter session set constraints = deferred"},
         {"delete from sp", nullptr, 2091,
          "ORA-02091: transaction rolled back\nORA-02292: integrity constraint (DEMO.SF_FK) violated - child record found"},
         {"select count(*) from sp", "1"}},
        {{"create table su (id number constraint su_pk primary key deferrable)"}, {"insert into su values (1)"},
         {"alter session set constraints = deferred"},
         {"insert into su values (1)", nullptr, 2091, "ORA-02091: transaction rolled back\nORA-00001: unique constraint (DEMO.SU_PK) violated"},
         {"update su set id = id", "", 0}, {"select count(*) from su", "1"}, {"drop table su"}},
        {{"alter session set constraints = deferred"}, {"begin insert into sf values (9); end;", nullptr, 2091, rolledBack},
         {"select count(*) from sf", "0"}},
        {{"alter session set constraints = later", nullptr, 922}, {"alter session set constraints immediate", nullptr, 922},
         {"alter session set constraints = immediate deferred", nullptr, 922}},
    };
    auto db = Logon();
    const auto drop = [&] { DropAll(db, {"drop table sf", "drop table sd", "drop table sn", "drop table sc", "drop table sp"}); };
    for (const auto& steps : cases) {
        drop();
        MakeKeyTables(db);
        db->ExecuteSQL(QStringLiteral("create table sc (v number constraint sc_ck check (v > 0) deferrable)"));
        SCOPED_TRACE(steps.front().sql);
        RunSteps(db, steps);
        ErrorCode([&] { db->Session()->Rollback(); });
        db->ExecuteSQL(QStringLiteral("alter session set constraints = default"));
    }
    drop();
}
