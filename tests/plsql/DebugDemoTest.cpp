// The debugger's run control on the demo instance, whose PL/SQL engine answers DBMS_DEBUG
// itself: a target session runs a script and waits in the engine at each event the window's
// session asks for, which reads and sets its values and lets it run to its own end.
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
// A block of the debug session's own that gives one number back.
QString Status(const OraDatabasePtr& db, const QString& block)
{
    OraParameters& p = db->Parameters();
    p.Remove(QStringLiteral("r"));
    p.Add(QStringLiteral("r"), OraValue(), OraParamDir::Output, OraType::Number);
    db->ExecuteSQL(block);
    const QString r = p[QStringLiteral("r")].Value().ToInvariantString();
    p.Remove(QStringLiteral("r"));
    return r;
}

bool WaitEnded(DebugSession& s)
{
    QElapsedTimer t;
    t.start();
    while (s.IsTargetRunning() && t.elapsed() < 10000)
        QThread::msleep(5);
    return !s.TargetStarted();
}

QString Salary(const OraDatabasePtr& db, const QString& emp)
{
    return Rows(db, QStringLiteral("select salary from employees where emp_id = %1").arg(emp)).value(0);
}
} // namespace

TEST(DebugDemo, ABreakpointInRaiseSalaryStepsSetsAValueAndRunsToTheEnd)
{
    auto db = Logon();
    const QString emp = Rows(db, QStringLiteral("select min(emp_id) from employees")).value(0);
    const QString before = Salary(db, emp);
    db->ExecuteSQL(DebugBlocks::CompileStatement("PROCEDURE", "DEMO", "RAISE_SALARY", true, nullptr));
    DebugSession s(db);
    const QVector<DebugSession::Param> params{{true, "emp", emp, "Integer"}, {true, "pct", "10", "Integer"}, {true, "done", "", "Integer"}};
    s.StartTarget("DEMO", "demo", "demo", "begin\n  raise_salary(:emp, :pct);\n  :done := 1;\nend;", params);
    ASSERT_FALSE(s.DebugSessionId().isEmpty());
    s.Attach();
    ASSERT_TRUE(s.Attached());

    QString message;
    EXPECT_EQ(s.SetBreakpoint("DEMO", "RAISE_SALARY", "PROCEDURE", "1", &message), 0);
    EXPECT_EQ(message, " Error: Error Illegal Line");
    EXPECT_EQ(s.SetBreakpoint("DEMO", "NO_SUCH_UNIT", "PROCEDURE", "3", &message), 0);
    EXPECT_EQ(message, " Error: Error Bad Handle");
    const int bp = s.SetBreakpoint("DEMO", "RAISE_SALARY", "PROCEDURE", "3", &message);
    ASSERT_GT(bp, 0) << message.toStdString();

    // To the breakpoint on the UPDATE line.
    DebugSession::Stop stop = s.Continue(DebugBlocks::BreakToBreakpoint);
    EXPECT_EQ(stop.msg, "success");
    EXPECT_EQ(stop.owner, "DEMO");
    EXPECT_EQ(stop.name, "RAISE_SALARY");
    EXPECT_EQ(stop.line, 3);
    bool error = true;
    EXPECT_EQ(s.WatchValue("p_percent", &error), "10");
    EXPECT_FALSE(error);
    EXPECT_EQ(s.WatchValue("v_none", &error), "<Error: Variable v_none does not exist in in frame 0>");
    EXPECT_TRUE(error);
    const QVector<DebugSession::Frame> frames = s.CallStack();
    ASSERT_EQ(frames.size(), 2);
    EXPECT_EQ(frames[0].name, "<ANONYMOUS>");
    EXPECT_EQ(frames[0].line, "2");
    EXPECT_EQ(frames[1].owner, "DEMO");
    EXPECT_EQ(frames[1].name, "RAISE_SALARY");
    EXPECT_EQ(frames[1].line, "3");
    EXPECT_TRUE(frames[1].text.contains("UPDATE EMPLOYEES")) << frames[1].text.toStdString();

    // The breakpoints as the debug session keeps them; a deleted one is gone.
    EXPECT_EQ(Status(db, "declare t dbms_debug.breakpoint_table; begin dbms_debug.show_breakpoints(t);"
                         " :r := t.count * 100000 + t(t.first).line# * 1000 + t(t.first).status; end;"),
              "103001");
    const int second = s.SetBreakpoint("DEMO", "RAISE_SALARY", "PROCEDURE", "3", &message);
    s.DisableBreakpoint(QString::number(second));
    EXPECT_EQ(Status(db, "declare t dbms_debug.breakpoint_table; begin dbms_debug.show_breakpoints(t);"
                         " :r := t.count * 10 + t(t.last).status; end;"),
              "24"); // breakpoint_status_disabled
    EXPECT_EQ(Status(db, QStringLiteral("begin :r := dbms_debug.delete_breakpoint(%1); end;").arg(second)), "0");
    EXPECT_EQ(Status(db, QStringLiteral("begin :r := dbms_debug.delete_breakpoint(%1); end;").arg(second)), "14"); // error_idle_breakpt
    EXPECT_EQ(Status(db, "begin :r := dbms_debug.enable_breakpoint(99); end;"), "13");                              // error_no_such_breakpt

    // A new value for the parameter, before the UPDATE uses it.
    EXPECT_EQ(Status(db, "begin :r := dbms_debug.set_value(0, 'p_percent := 20;'); end;"), "0");
    EXPECT_EQ(Status(db, "begin :r := dbms_debug.set_value(0, 'p_percent := ''x'';'); end;"), "5"); // error_illegal_value
    EXPECT_EQ(Status(db, "begin :r := dbms_debug.set_value(0, 'p_percent = 2'); end;"), "7");       // error_value_malformed
    EXPECT_EQ(Status(db, "begin :r := dbms_debug.set_value(3, 'p_percent := 2;'); end;"), "1");     // error_bogus_frame
    EXPECT_EQ(s.WatchValue("p_percent", &error), "20");

    // Over the UPDATE to the procedure's END, then back in the script, on its next line.
    stop = s.Continue(DebugBlocks::BreakNextLine);
    EXPECT_EQ(stop.msg, "success");
    EXPECT_EQ(stop.name, "RAISE_SALARY");
    EXPECT_EQ(stop.line, 4);
    stop = s.Continue(DebugBlocks::BreakNextLine);
    EXPECT_EQ(stop.msg, "success");
    EXPECT_EQ(stop.owner, "");
    EXPECT_EQ(stop.line, 3);
    // To the end: the run ends with its own result.
    stop = s.Continue(DebugBlocks::BreakToBreakpoint);
    EXPECT_EQ(stop.msg, "success");
    EXPECT_EQ(stop.line, 0);
    ASSERT_TRUE(WaitEnded(s));
    QVector<DebugSession::Param> out = params;
    s.ReadOutputs(out);
    EXPECT_EQ(out[2].value, "1");
    EXPECT_DOUBLE_EQ(Salary(db, emp).toDouble(), before.toDouble() * 1.2);
    db->ExecuteSQL(QStringLiteral("update employees set salary = %1 where emp_id = %2").arg(before, emp));
    s.ReleaseTarget();

    // Compiled without debug information, the procedure's values are not to be seen.
    db->ExecuteSQL(DebugBlocks::CompileStatement("PROCEDURE", "DEMO", "RAISE_SALARY", false, nullptr));
    s.StartTarget("DEMO", "demo", "demo", "begin\n  raise_salary(:emp, :pct);\nend;", params);
    s.Attach();
    stop = s.Continue(DebugBlocks::BreakAnyCall);
    EXPECT_EQ(stop.name, "RAISE_SALARY");
    EXPECT_EQ(s.WatchValue("p_percent", &error), "<Error: Entrypoint has no debug info>");
    s.End();
    ASSERT_TRUE(WaitEnded(s));
    EXPECT_EQ(Salary(db, emp), before); // aborted: the UPDATE never ran
    s.ReleaseTarget();
}

// A target that no debugger comes for: after the timeout it runs to its end by itself, or is
// aborted when it asked for that; a debug session that attached to nothing gets its timeout
// and both sessions go on working.
TEST(DebugDemo, ATimeoutReleasesTheTargetAndAFailedAttachLeavesBothSessionsUsable)
{
    struct Case {
        const char* behaviour;
        const char* failure; // the target's error, empty when it ends by itself
    };
    const Case cases[] = {{"dbms_debug.continue_on_timeout", ""},
                          {"dbms_debug.abort_on_timeout", "ORA-01013: user requested cancel of current operation"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        auto target = Logon();
        target->ExecuteSQL(DebugBlocks::TargetDebugSetting());
        EXPECT_FALSE(Rows(target, DebugBlocks::TargetInitialize()).value(0).isEmpty());
        target->ExecuteSQL(QStringLiteral("declare t binary_integer; begin t := dbms_debug.set_timeout(1);"
                                          " dbms_debug.set_timeout_behaviour(%1); end;").arg(QLatin1String(c.behaviour)));
        target->ExecuteSQL(DebugBlocks::TargetDebugOn());
        QElapsedTimer t;
        t.start();
        QString failure;
        try {
            EXPECT_EQ(Status(target, "begin :r := 7; end;"), "7");
        } catch (const OraError& e) {
            failure = e.Description().section('\n', 0, 0);
        }
        EXPECT_EQ(failure, QLatin1String(c.failure));
        EXPECT_GE(t.elapsed(), 900);
        EXPECT_EQ(Rows(target, QStringLiteral("select 1 from dual")), QStringList{"1"});
    }

    auto db = Logon();
    DebugSession s(db);
    EXPECT_EQ(Status(db, "begin :r := dbms_debug.set_timeout(1); end;"), "1");
    s.StartTarget("DEMO", "demo", "demo", "begin null; end;", {});
    // Attached to an id no target has: the synchronize gives up.
    db->Parameters().Add(QStringLiteral("debug_session_id"), OraValue(QStringLiteral("NOSUCHID")), OraParamDir::Input, OraType::Varchar2);
    db->ExecuteSQL(DebugBlocks::Attach());
    db->Parameters().Add(QStringLiteral("msg"), OraValue(), OraParamDir::Output, OraType::Varchar2);
    db->ExecuteSQL(DebugBlocks::Synchronize());
    EXPECT_EQ(db->Parameters()[QStringLiteral("msg")].Value().ToString(), "Error:  synchronize: error_timeout");
    // The window ends the run: the target waiting for its debugger is released.
    s.End();
    EXPECT_TRUE(WaitEnded(s));
    EXPECT_EQ(Rows(db, QStringLiteral("select 1 from dual")), QStringList{"1"});
    EXPECT_EQ(Rows(s.TargetDatabase(), QStringLiteral("select 2 from dual")), QStringList{"2"});
    s.ReleaseTarget();
}

// The debug session going away lets a stopped target run to its end.
TEST(DebugDemo, ClosingTheDebugSessionLetsTheStoppedTargetFinish)
{
    auto db = Logon();
    auto s = std::make_unique<DebugSession>(db);
    const QVector<DebugSession::Param> params{{true, "done", "", "Integer"}};
    s->StartTarget("DEMO", "demo", "demo", "begin\n  :done := 1;\n  :done := :done + 1;\nend;", params);
    s->Attach();
    const DebugSession::Stop stop = s->Continue(DebugBlocks::BreakNextLine);
    EXPECT_EQ(stop.line, 3);
    const OraDatabasePtr target = s->TargetDatabase();
    auto session = s->TargetSession();
    s->SetDatabase(nullptr);
    db.reset(); // the debug session's last holder
    QElapsedTimer t;
    t.start();
    while (s->IsTargetRunning() && t.elapsed() < 10000)
        QThread::msleep(5);
    EXPECT_FALSE(s->IsTargetRunning());
    QVector<DebugSession::Param> out = params;
    s->ReadOutputs(out);
    EXPECT_EQ(out[0].value, "2");
}

// A block fills the elements of a host array the client bound, as the call-stack block does.
TEST(DebugDemo, ABlockWritesTheElementsOfAHostArray)
{
    auto db = Logon();
    OraParameters& p = db->Parameters();
    p.AddTable(QStringLiteral("names"), OraParamDir::Output, OraType::Varchar2, 10, 30);
    db->ExecuteSQL(QStringLiteral("begin for i in 1 .. 3 loop :names(i) := 'n' || i; end loop; :names(2) := :names(2) || 'b'; end;"));
    EXPECT_EQ(p[QStringLiteral("names")].ElementValue(0).ToString(), "n1");
    EXPECT_EQ(p[QStringLiteral("names")].ElementValue(1).ToString(), "n2b");
    EXPECT_EQ(p[QStringLiteral("names")].ElementValue(2).ToString(), "n3");
    p.Remove(QStringLiteral("names"));
}

// Debug information as the dictionary shows it: COMPILE DEBUG, or any compilation while the
// session's PLSQL_DEBUG is on; a plain compilation takes it away.
TEST(DebugDemo, DebugInformationFollowsTheCompilation)
{
    auto db = Logon();
    const QString settings = "select plsql_debug || '|' || plsql_optimize_level from user_plsql_object_settings"
                             " where name = 'DBG_UNIT' and type = 'PROCEDURE'";
    db->ExecuteSQL("create or replace procedure dbg_unit is begin null; end;");
    EXPECT_EQ(Rows(db, settings), QStringList{"FALSE|2"});
    db->ExecuteSQL("alter procedure dbg_unit compile debug");
    EXPECT_EQ(Rows(db, settings), QStringList{"TRUE|1"});
    db->ExecuteSQL("alter procedure dbg_unit compile");
    EXPECT_EQ(Rows(db, settings), QStringList{"FALSE|2"});
    db->ExecuteSQL(DebugBlocks::TargetDebugSetting());
    db->ExecuteSQL("create or replace procedure dbg_unit is begin null; end;");
    EXPECT_EQ(Rows(db, settings), QStringList{"TRUE|1"});
    db->ExecuteSQL("alter session set plsql_debug = false");
    db->ExecuteSQL("drop procedure dbg_unit");
    EXPECT_TRUE(Rows(db, settings).isEmpty());
}
