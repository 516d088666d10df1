// The SQL Tuning Advisor for a cached statement: the statements it sends, the tab's
// refusals, the window's Save, Save As, overwrite question and failed write, and its close
// during a run.
#include "common/SqlTuningAdvisor.h"
#include "controls/editor/rtCM.h"
#include "dba/topsql/TuningStandIn.h"
#include "dba/topsql/frmSQLAdv.h"
#include "dba/topsql/ucSQLAdv.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraField.h"
#include "ora/OraFields.h"
#include "ora/OraParameters.h"
#include "ora/OraSession.h"
#include "ora/core/OraTypes.h"
#include "platform/SessionQueue.h"
#include "platform/WorkerThread.h"
#include "support/EventWait.h"
#include "support/RecordingDialogs.h"
#include "support/ora/DemoQueries.h"
#include "support/ora/ScriptedFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class CachedAdvisor : public ScriptedFixture {
protected:
    void SetUp() override
    {
        ScriptedFixture::SetUp();
        driver->OnQuery(SqlTuningAdvisor::SqlIdLookup(), QStringList{"SQL_ID"}, {{OraValue(QString("7ks9xq0z2a1bc"))}});
    }
    void AnswerRun(const QStringList& pieces)
    {
        driver->OnExecute(SqlTuningAdvisor::DropBlock());
        driver->OnExecute(SqlTuningAdvisor::CreateForSqlIdBlock()).outputs["RTN"] = OraValue(QString("TASK_9"));
        driver->OnExecute(SqlTuningAdvisor::ExecuteBlock());
        driver->OnExecute(SqlTuningAdvisor::ReportBlock());
        driver->OnExecute("BEGIN DBMS_OUTPUT.ENABLE( buffer_size=>1000000 );  END; ");
        driver->OnExecute("BEGIN DBMS_OUTPUT.ENABLE( buffer_size=>10000000 );  END; ");
        driver->OnExecute("BEGIN DBMS_OUTPUT.DISABLE();  END; ");
        const QString get = SqlTuningAdvisor::GetLineBlock();
        driver->ThenLines(get, pieces);
    }
    RecordingDialogs dialogs;
};

TEST_F(CachedAdvisor, TheWindowLooksUpTheSqlIdAndReadsTheReportWhole)
{
    AnswerRun({QString(100, 'x'), "\nend of report"});
    // The second run's report is there before either run starts: the worker may reach it
    // before this thread would otherwise have given it.
    driver->ThenLines(SqlTuningAdvisor::GetLineBlock(), {QString(100, 'x'), "\nend of report"});
    frmSQLAdv w;
    w.oraDatabase = db;
    driver->ClearCalls();
    ASSERT_TRUE(w.GetAdv("00000000ABCD0001", ""));
    EXPECT_EQ(w.StatusText()->text(), "Running the advisor for 00000000ABCD0001 ...");
    // One run at a time: the next statement waits its turn, and the status says so.
    EXPECT_TRUE(w.GetAdv("00000000ABCD0002", ""));
    EXPECT_EQ(w.StatusText()->text(), "Next: 00000000ABCD0002, when the run for 00000000ABCD0001 ends.");
    EXPECT_EQ(w.StatusText()->toolTip(), "The advisor still runs for 00000000ABCD0001.");
    // The run, then the one asked for meanwhile, with its own report; neither binds anything
    // on the database. A close then lets go of it (a close during a run: AdvisorOnDemo).
    w.WaitForRun();
    EXPECT_TRUE(w.StatusText()->text().isEmpty());
    w.close();
    EXPECT_FALSE(w.oraDatabase);
    EXPECT_EQ(db->Parameters().Count(), 0);
    const QStringList sent = driver->Statements();
    ASSERT_GE(sent.size(), 6) << sent.join("\n").toStdString();
    EXPECT_EQ(sent.mid(0, 4), QStringList({SqlTuningAdvisor::SqlIdLookup(), SqlTuningAdvisor::DropBlock(),
                                           SqlTuningAdvisor::CreateForSqlIdBlock(), SqlTuningAdvisor::ExecuteBlock()}));
    EXPECT_EQ(SqlTuningAdvisor::CreateForSqlIdBlock(),
              "declare rtn varchar2(20); begin  :rtn :=  dbms_sqltune.create_tuning_task(sql_id=>:sql_id,"
              " task_name=>'Trelvic_Adv_Task_' || SYS_CONTEXT('USERENV', 'SID')); end;");
    EXPECT_EQ(SqlTuningAdvisor::ExecuteBlock(), "begin  dbms_sqltune.execute_tuning_task(:rtn); end;");
    const auto calls = driver->Calls();
    QStringList looked;
    for (const auto& c : calls) {
        if (c.sql == SqlTuningAdvisor::SqlIdLookup())
            looked << c.Bound("sadd").ToString();
        if (c.sql == SqlTuningAdvisor::CreateForSqlIdBlock())
            EXPECT_EQ(c.Bound("sql_id").ToString(), "7ks9xq0z2a1bc");
    }
    EXPECT_EQ(looked, QStringList({"00000000ABCD0001", "00000000ABCD0002"}));
    EXPECT_EQ(sent.last(), "BEGIN DBMS_OUTPUT.DISABLE();  END; ");
    EXPECT_EQ(w.txtAdv()->Text(), QString(100, 'x') + "\r\nend of report");
    EXPECT_EQ(w.SqlId(), "7ks9xq0z2a1bc");
    EXPECT_TRUE(w.SaveEnabled());
}

TEST_F(CachedAdvisor, TheTabsReportEndsWithALineBreak)
{
    AnswerRun({QString(100, 'x'), "\nend of report"});
    ucSQLAdv tab;
    tab.oraDatabase = db;
    ASSERT_TRUE(tab.GetAdv("00000000ABCD0001"));
    while (tab.IsRunning())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(tab.txtAdv()->Text(), QString(100, 'x') + "\r\nend of report\r\n");
    // The tab leaves server output on, with its own buffer, before and after the report.
    const QString on = "BEGIN DBMS_OUTPUT.ENABLE( buffer_size=>10000000 );  END; ";
    const QStringList sent = driver->Statements();
    EXPECT_FALSE(sent.contains("BEGIN DBMS_OUTPUT.DISABLE();  END; "));
    ASSERT_GE(sent.size(), 2);
    EXPECT_EQ(sent.last(), on);
    EXPECT_EQ(sent[sent.indexOf(SqlTuningAdvisor::ReportBlock()) - 1], on);
}

TEST_F(CachedAdvisor, AFailedCreateShowsTheServersText)
{
    AnswerRun({});
    driver->OnError(SqlTuningAdvisor::CreateForSqlIdBlock(), 13780, "SQL statement does not exist.");
    frmSQLAdv w;
    w.oraDatabase = db;
    ASSERT_TRUE(w.GetAdv("00000000ABCD0001", ""));
    w.WaitForRun();
    EXPECT_TRUE(w.txtAdv()->Text().startsWith("ORA-13780")) << w.txtAdv()->Text().toStdString();
    EXPECT_FALSE(driver->Statements().contains(SqlTuningAdvisor::ExecuteBlock()));
}

TEST_F(CachedAdvisor, TheTabRefusesOldServersAndAddressesOfNoStatement)
{
    ucSQLAdv tab;
    tab.oraDatabase = db;
    driver->ClearCalls();
    for (const char* none : {"00000000", "0000000000000000"}) {
        ASSERT_TRUE(tab.GetAdv(none));
        EXPECT_EQ(tab.txtAdv()->Text(), "");
    }
    EXPECT_FALSE(driver->Statements().contains(SqlTuningAdvisor::DropBlock()));
    driver->SetBanner("Oracle9i Enterprise Edition Release 9.2.0.1.0 - Production", "9.2.0.1.0");
    ucSQLAdv old;
    old.oraDatabase = Open();
    driver->ClearCalls();
    ASSERT_TRUE(old.GetAdv("00000000ABCD0001"));
    EXPECT_EQ(old.txtAdv()->Text(), "--- Database Server must be 10g or higher version. ---");
    EXPECT_FALSE(driver->Statements().contains(SqlTuningAdvisor::DropBlock()));
}

TEST_F(CachedAdvisor, SaveAsProposesTheSqlIdAsksBeforeOverwritingAndReportsAFailedWrite)
{
    AnswerRun({"the report"});
    QTemporaryDir dir;
    frmSQLAdv w;
    w.oraDatabase = db;
    ASSERT_TRUE(w.GetAdv("00000000ABCD0001", ""));
    w.WaitForRun();

    const QString file = dir.filePath("advice.txt");
    dialogs.Answer(file);
    w.ToolbarClick("save"); // no file yet: Save As
    ASSERT_FALSE(dialogs.shown.isEmpty());
    EXPECT_EQ(dialogs.Last().kind, "save");
    EXPECT_EQ(dialogs.Last().title, "Save As");
    EXPECT_EQ(dialogs.Last().text, "7ks9xq0z2a1bc.txt");
    EXPECT_EQ(dialogs.Last().filter, "TEXT (*.TXT)|*.TXT|ALL (*.*)|*.*");
    EXPECT_EQ(w.FileName(), file);
    EXPECT_FALSE(w.SaveEnabled());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("the report"));
    f.close();
    w.txtAdv()->SetText("changed");
    EXPECT_TRUE(w.SaveEnabled());

    // Onto an existing file: No writes nothing.
    const QString other = dir.filePath("other.txt");
    QFile o(other);
    ASSERT_TRUE(o.open(QIODevice::WriteOnly));
    o.write("keep");
    o.close();
    dialogs.Answer(other);
    dialogs.Answer(int(Mb::No));
    w.ToolbarClick("saveas");
    EXPECT_EQ(dialogs.Last().text, "Overwrite " + other + " ?");
    ASSERT_TRUE(o.open(QIODevice::ReadOnly));
    EXPECT_EQ(o.readAll(), "keep");
    o.close();
    EXPECT_EQ(w.FileName(), file);

    // A write that fails says why and keeps the file name and the Save button.
    const int before = dialogs.shown.size();
    dialogs.Answer(dir.filePath("missing/sub/advice.txt"));
    w.ToolbarClick("saveas");
    ASSERT_EQ(dialogs.shown.size(), before + 2);
    EXPECT_EQ(dialogs.Last().kind, "msgbox");
    EXPECT_FALSE(dialogs.Last().text.isEmpty());
    EXPECT_EQ(w.FileName(), file);
    EXPECT_TRUE(w.SaveEnabled());

    // Cancel stays silent.
    dialogs.Answer(QString());
    w.ToolbarClick("saveas");
    EXPECT_EQ(dialogs.shown.size(), before + 3);
}

} // namespace

TEST(AdvisorOnDemo, ClosingTheWindowLeavesTheBindsOfTheOtherPanelsOfItsDatabase)
{
    OraSessionPtr session = OraSession::Create();
    OraDatabasePtr db = session->OpenDatabase("DEMO", "demo/demo");
    // Another panel of the same database has bound its value and is about to run its query.
    db->Parameters().Add("panel_sid", OraValue(17), OraParamDir::Input, OraType::Number);
    frmSQLAdv w;
    w.oraDatabase = db;
    w.show();
    w.close();
    EXPECT_FALSE(w.oraDatabase);
    OraDynasetPtr rows;
    ASSERT_NO_THROW(rows = db->CreateDynaset("SELECT :panel_sid FROM DUAL", OraDyn::ReadOnly)) << db->LastServerErrText().toStdString();
    ASSERT_FALSE(rows->IsEOF());
    EXPECT_EQ(rows->Fields()[0].Value().ToInvariantString(), "17");
}

// The window closed while the advisor runs: the run is broken off at once, its report never
// comes, and the session is free for the panels that opened the window.
TEST(AdvisorOnDemo, ClosingTheWindowDuringARunBreaksItOff)
{
    RecordingDialogs dialogs;
    OraSessionPtr session = OraSession::Create();
    OraDatabasePtr db = session->OpenDatabase("DEMO", "demo/demo");
    TuningStandIn tuning(db);
    const QString sid = Rows(db, "SELECT SYS_CONTEXT('USERENV', 'SID') FROM DUAL").value(0);
    auto system = Logon("system/manager"); // a session of its own, free while the run holds the other

    frmSQLAdv w;
    w.oraDatabase = db;
    w.show();
    ASSERT_TRUE(w.GetAdv(QString(), "7ks9xq0z2a1bc"));
    EXPECT_TRUE(w.IsRunning());
    // closed once the instance shows the task at work
    // Seen once is enough: between the task's statements the session is briefly inactive, and
    // the close breaks whichever of them runs.
    bool active = false;
    WaitFor([&] {
        return active = active || Rows(system, "SELECT COUNT(*) FROM V$SESSION WHERE STATUS = 'ACTIVE' AND SID = " + sid) == QStringList{"1"};
    }, 120000);
    ASSERT_TRUE(active) << "the run never started";
    Pump(100);
    w.close();
    EXPECT_FALSE(w.IsRunning());
    EXPECT_FALSE(w.oraDatabase);
    QTimer stuck; // only when the run was not broken: the test must end all the same
    stuck.setSingleShot(true);
    bool broken = true;
    QObject::connect(&stuck, &QTimer::timeout, [&] {
        broken = false;
        db->Cancel();
    });
    stuck.start(60000);
    EXPECT_TRUE(WaitFor([&] { return w.Worker()->Queue().IsIdle(); }, 120000));
    EXPECT_TRUE(broken) << "the run went on after the close";
    Pump(100);
    EXPECT_EQ(w.txtAdv()->Text(), "") << "the report of a run broken off by the close";
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.value(0).text.toStdString();
    EXPECT_EQ(Rows(db, "SELECT 'x' FROM DUAL"), QStringList{"x"});
}
