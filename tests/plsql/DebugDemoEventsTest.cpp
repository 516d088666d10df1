// The demo instance's DBMS_DEBUG beyond lines and breakpoints: stops where an exception is
// raised and where a handler takes it, at a body's END, in a trigger the target's DML fires,
// and what the debug session reads of a stopped target (its stack and breakpoints as text,
// its source, a table's indexes) and PING.
#include "ora/OraDatabase.h"
#include "ora/OraParameter.h"
#include "ora/OraParameters.h"
#include "ora/core/OraError.h"
#include "ora/core/OraTypes.h"
#include "plsql/DebugBlocks.h"
#include "plsql/DebugSession.h"
#include "support/ora/DemoQueries.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

namespace {
namespace events {
// A block of the debug session's own whose :t is given back as text.
QString Out(const OraDatabasePtr& db, const QString& block)
{
    OraParameters& p = db->Parameters();
    p.Remove(QStringLiteral("t"));
    p.Add(QStringLiteral("t"), OraValue(), OraParamDir::Output, OraType::Varchar2);
    db->ExecuteSQL(block);
    const QString t = p[QStringLiteral("t")].Value().ToInvariantString();
    p.Remove(QStringLiteral("t"));
    return t;
}

// Where the target stands: "reason/oer" of GET_RUNTIME_INFO.
QString Reason(const OraDatabasePtr& db)
{
    return Out(db, "declare i dbms_debug.runtime_info; r binary_integer; begin r := dbms_debug.get_runtime_info(0, i);"
                   " :t := r || ':' || i.reason || '/' || i.oer; end;");
}

bool Ended(DebugSession& s)
{
    QElapsedTimer t;
    t.start();
    while (s.IsTargetRunning() && t.elapsed() < 10000)
        QThread::msleep(5);
    return !s.TargetStarted();
}

struct Stop {
    int flags;
    const char* name; // the unit stopped in; "" for the script
    int line;
    const char* reason; // "status:reason/oer"
};
} // namespace events
} // namespace

// An exception stops once where it is raised, however many blocks and frames it leaves; the
// handler that takes it stops at its first line; a body stops at its END before returning.
TEST(DebugDemo, AnExceptionStopsWhereItIsRaisedAndItsHandlerWhereItIsTaken)
{
    using namespace events;
    auto db = Logon();
    db->ExecuteSQL("create or replace procedure dbg_fail(p_n number) is\n"
                   "  v number := 0;\n"
                   "begin\n"
                   "  begin\n"
                   "    v := 10 / p_n;\n"
                   "  exception\n"
                   "    when no_data_found then\n"
                   "      v := -2;\n"
                   "  end;\n"
                   "  v := v + 1;\n"
                   "exception\n"
                   "  when zero_divide then\n"
                   "    v := -1;\n"
                   "end;");
    db->ExecuteSQL(DebugBlocks::CompileStatement("PROCEDURE", "DEMO", "DBG_FAIL", true, nullptr));
    const int exception = 2, handler = 2048, nextLine = DebugBlocks::BreakNextLine;
    struct Case {
        const char* what;
        QVector<Stop> stops; // from the start of the run, the last one its end
    };
    const QVector<Case> cases{
        {"raised, then handled",
         {{exception | handler, "DBG_FAIL", 5, "0:11/1476"},
          {exception | handler, "DBG_FAIL", 13, "0:16/0"},
          {nextLine, "DBG_FAIL", 14, "0:9/0"},
          {nextLine, "", 3, "0:9/0"},
          {0, "", 0, ""}}},
        // Passing the inner block and leaving its frame is no second stop.
        {"exceptions only", {{exception, "DBG_FAIL", 5, "0:11/1476"}, {exception, "", 0, ""}}},
        {"handlers only", {{handler, "DBG_FAIL", 13, "0:16/0"}, {0, "", 0, ""}}},
        {"neither", {{0, "", 0, ""}}},
    };
    DebugSession s(db);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s.StartTarget("DEMO", "demo", "demo", "begin\n  dbg_fail(0);\nend;", {});
        s.Attach();
        for (const Stop& want : c.stops) {
            const DebugSession::Stop got = s.Continue(want.flags);
            EXPECT_EQ(got.msg, "success");
            EXPECT_EQ(got.name, QLatin1String(want.name));
            EXPECT_EQ(got.line, want.line);
            if (want.line > 0)
                EXPECT_EQ(Reason(db), QLatin1String(want.reason));
        }
        EXPECT_TRUE(Ended(s));
        QString failure;
        EXPECT_FALSE(s.IsTargetRunning(&failure));
        EXPECT_TRUE(failure.isEmpty()) << failure.toStdString(); // the handler took it
        s.ReleaseTarget();
    }
    db->ExecuteSQL("drop procedure dbg_fail");
}

// What the debug session reads of a target stopped in a procedure: its call stack and the
// breakpoints as text, its source lines, the indexes of a table; an END line takes a
// breakpoint; PING answers while the target waits and raises NO_TARGET_PROGRAM after.
TEST(DebugDemo, TheStoppedTargetGivesItsStackSourceAndIndexes)
{
    using namespace events;
    auto db = Logon();
    db->ExecuteSQL("create or replace procedure dbg_coll is\n"
                   "  type t_tab is table of number index by pls_integer;\n"
                   "  v t_tab;\n"
                   "  n number := 4;\n"
                   "begin\n"
                   "  v(3) := 30;\n"
                   "  v(7) := 70;\n"
                   "  v(-1) := 5;\n"
                   "  n := v.count;\n"
                   "end;");
    db->ExecuteSQL(DebugBlocks::CompileStatement("PROCEDURE", "DEMO", "DBG_COLL", true, nullptr));
    DebugSession s(db);
    s.StartTarget("DEMO", "demo", "demo", "begin\n  dbg_coll;\nend;", {});
    s.Attach();
    QString message;
    const int onCount = s.SetBreakpoint("DEMO", "DBG_COLL", "PROCEDURE", "9", &message);
    ASSERT_GT(onCount, 0) << message.toStdString();
    const int onEnd = s.SetBreakpoint("DEMO", "DBG_COLL", "PROCEDURE", "10", &message);
    ASSERT_GT(onEnd, 0) << message.toStdString();
    EXPECT_EQ(s.SetBreakpoint("DEMO", "DBG_COLL", "PROCEDURE", "11", &message), 0);
    EXPECT_EQ(message, " Error: Error Illegal Line");
    s.DisableBreakpoint(QString::number(onEnd));
    EXPECT_EQ(Out(db, "declare l varchar2(4000); begin dbms_debug.show_breakpoints(l); :t := l; end;"),
              QStringLiteral("%1: DEMO.DBG_COLL line 9\n%2: DEMO.DBG_COLL line 10 (disabled)").arg(onCount).arg(onEnd));
    s.EnableBreakpoint(QString::number(onEnd));

    DebugSession::Stop stop = s.Continue(DebugBlocks::BreakToBreakpoint);
    ASSERT_EQ(stop.line, 9);
    EXPECT_EQ(Out(db, "declare l varchar2(4000); begin dbms_debug.print_backtrace(l); :t := l; end;"),
              "1: anonymous block (line 2)\n2: DEMO.DBG_COLL (line 9)");
    EXPECT_EQ(Out(db, "declare src dbms_debug.vc2_table; begin dbms_debug.show_source(8, 20, src);"
                      " :t := src.count || '|' || src.first || '|' || src(9) || '|' || src(10); end;"),
              "3|8|  n := v.count;|end;");
    // A table's indexes in order; a scalar, or a name not there, has none.
    const QString indexes = "declare e dbms_debug.index_table; p dbms_debug.program_info; r binary_integer; begin"
                            " r := dbms_debug.get_indexes('%1', 0, p, e); :t := r || ':';"
                            " for i in 1 .. e.count loop :t := :t || e(i) || ','; end loop; end;";
    EXPECT_EQ(Out(db, indexes.arg("v")), "0:-1,3,7,");
    EXPECT_EQ(Out(db, indexes.arg("n")), "3:");
    EXPECT_EQ(Out(db, indexes.arg("v_none")), "3:");
    EXPECT_EQ(Out(db, "begin dbms_debug.ping; :t := case when dbms_debug.target_program_running then 'running' end; end;"),
              "running");

    // The END line's breakpoint, then the end of the run.
    stop = s.Continue(DebugBlocks::BreakToBreakpoint);
    EXPECT_EQ(stop.name, "DBG_COLL");
    EXPECT_EQ(stop.line, 10);
    EXPECT_EQ(Reason(db), "0:3/0");
    bool error = true;
    EXPECT_EQ(s.WatchValue("n", &error), "3");
    EXPECT_FALSE(error);
    stop = s.Continue(DebugBlocks::BreakToBreakpoint);
    EXPECT_EQ(stop.line, 0);
    EXPECT_TRUE(Ended(s));
    EXPECT_EQ(Out(db, "begin dbms_debug.ping; :t := 'answered';"
                      " exception when dbms_debug.no_target_program then :t := 'no target'; end;"),
              "no target");
    s.ReleaseTarget();
    db->ExecuteSQL("drop procedure dbg_coll");
}

// A breakpoint set in a trigger stops the target's INSERT inside the trigger's body, whose
// END is a stop too; stepping into the next INSERT enters the body, not its WHEN condition.
// The rows are written with what the body made of them.
TEST(DebugDemo, ABreakpointInATriggerStopsTheInsertThatFiresIt)
{
    using namespace events;
    auto db = Logon();
    db->ExecuteSQL("create table dbg_rows (n number)");
    db->ExecuteSQL("create or replace trigger dbg_double before insert on dbg_rows for each row when (new.n > 0)\n"
                   "begin\n"
                   "  :new.n := :new.n * 2;\n"
                   "end;");
    db->ExecuteSQL("alter trigger dbg_double compile debug");
    DebugSession s(db);
    s.StartTarget("DEMO", "demo", "demo",
                  "begin\n  insert into dbg_rows values (21);\n  insert into dbg_rows values (5);\n  commit;\nend;", {});
    s.Attach();
    QString message;
    // A trigger's lines are counted from its body's first.
    const int bp = s.SetBreakpoint("DEMO", "DBG_DOUBLE", "TRIGGER", "2", &message);
    ASSERT_GT(bp, 0) << message.toStdString();
    DebugSession::Stop stop = s.Continue(DebugBlocks::BreakToBreakpoint);
    EXPECT_EQ(stop.msg, "success");
    EXPECT_EQ(stop.owner, "DEMO");
    EXPECT_EQ(stop.name, "DBG_DOUBLE");
    EXPECT_EQ(stop.line, 2);
    EXPECT_EQ(Reason(db), "0:3/0");
    EXPECT_EQ(Out(db, "declare l varchar2(4000); begin dbms_debug.print_backtrace(l); :t := l; end;"),
              "1: anonymous block (line 2)\n2: DEMO.DBG_DOUBLE (line 2)");
    s.DeleteBreakpoint(QString::number(bp));
    // Over the body's END, back in the script on the second INSERT, and into the trigger again.
    const struct {
        int flags;
        const char* name;
        int line;
    } steps[] = {{DebugBlocks::BreakNextLine, "DBG_DOUBLE", 3},
                 {DebugBlocks::BreakNextLine, "", 3},
                 {DebugBlocks::BreakAnyCall, "DBG_DOUBLE", 2},
                 {DebugBlocks::BreakToBreakpoint, "", 0}};
    for (const auto& step : steps) {
        stop = s.Continue(step.flags);
        EXPECT_EQ(stop.name, QLatin1String(step.name));
        EXPECT_EQ(stop.line, step.line);
    }
    EXPECT_TRUE(Ended(s));
    s.ReleaseTarget();
    EXPECT_EQ(Rows(db, "select n from dbg_rows order by n"), (QStringList{"10", "42"}));
    db->ExecuteSQL("drop table dbg_rows");
}

// The target's calls that the package refuses raise its own exceptions, which a block takes
// by name; left unhandled they reach the client as a user-defined exception.
TEST(DebugDemo, RefusedCallsRaiseThePackagesExceptions)
{
    using namespace events;
    auto db = Logon();
    struct Case {
        const char* call;
        const char* exception;
    };
    const Case cases[] = {{"dbms_debug.debug_on", "illegal_init"}, // before any INITIALIZE
                          {"dbms_debug.set_timeout_behaviour(7)", "unimplemented"},
                          {"dbms_debug.ping", "no_target_program"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(Out(db, QStringLiteral("begin %1; :t := 'ran'; exception when dbms_debug.%2 then :t := '%2'; end;")
                              .arg(QLatin1String(c.call), QLatin1String(c.exception))),
                  QLatin1String(c.exception));
        try {
            db->ExecuteSQL(QStringLiteral("begin %1; end;").arg(QLatin1String(c.call)));
            ADD_FAILURE() << "no exception";
        } catch (const OraError& e) {
            EXPECT_EQ(e.Description().section('\n', 0, 0), "ORA-06510: PL/SQL: unhandled user-defined exception");
        }
    }
}

// A target stopped with a short timeout goes on waiting while the debug session pings it,
// where it would otherwise have run on by itself after a second.
TEST(DebugDemo, PingKeepsAStoppedTargetWaitingPastItsTimeout)
{
    using namespace events;
    auto db = Logon();
    DebugSession s(db);
    s.StartTarget("DEMO", "demo", "demo",
                  "declare t binary_integer;\nbegin\n  t := dbms_debug.set_timeout(1);\n  t := t + 1;\n  t := t + 2;\nend;", {});
    s.Attach();
    DebugSession::Stop stop = s.Continue(DebugBlocks::BreakNextLine);
    ASSERT_EQ(stop.line, 4); // the target's timeout is 1 s from here
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 2500) {
        Out(db, "begin dbms_debug.ping; :t := 'pinged'; end;");
        QThread::msleep(250);
    }
    stop = s.Continue(DebugBlocks::BreakNextLine);
    EXPECT_EQ(stop.msg, "success");
    EXPECT_EQ(stop.line, 5);
    stop = s.Continue(DebugBlocks::BreakToBreakpoint);
    EXPECT_EQ(stop.line, 0);
    EXPECT_TRUE(Ended(s));
    s.ReleaseTarget();
}

// Goto Cursor in the test script: a breakpoint in the anonymous block the target runs, by
// line alone, which the run stops at.
TEST(DebugDemo, ABreakpointInTheScriptStopsTheRunThere)
{
    using namespace events;
    auto db = Logon();
    DebugSession s(db);
    const QVector<DebugSession::Param> params{{true, "n", "", "Integer"}};
    s.StartTarget("DEMO", "demo", "demo", "begin\n  :n := 1;\n  :n := :n + 1;\n  :n := :n * 10;\nend;", params);
    s.Attach();
    QString message;
    const int bp = s.SetBreakpoint("", "", "<ANONYMOUS>", "4", &message);
    ASSERT_GT(bp, 0) << message.toStdString();
    DebugSession::Stop stop = s.Continue(DebugBlocks::BreakToBreakpoint);
    EXPECT_EQ(stop.owner, "");
    EXPECT_EQ(stop.name, "");
    EXPECT_EQ(stop.line, 4);
    s.DeleteBreakpoint(QString::number(bp));
    stop = s.Continue(DebugBlocks::BreakToBreakpoint);
    EXPECT_EQ(stop.line, 0);
    ASSERT_TRUE(Ended(s));
    QVector<DebugSession::Param> out = params;
    s.ReadOutputs(out);
    EXPECT_EQ(out[0].value, "20");
    s.ReleaseTarget();
}
