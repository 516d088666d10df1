// The SQL Tuning Advisor tab: the exact PL/SQL sequence on the scripted driver, and the
// demo instance's answer for a package it does not have.
#include "WorksheetFixture.h"

#include "controls/editor/rtCM.h"
#include "ora/OraDatabase.h"
#include "ora/OraSession.h"
#include "common/SqlTuningAdvisor.h"
#include "support/RecordingDialogs.h"
#include "support/ora/ScriptedDriver.h"

#include <QTabBar>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(SqlTuningAdvisor, StatementIsSentWithoutTrailingBreaksAndBlanks)
{
    struct Case {
        const char* text;
        const char* sent;
    } cases[] = {
        {"select * from t;\r\n\r\n\n", "select * from t;"},
        {"  select 1 from dual  ", "select 1 from dual"},
        {"select 1 from dual\t", "select 1 from dual\t"},
        {"select 1\r\n   ", "select 1\r\n"}, // a break before the blanks stays
    };
    for (const Case& c : cases)
        EXPECT_EQ(SqlTuningAdvisor::PrepareStatement(c.text), c.sent) << c.text;
}

class AdvisorScripted : public SheetTest {
protected:
    void SetUp() override
    {
        guard = driver->Install();
        driver->SetStrict(true);
        OpenSheet("SCRIPT", "SCOTT", "tiger");
    }
    void TearDown() override
    {
        sheet.reset();
        guard.reset();
    }
    // A report in three pieces as GET_LINE hands them back.
    void AnswerReport(const QStringList& pieces)
    {
        driver->OnExecute(SqlTuningAdvisor::DropBlock());
        driver->OnExecute(SqlTuningAdvisor::CreateBlock()).outputs["RTN"] = OraValue(QString("TASK_77"));
        driver->OnExecute(SqlTuningAdvisor::ExecuteBlock());
        driver->OnExecute(SqlTuningAdvisor::ReportBlock());
        const QString get = SqlTuningAdvisor::GetLineBlock();
        driver->Forget(get);
        driver->ThenLines(get, pieces);
    }

    std::shared_ptr<ScriptedDriver> driver = ScriptedDriver::Create();
    std::unique_ptr<ScriptedDriver::Guard> guard;
};

TEST_F(AdvisorScripted, SendsTheSequenceAndJoinsTheReport)
{
    const QString piece(100, QLatin1Char('x'));
    AnswerReport({"GENERAL INFORMATION\n-----", piece, "\nend"});
    ws().rtCM1()->SetText("select 1 from dual;\r\n\r\nselect * from emp\r\n  \r\n");
    ws().rtCM1()->SetSelStart(0);
    driver->ClearCalls();
    ws().TBClick("sqladv");

    const QStringList sent = driver->Statements();
    ASSERT_GE(sent.size(), 5) << sent.join("\n");
    EXPECT_EQ(sent.mid(0, 4), QStringList({SqlTuningAdvisor::DropBlock(), SqlTuningAdvisor::CreateBlock(),
                                          SqlTuningAdvisor::ExecuteBlock(), SqlTuningAdvisor::ReportBlock()}));
    EXPECT_EQ(sent.count(SqlTuningAdvisor::GetLineBlock()), 4); // three pieces, then status 1
    // The statement at the caret, as typed; the task is the session's own.
    ScriptedDriver::Call create;
    for (const ScriptedDriver::Call& c : driver->Calls())
        if (c.sql == SqlTuningAdvisor::CreateBlock())
            create = c;
    EXPECT_EQ(create.Bound("sql_text").ToString(), "select 1 from dual;");
    EXPECT_TRUE(SqlTuningAdvisor::CreateBlock().contains("'Trelvic_Adv_Task_' || SYS_CONTEXT('USERENV', 'SID')"));
    for (const ScriptedDriver::Call& c : driver->Calls()) {
        if (c.sql == SqlTuningAdvisor::ExecuteBlock()) {
            EXPECT_EQ(c.Bound("rtn").ToString(), "TASK_77");
        }
    }

    EXPECT_EQ(ws().txtAdv()->Text(), "GENERAL INFORMATION\r\n-----" + piece + "\r\nend");
    EXPECT_EQ(ws().SelectedTabKey(), "sqladv");
    EXPECT_FALSE(win.outputOn) << "server output was off before: off again";
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(AdvisorScripted, ALongTaskKeepsTheWindowLiveAndTheWorksheetLocked)
{
    AnswerReport({"done"});
    // The server takes its time over the analysis.
    driver->OnExecute(SqlTuningAdvisor::ExecuteBlock()).action = [](QVector<OraBind>&) { QThread::msleep(600); };
    ws().rtCM1()->SetText("select 1 from dual");
    int ticks = 0;
    bool lockedMeanwhile = true;
    QTimer tick;
    tick.setInterval(20);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        ++ticks;
        lockedMeanwhile = lockedMeanwhile && ws().IsRunning() && ws().isLocking();
    });
    tick.start();
    ws().TBClick("sqladv");
    tick.stop();
    EXPECT_GT(ticks, 5) << "the window did not paint while the task ran";
    EXPECT_TRUE(lockedMeanwhile);
    EXPECT_FALSE(ws().isLocking());
    EXPECT_EQ(ws().txtAdv()->Text(), "done");
}

TEST_F(AdvisorScripted, OutputSwitchedOnBeforeStaysOn)
{
    AnswerReport({"r"});
    win.outputOn = true;
    ws().rtCM1()->SetText("select 1 from dual");
    ws().rtCM1()->SelectAll();
    ws().RunSQLAdvisor();
    EXPECT_TRUE(win.outputOn);
    EXPECT_EQ(ws().txtAdv()->Text(), "r");
    // The report block made the buffer unlimited: enabled again with the remembered size.
    EXPECT_EQ(win.outputCalls, QStringList({"on 1000000", "on"}));
}

TEST_F(AdvisorScripted, FailuresShowTheServerText)
{
    driver->OnError(SqlTuningAdvisor::DropBlock(), 13605, "The specified task or object does not exist");
    driver->OnError(SqlTuningAdvisor::CreateBlock(), 13780, "SQL statement does not exist.");
    ws().rtCM1()->SetText("select 1 from dual");
    ws().RunSQLAdvisor();
    EXPECT_TRUE(ws().txtAdv()->Text().startsWith("ORA-13780")) << ws().txtAdv()->Text();
    EXPECT_TRUE(dialogs.shown.isEmpty()) << "no message box: the pane says it";

    // A report that cannot be read: a message, an empty pane.
    AnswerReport({});
    driver->OnError(SqlTuningAdvisor::ReportBlock(), 6502, "PL/SQL: numeric or value error");
    ws().RunSQLAdvisor();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.Last().text.contains("ORA-06502")) << dialogs.Last().text;
    EXPECT_EQ(ws().txtAdv()->Text(), "");
}

TEST_F(AdvisorScripted, OldServerSendsNothing)
{
    sheet.reset();
    driver->SetBanner("Oracle9i Enterprise Edition Release 9.2.0.1.0 - Production", "9.2.0.1.0");
    db = session->OpenDatabase("SCRIPT", "SCOTT", "tiger");
    sheet = std::make_unique<Sheet>(session, db, bar.get(), &win);
    ws().rtCM1()->SetText("select 1 from dual");
    driver->ClearCalls();
    ws().TBClick("sqladv");
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.Last().text, "SQL Tuning Advisor only available after Oracle 10g");
    EXPECT_TRUE(driver->Statements().isEmpty());
}

using AdvisorDemo = DemoSheetTest;

TEST_F(AdvisorDemo, DemoInstanceHasNoTuningPackage)
{
    ws().rtCM1()->SetText("select * from employees");
    ws().RunSQLAdvisor();
    const QString pane = ws().txtAdv()->Text();
    EXPECT_TRUE(pane.startsWith("ORA-06550: line 4, column 11:")) << pane;
    EXPECT_TRUE(pane.contains("PLS-00201: identifier 'DBMS_SQLTUNE' must be declared")) << pane;
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

} // namespace
