// Autonomous transactions on the demo instance: each case a block with the output or error
// stack the client gets, and the rows its tables hold afterwards, as Oracle 19c answers.
#include "ora/OraDatabase.h"
#include "ora/OraSession.h"
#include "ora/core/OraError.h"
#include "support/EventWait.h"
#include "support/ora/DemoPeer.h"
#include "support/ora/DemoQueries.h"
#include "support/ora/OpenedSession.h"
#include "support/ora/PlsqlBlocks.h"
#include "support/ora/SqlContract.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>

namespace {
// A statement on another thread, its server code when it ends; cancelled when the test ends
// first, so that a failed check does not hang on a lock.
struct Later {
    Later(const OraDatabasePtr& db, const QString& sql)
        : db(db), result(std::async(std::launch::async, [db, sql] { return ErrorCode([&] { db->ExecuteSQL(sql); }); }))
    {
    }
    ~Later()
    {
        if (result.valid() && result.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            db->Cancel();
    }
    bool Ended(int seconds) { return result.wait_for(std::chrono::seconds(seconds)) == std::future_status::ready; }
    OraDatabasePtr db;
    std::future<int> result;
};

// Tables of two schemas: the caller's row in DEMO, a row of SYSTEM's the unit is to change.
void MakeTables(const OraDatabasePtr& demo, const OraDatabasePtr& system, const char* prefix)
{
    const QString p = QLatin1String(prefix);
    system->ExecuteSQL("create table " + p + "_x (k number primary key, v varchar2(10))");
    system->ExecuteSQL("insert into " + p + "_x values (1, 'start')");
    system->ExecuteSQL("grant select, update on " + p + "_x to demo");
    demo->ExecuteSQL("create table " + p + "_t (k number primary key, v varchar2(10))");
    demo->ExecuteSQL("insert into " + p + "_t values (1, 'start')");
    demo->ExecuteSQL("grant select, update on " + p + "_t to system");
    demo->ExecuteSQL("create procedure " + p + "_touch is pragma autonomous_transaction;\n"
                     "begin update system." + p + "_x set v = 'unit' where k = 1; commit; end;");
}

} // namespace

// An autonomous unit works in a transaction of its own: what it commits stays whatever its
// caller does, it sees none of its caller's uncommitted rows, it may not end with work pending
// (ORA-06519) and it deadlocks on a row its caller has changed (ORA-00060).
TEST(EmbeddedAutonomous, AnAutonomousUnitCommitsApartFromItsCaller)
{
    auto db = Logon();
    const auto drops = {"drop procedure at_log_it", "drop procedure at_leave_open", "drop function at_count_t",
                        "drop function at_logged", "drop procedure at_touch", "drop procedure at_outer", "drop procedure at_ddl",
                        "drop package at_pkg", "drop procedure at_dup", "drop table at_u", "drop table at_trg_t", "drop table at_t", "drop table at_log", "drop table at_ddl_t", "drop table at_src"};
    DropAll(db, drops);
    db->ExecuteSQL(QStringLiteral("create table at_t (n number)"));
    db->ExecuteSQL(QStringLiteral("create table at_log (msg varchar2(100))"));
    db->ExecuteSQL(QStringLiteral("create table at_src (n number)"));
    db->ExecuteSQL(QStringLiteral("create table at_trg_t (n number)"));
    db->ExecuteSQL(QStringLiteral("create table at_u (k number primary key, v varchar2(10))"));
    db->ExecuteSQL(QStringLiteral("insert into at_src select level from dual connect by level <= 3"));
    db->ExecuteSQL(QStringLiteral("insert into at_t values (100)"));
    for (const char* unit : {
             "create procedure at_log_it (m varchar2) is pragma autonomous_transaction;\n"
             "begin insert into at_log values (m); commit; end;",
             "create procedure at_leave_open is pragma autonomous_transaction;\nbegin insert into at_log values ('open'); end;",
             "create function at_count_t return number is pragma autonomous_transaction; n number;\n"
             "begin select count(*) into n from at_t; return n; end;",
             "create function at_logged (m varchar2) return number is pragma autonomous_transaction;\n"
             "begin insert into at_log values (m); commit; return 1; end;",
             "create procedure at_touch is pragma autonomous_transaction;\n"
             "begin update at_t set n = n + 1 where n = 100; commit; end;",
             "create procedure at_outer is pragma autonomous_transaction;\n"
             "begin insert into at_log values ('outer'); at_log_it('inner'); rollback; end;",
             "create procedure at_ddl is pragma autonomous_transaction;\n"
             "begin insert into at_log values ('before ddl'); execute immediate 'create table at_ddl_t (n number)'; end;",
             "create package at_pkg is procedure log_it (m varchar2); end;",
             "create package body at_pkg is procedure log_it (m varchar2) is pragma autonomous_transaction;\n"
             "begin insert into at_log values ('pkg ' || m); commit; end; end;",
             "create procedure at_dup is pragma autonomous_transaction;\nbegin insert into at_u values (1, 'unit'); commit; end;",
             "create trigger at_trg after insert on at_trg_t for each row declare pragma autonomous_transaction;\n"
             "begin insert into at_log values ('trg'); commit; end;"})
        db->ExecuteSQL(QLatin1String(unit));
    EXPECT_EQ(Rows(db, "select count(*) from user_objects where object_name like 'AT\\_%' escape '\\' and status <> 'VALID'"),
              QStringList{"0"});

    struct Case {
        const char* block;
        const char* result;
        const char* log; // at_log afterwards, ordered, "|"-joined
        const char* t;   // at_t afterwards
    };
    const Case cases[] = {
        // The caller rolls back; the unit's committed row stays.
        {"begin insert into at_t values (1); at_log_it('kept'); rollback; end;", "", "kept", "100"},
        // Logging from an exception handler: the caller's statement fails and is undone.
        {"begin insert into at_t values (2); raise_application_error(-20001, 'boom');\n"
         "exception when others then at_log_it(sqlerrm); raise; end;",
         "ORA-20001: boom\nORA-06512: at line 2", "ORA-20001: boom", "100"},
        // The caller's uncommitted row is not the unit's to see; its own rows go on after it.
        {"begin insert into at_t values (3); dbms_output.put_line(at_count_t);\n"
         "  for r in (select count(*) c from at_t) loop dbms_output.put_line(r.c); end loop; rollback; end;",
         "1|2", "", "100"},
        // A function with the pragma writes when called from SQL.
        {"declare n number; begin select at_logged('from sql') into n from dual; dbms_output.put_line(n); end;", "1", "from sql",
         "100"},
        // ... also while the caller has rows pending and its query is still being read.
        {"declare n number; begin insert into at_t values (12);\n"
         "  for r in (select n, at_logged('q' || n) x from at_src order by n) loop dbms_output.put_line(r.n || r.x); end loop;\n"
         "  select count(*) into n from at_t; dbms_output.put_line(n); rollback; end;",
         "11|21|31|2", "q1|q2|q3", "100"},
        // Ending with work pending: ORA-06519, its row rolled back, the caller's kept.
        {"begin insert into at_t values (4); at_leave_open; end;",
         "ORA-06519: active autonomous transaction detected and rolled back\nORA-06512: at \"DEMO.AT_LEAVE_OPEN\", line 2\n"
         "ORA-06512: at line 1",
         "", "100"},
        {"begin insert into at_t values (4); begin at_leave_open; exception when others then dbms_output.put_line(sqlcode); end; end;",
         "-6519", "", "4|100"},
        // A row the caller changed is locked against its own unit.
        {"begin update at_t set n = 101 where n = 100; at_touch; end;",
         "ORA-00060: deadlock detected while waiting for resource\nORA-06512: at \"DEMO.AT_TOUCH\", line 2\nORA-06512: at line 1",
         "", "100"},
        // Nested: the inner unit's commit is its own, the outer one's rollback takes only its row.
        {"begin insert into at_t values (5); at_outer; rollback; end;", "", "inner", "100"},
        // A savepoint of the caller's is there again after the unit.
        {"declare n number; begin insert into at_t values (6); savepoint a; insert into at_t values (7); at_log_it('sp');\n"
         "  rollback to a; select count(*) into n from at_t; dbms_output.put_line(n); rollback; end;",
         "2", "sp", "100"},
        // In a cursor loop, each call on its own; the caller's rows are back after every call.
        {"begin for r in (select n from at_src order by n) loop insert into at_t values (r.n); at_log_it('row ' || r.n); end loop;\n"
         "  dbms_output.put_line(sql%rowcount); for c in (select count(*) k from at_t) loop dbms_output.put_line(c.k); end loop;\n"
         "  rollback; end;",
         "1|4", "row 1|row 2|row 3", "100"},
        // Called from a block of dynamic SQL inside the caller's block: two block savepoints of one name.
        {"declare n number; begin insert into at_t values (10);\n"
         "  execute immediate 'begin insert into at_t values (11); at_log_it(''dyn''); raise no_data_found; end;';\n"
         "exception when no_data_found then select count(*) into n from at_t; dbms_output.put_line(n); end;",
         "2", "dyn", "10|100"},
        // DDL in the unit commits the unit's work, not the caller's.
        {"begin insert into at_t values (8); at_ddl; rollback; end;", "", "before ddl", "100"},
        // An anonymous block and a package's subprogram with the pragma.
        {"declare pragma autonomous_transaction; begin insert into at_log values ('block'); commit; end;", "", "block", "100"},
        {"begin insert into at_t values (9); at_pkg.log_it('x'); rollback; end;", "", "pkg x", "100"},
        // A trigger's firing runs once its statement has written, in a transaction of its own.
        {"begin insert into at_trg_t values (1); rollback; end;", "", "trg", "100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        EXPECT_EQ(PlsqlBlocks::Run(db, QString::fromUtf8(c.block)), QString::fromUtf8(c.result));
        EXPECT_EQ(Rows(db, "select msg from at_log order by msg").join(u'|'), QString::fromUtf8(c.log));
        EXPECT_EQ(Rows(db, "select n from at_t order by n").join(u'|'), QString::fromUtf8(c.t));
        db->ExecuteSQL(QStringLiteral("delete from at_log"));
        db->ExecuteSQL(QStringLiteral("delete from at_t where n <> 100"));
    }
    EXPECT_EQ(Rows(db, "select count(*) from user_tables where table_name = 'AT_DDL_T'"), QStringList{"1"});
    // A key the caller's pending row holds: the unit waits for it, its own deadlock.
    EXPECT_EQ(PlsqlBlocks::Run(db, QStringLiteral("begin insert into at_u values (1, 'caller');\n"
                                                  "begin at_dup; exception when others then dbms_output.put_line(sqlerrm); end; end;")),
              QStringLiteral("ORA-00060: deadlock detected while waiting for resource"));
    EXPECT_EQ(Rows(db, "select k || v from at_u"), QStringList{"1caller"});
    DropAll(db, drops);
}

// Another session sees what the unit committed at once, and the caller's rows only when the
// caller commits them: here it never does.
TEST(EmbeddedAutonomous, AnAutonomousUnitsCommitIsSeenByOthersAtOnce)
{
    auto db = Logon();
    auto other = Logon();
    DropAll(db, {"drop procedure ats_log_it", "drop table ats_t", "drop table ats_log"});
    db->ExecuteSQL(QStringLiteral("create table ats_t (n number)"));
    db->ExecuteSQL(QStringLiteral("create table ats_log (msg varchar2(100))"));
    db->ExecuteSQL(QStringLiteral("create procedure ats_log_it (m varchar2) is pragma autonomous_transaction;\n"
                                  "begin insert into ats_log values (m); commit; end;"));
    db->Session()->BeginTrans();
    db->ExecuteSQL(QStringLiteral("insert into ats_t values (1)"));
    db->ExecuteSQL(QStringLiteral("savepoint before_block"));
    db->ExecuteSQL(QStringLiteral("begin insert into ats_t values (2); ats_log_it('seen'); end;"));
    EXPECT_EQ(Rows(other, "select msg from ats_log"), QStringList{"seen"});
    EXPECT_EQ(Rows(other, "select count(*) from ats_t"), QStringList{"0"});
    EXPECT_EQ(Rows(db, "select n from ats_t order by n"), (QStringList{"1", "2"}));
    // The client's own savepoint, set before the unit ran, is still there to go back to.
    db->ExecuteSQL(QStringLiteral("rollback to before_block"));
    EXPECT_EQ(Rows(db, "select n from ats_t order by n"), QStringList{"1"});
    db->Session()->Rollback();
    EXPECT_EQ(Rows(other, "select count(*) from ats_t"), QStringList{"0"});
    EXPECT_EQ(Rows(other, "select msg from ats_log"), QStringList{"seen"});
    DropAll(db, {"drop procedure ats_log_it", "drop table ats_t", "drop table ats_log"});
}

// While the unit runs, the schema its caller wrote stays locked: another session's writer
// waits for the caller's end instead of committing a row the caller's write-back would then
// overwrite. Here it holds the row the unit waits for, which closes a circle: the unit, the
// last to wait, gets ORA-00060, and the other session goes on only once the caller commits.
TEST(EmbeddedAutonomous, AnotherSessionsWriterWaitsForTheCallerWhileItsUnitRuns)
{
    OraDatabasePtr system = Logon("system/manager");
    OraDatabasePtr demo = Logon();
    MakeTables(demo, system, "atg");
    OpenedSession a("demo/demo");
    OpenedSession b("system/manager");
    a.db->ExecuteSQL("update atg_t set v = 'caller' where k = 1");
    b.db->ExecuteSQL("update atg_x set v = 'other' where k = 1");
    const std::shared_ptr<void> release(nullptr, [&](void*) {
        b.session->Rollback();
        a.session->Rollback();
    });
    Later other(b.db, "update demo.atg_t set v = 'other' where k = 1");
    ASSERT_TRUE(WaitFor([&] { return !Rows(system, "select 1 from v$session where blocking_session = " + a.sid + " and sid = " + b.sid).isEmpty(); }));
    Later unit(a.db, "begin atg_touch; end;");
    ASSERT_TRUE(unit.Ended(30));
    EXPECT_EQ(unit.result.get(), 60);
    EXPECT_FALSE(other.Ended(0));
    EXPECT_EQ(Rows(a.db, "select v from atg_t"), QStringList{"caller"});
    a.session->CommitTrans();
    EXPECT_EQ(Rows(demo, "select v from atg_t"), QStringList{"caller"});
    // (A transaction that has written another schema and waited gets the instance's
    // ORA-08177 here, whatever set the wait.)
    ASSERT_TRUE(other.Ended(30));
}

// With no circle, the other session's writer waits while the unit waits for a third session,
// V$SESSION naming the caller as its blocker, and writes its row once the caller commits.
TEST(EmbeddedAutonomous, AWriterHeldBackByAnAutonomousUnitsCallerWritesAfterItsCommit)
{
    OraDatabasePtr system = Logon("system/manager");
    OraDatabasePtr demo = Logon();
    MakeTables(demo, system, "atw");
    OpenedSession a("demo/demo");
    OpenedSession b("demo/demo");
    OpenedSession c("system/manager");
    a.db->ExecuteSQL("update atw_t set v = 'caller' where k = 1");
    c.db->ExecuteSQL("update atw_x set v = 'third' where k = 1");
    const std::shared_ptr<void> release(nullptr, [&](void*) {
        c.session->Rollback();
        a.session->Rollback();
        b.session->Rollback();
    });
    const auto blocker = [&](const QString& sid) { return Rows(system, "select blocking_session from v$session where sid = " + sid).value(0); };
    Later other(b.db, "update atw_t set v = 'other' where k = 1");
    ASSERT_TRUE(WaitFor([&] { return blocker(b.sid) == a.sid; }));
    Later unit(a.db, "begin atw_touch; end;");
    ASSERT_TRUE(WaitFor([&] { return blocker(a.sid) == c.sid; }));
    EXPECT_EQ(blocker(b.sid), a.sid);
    EXPECT_FALSE(other.Ended(0));
    c.session->Rollback();
    ASSERT_TRUE(unit.Ended(30));
    EXPECT_EQ(unit.result.get(), 0);
    EXPECT_FALSE(other.Ended(0));
    EXPECT_EQ(Rows(a.db, "select v from atw_t"), QStringList{"caller"});
    a.session->CommitTrans();
    ASSERT_TRUE(other.Ended(30));
    EXPECT_EQ(other.result.get(), 0);
    b.session->CommitTrans();
    EXPECT_EQ(Rows(demo, "select v from atw_t"), QStringList{"other"});
    EXPECT_EQ(Rows(demo, "select v from system.atw_x"), QStringList{"unit"});
}

// Another program's writer is not held back by this one's lock table: the row it committed
// while the unit ran stays as it wrote it, and the caller, whose row it was, gets ORA-00060.
TEST(EmbeddedAutonomous, ARowAnotherProgramChangedWhileTheUnitRanIsNotWrittenOver)
{
    if (DemoPeer::ServeIfPeer())
        return;
    OraDatabasePtr system = Logon("system/manager");
    OraDatabasePtr demo = Logon();
    MakeTables(demo, system, "atp");
    demo->ExecuteSQL("insert into atp_t values (2, 'start')");
    OpenedSession a("demo/demo");
    a.db->ExecuteSQL("update atp_t set v = 'caller' where k in (1, 2)");
    DemoPeer peer;
    ASSERT_TRUE(peer.Logon("system/manager").ok);
    ASSERT_TRUE(peer.Call("begin").ok);
    ASSERT_TRUE(peer.Call("exec update atp_x set v = 'peer' where k = 1").ok);
    peer.Send("exec update demo.atp_t set v = 'peer' where k = 1");
    const std::shared_ptr<void> release(nullptr, [&](void*) { a.session->Rollback(); });
    // The unit waits for the peer's row; the peer writes the caller's row meanwhile.
    Later unit(a.db, "begin atp_touch; end;");
    const DemoPeer::Answer wrote = peer.Receive();
    ASSERT_TRUE(wrote.ok) << wrote.code;
    ASSERT_TRUE(WaitFor([&] { return !Rows(system, "select 1 from v$session where lockwait is not null and sid = " + a.sid).isEmpty(); }));
    ASSERT_TRUE(peer.Call("commit").ok);
    ASSERT_TRUE(unit.Ended(30));
    EXPECT_EQ(unit.result.get(), 60);
    a.session->CommitTrans();
    EXPECT_EQ(Rows(demo, "select k || v from atp_t order by k"), (QStringList{"1peer", "2caller"}));
    EXPECT_EQ(Rows(demo, "select v from system.atp_x"), QStringList{"unit"});
    peer.Exit();
}
