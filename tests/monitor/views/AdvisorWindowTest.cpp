// The monitor's SQL Tuning Advisor window on the scripted driver: the blocks it sends
// through the query runner, the sql id lookup, a statement no longer cached, Save As with the
// sql id proposed, a failed write, Save disabled after saving, and Copy.
#include "QueryViewsFixture.h"

#include "common/SqlTuningAdvisor.h"
#include "monitor/views/frmSQLAdv.h"
#include "monitor/views/ucRT.h"
#include "controls/shared/KeyedToolbar.h"
#include "platform/Twips.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

using V = QVector<QVector<OraValue>>;

class MonitorAdvisor : public ScriptedQueryViews {
protected:
    void AnswerRun(const QStringList& pieces)
    {
        driver->OnQuery(SqlTuningAdvisor::SqlIdLookup(), QStringList{"SQL_ID"}, V{{"7ks9xq0z2a1bc"}});
        driver->OnExecute(SqlTuningAdvisor::DropBlock());
        driver->OnExecute(SqlTuningAdvisor::CreateForSqlIdBlock()).outputs["RTN"] = OraValue(QString("TASK_9"));
        driver->OnExecute(SqlTuningAdvisor::ExecuteBlock());
        driver->OnExecute(SqlTuningAdvisor::ReportBlock());
        driver->OnExecute("BEGIN DBMS_OUTPUT.ENABLE( buffer_size=>1000000 );  END; ");
        driver->OnExecute("BEGIN DBMS_OUTPUT.DISABLE();  END; ");
        driver->ThenLines(SqlTuningAdvisor::GetLineBlock(), pieces);
    }
    std::unique_ptr<halvane::frmSQLAdv> Window() { return std::make_unique<halvane::frmSQLAdv>(w->RunSQL()); }
};

TEST_F(MonitorAdvisor, AnAddressIsLookedUpAndTheReportReadWhole)
{
    ASSERT_TRUE(StartViews());
    AnswerRun({QString(100, 'x'), "\nend of report"});
    auto adv = Window();
    adv->GetAdv("00000000ABCD0001", "");
    const QStringList sent = driver->Statements();
    ASSERT_GE(sent.size(), 6) << sent.join("\n").toStdString();
    EXPECT_EQ(sent.mid(0, 4), QStringList({SqlTuningAdvisor::SqlIdLookup(), SqlTuningAdvisor::DropBlock(),
                                           SqlTuningAdvisor::CreateForSqlIdBlock(), SqlTuningAdvisor::ExecuteBlock()}));
    EXPECT_EQ(CallsOf(SqlTuningAdvisor::SqlIdLookup()).value(0).Bound("sadd").ToString(), "00000000ABCD0001");
    EXPECT_EQ(CallsOf(SqlTuningAdvisor::CreateForSqlIdBlock()).value(0).Bound("sql_id").ToString(), "7ks9xq0z2a1bc");
    // The task is the session's own, so two monitors of one user never drop each other's.
    EXPECT_TRUE(SqlTuningAdvisor::DropBlock().contains("SYS_CONTEXT('USERENV', 'SID')"));
    EXPECT_EQ(sent.last(), "BEGIN DBMS_OUTPUT.DISABLE();  END; ");
    EXPECT_EQ(adv->txtAdv()->Text(), QString(100, 'x') + "\r\nend of report");
    EXPECT_EQ(adv->SqlId(), "7ks9xq0z2a1bc");
    EXPECT_TRUE(adv->SaveEnabled());
    EXPECT_TRUE(dialogs.shown.isEmpty()) << Shown(dialogs);

    // An sql id given: no lookup.
    AnswerRun({"second"});
    driver->ClearCalls();
    adv->GetAdv("IGNORED", "55aa55aa55aa5");
    EXPECT_FALSE(driver->Statements().contains(SqlTuningAdvisor::SqlIdLookup()));
    EXPECT_EQ(CallsOf(SqlTuningAdvisor::CreateForSqlIdBlock()).value(0).Bound("sql_id").ToString(), "55aa55aa55aa5");
}

TEST_F(MonitorAdvisor, NothingToAdviseAndAStatementNoLongerCached)
{
    ASSERT_TRUE(StartViews());
    auto adv = Window();
    adv->txtAdv()->SetText("old report");
    adv->GetAdv("", "");
    EXPECT_EQ(adv->txtAdv()->Text(), "");
    EXPECT_TRUE(driver->Statements().isEmpty());
    driver->OnQuery(SqlTuningAdvisor::SqlIdLookup(), QStringList{"SQL_ID"}, V{});
    adv->GetAdv("00000000ABCD0009", "");
    EXPECT_EQ(adv->txtAdv()->Text(), halvane::frmSQLAdv::NoStatementText("00000000ABCD0009"));
    EXPECT_FALSE(driver->Statements().contains(SqlTuningAdvisor::DropBlock()));
}

TEST_F(MonitorAdvisor, TheServersErrorIsTheReport)
{
    ASSERT_TRUE(StartViews());
    AnswerRun({});
    driver->OnError(SqlTuningAdvisor::CreateForSqlIdBlock(), 6550,
                    "line 1, column 32:\nPLS-00201: identifier 'DBMS_SQLTUNE' must be declared");
    auto adv = Window();
    adv->GetAdv("00000000ABCD0001", "");
    EXPECT_TRUE(adv->txtAdv()->Text().startsWith("ORA-06550")) << adv->txtAdv()->Text().toStdString();
    EXPECT_FALSE(driver->Statements().contains(SqlTuningAdvisor::ExecuteBlock()));
    EXPECT_TRUE(dialogs.shown.isEmpty()) << Shown(dialogs);
}

TEST_F(MonitorAdvisor, AFailedReportReadIsToldInABoxWithAnEmptyReport)
{
    struct Case {
        const char* failing;
        QString sql;
    };
    const QVector<Case> cases = {{"report block", SqlTuningAdvisor::ReportBlock()},
                                 {"GET_LINE", SqlTuningAdvisor::GetLineBlock()}};
    ASSERT_TRUE(StartViews());
    auto adv = Window();
    for (const Case& c : cases) {
        AnswerRun({"part of a report"});
        driver->OnError(c.sql, 4068, "existing state of packages has been discarded");
        adv->txtAdv()->SetText("old report");
        dialogs.shown.clear();
        adv->GetAdv("00000000ABCD0001", "");
        ASSERT_EQ(dialogs.shown.size(), 1) << c.failing;
        EXPECT_EQ(dialogs.shown[0].kind, "msgbox") << c.failing;
        EXPECT_TRUE(dialogs.shown[0].text.contains("ORA-04068")) << c.failing << ": " << dialogs.shown[0].text.toStdString();
        EXPECT_EQ(adv->txtAdv()->Text(), "") << c.failing;
    }
}

TEST_F(MonitorAdvisor, SaveAsProposesTheSqlIdAndAFailedWriteIsTold)
{
    ASSERT_TRUE(StartViews());
    AnswerRun({"the report"});
    auto adv = Window();
    adv->GetAdv("00000000ABCD0001", "");
    QTemporaryDir dir;

    // Cancel says nothing and changes nothing.
    dialogs.Answer(QString());
    adv->ToolbarClick("save");
    ASSERT_EQ(dialogs.shown.size(), 1) << Shown(dialogs);
    EXPECT_EQ(dialogs.shown[0].kind, "save");
    EXPECT_TRUE(adv->SaveEnabled());
    EXPECT_TRUE(adv->FileName().isEmpty());
    dialogs.shown.clear();

    // A folder that is not there: the write fails, and says so.
    dialogs.Answer(dir.filePath("missing/advice.txt"));
    adv->ToolbarClick("save");
    ASSERT_GE(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.shown[0].kind, "save");
    EXPECT_EQ(dialogs.shown[0].title, "Save As");
    EXPECT_EQ(dialogs.shown[0].text, "7ks9xq0z2a1bc.txt");
    EXPECT_EQ(dialogs.shown[0].filter, "TEXT (*.TXT)|*.TXT|ALL (*.*)|*.*");
    EXPECT_EQ(dialogs.shown[1].kind, "msgbox");
    EXPECT_FALSE(dialogs.shown[1].text.isEmpty());
    EXPECT_TRUE(adv->SaveEnabled());
    EXPECT_TRUE(adv->FileName().isEmpty());

    const QString file = dir.filePath("advice.txt");
    dialogs.shown.clear();
    dialogs.Answer(file);
    adv->ToolbarClick("save");
    EXPECT_EQ(adv->FileName(), file);
    EXPECT_FALSE(adv->SaveEnabled());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "the report");
    // Typing does not make it savable again; Save As proposes the file and asks to overwrite.
    adv->txtAdv()->SetText("edited");
    EXPECT_FALSE(adv->SaveEnabled());
    dialogs.shown.clear();
    dialogs.Answer(file);
    dialogs.Answer(int(Mb::No));
    adv->ToolbarClick("saveas");
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.shown[0].text, file);
    EXPECT_EQ(dialogs.shown[1].text, "Overwrite " + file + " ?");
}

TEST_F(MonitorAdvisor, TheOneWindowClosesAndGoesWithTheMainWindow)
{
    ASSERT_TRUE(StartViews());
    QPointer<halvane::frmSQLAdv> adv = halvane::frmSQLAdv::Get(w->RunSQL());
    EXPECT_EQ(halvane::frmSQLAdv::Get(w->RunSQL()), adv.data()) << "one window, reused";
    adv->show();
    ASSERT_TRUE(adv->isWindow());
    w->show();
    w->close();
    EXPECT_FALSE(adv->isVisible());
    w.reset();
    EXPECT_TRUE(adv.isNull());
}

TEST_F(MonitorAdvisor, TheReportFillsTheWindowBelowTheToolbar)
{
    ASSERT_TRUE(StartViews());
    auto adv = Window();
    for (const QSize size : {QSize(700, 500), QSize(420, 260)}) {
        adv->resize(size);
        adv->show();
        QApplication::processEvents();
        const QRect bar = adv->Toolbar1()->geometry();
        EXPECT_EQ(bar.topLeft(), QPoint(0, 0));
        EXPECT_EQ(adv->txtAdv()->geometry(),
                  QRect(0, bar.height() + Twips::ToPixelsY(20), adv->width(), adv->height() - bar.height() - Twips::ToPixelsY(20)))
            << size.width() << "x" << size.height();
    }
}

TEST_F(MonitorAdvisor, CopyTakesTheSelectionOrTheWholeReport)
{
    ASSERT_TRUE(StartViews());
    auto adv = Window();
    adv->txtAdv()->SetText("GENERAL INFORMATION SECTION");
    adv->ToolbarClick("copy");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "GENERAL INFORMATION SECTION");
    adv->txtAdv()->SetSelStart(8);
    adv->txtAdv()->SetSelLength(11);
    adv->ToolbarClick("copy");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "INFORMATION");
}

} // namespace
