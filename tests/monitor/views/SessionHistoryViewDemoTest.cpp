// The Session History view on DEMO's own samples, as a new user meets it: one DEMO session
// holds an EMPLOYEES row, a second waits for it two seconds, the first commits; in the
// monitor as SYSTEM the waiter ranks first, drills into the statement it waited in, and its row breaks
// down into the lock's class and event, its WAITING samples and the statement's details; Back
// returns to the sessions and a custom window ranks them again. The pictures are kept for a
// look by eye when TVK_SCREENSHOTS names a folder.
#include "../shell/MonitorFixture.h"

#include "common/ImageLists.h"
#include "controls/flexgrid/FlexGrid.h"
#include "monitor/bars/ucHMBar.h"
#include "monitor/views/QueryViews.h"
#include "monitor/views/frmTime.h"
#include "monitor/views/ucASH.h"
#include "monitor/views/ucASHGroup.h"
#include "monitor/views/ucASHTop.h"
#include "monitor/views/ucRT.h"
#include "monitor/views/ucSQLDetail.h"
#include "ora/OraSession.h"
#include "support/EventWait.h"
#include "support/PictureFolder.h"
#include "support/TabByKey.h"
#include "support/ora/DemoQueries.h"

#include <QDateEdit>
#include <QLabel>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabBar>
#include <QThread>

#include <future>

namespace {

const char* kWait = "UPDATE EMPLOYEES SET SALARY = SALARY WHERE EMP_ID = 104";

// "[hhh:mm:ss.cc]" as hundredths of a second; -1 for any other text.
qint64 Hundredths(const QString& text)
{
    const QRegularExpressionMatch m = QRegularExpression(R"(^\[(\d{3}):(\d{2}):(\d{2})\.(\d{2})\]$)").match(text);
    if (!m.hasMatch())
        return -1;
    return ((m.captured(1).toLongLong() * 60 + m.captured(2).toLongLong()) * 60 + m.captured(3).toLongLong()) * 100
           + m.captured(4).toLongLong();
}

int RowOf(FlexGrid* g, int col, const QString& text)
{
    for (int r = 1; r < g->Rows(); ++r)
        if (g->TextMatrix(r, col) == text)
            return r;
    return -1;
}

void SetTime(QDateEdit* date, QSpinBox* hr, QSpinBox* mi, QSpinBox* se, const QDateTime& t)
{
    date->setDate(t.date());
    hr->setValue(t.time().hour());
    mi->setValue(t.time().minute());
    se->setValue(t.time().second());
}

} // namespace

TEST(SessionHistoryViewOnDemo, AWaitRanksFirstDrillsToItsStatementAndBreaksDownByClassAndSample)
{
    ProgramFolder::Seed();
    ImageLists::Register();
    RecordingDialogs dialogs;
    auto holderSession = OraSession::Create();
    OraDatabasePtr holder = holderSession->OpenDatabase("DEMO", "demo/demo");
    // Both in a transaction, as the SQL windows run.
    auto waiterSession = OraSession::Create();
    OraDatabasePtr waiter = waiterSession->OpenDatabase("DEMO", "demo/demo");
    const QString sid = OwnSid(waiter);
    const OraDatabasePtr dba = Logon("system/manager");
    const QString serial = Rows(dba, "SELECT SERIAL# FROM V$SESSION WHERE SID = " + sid).value(0);
    holderSession->BeginTrans();
    waiterSession->BeginTrans();
    holder->ExecuteSQL("UPDATE EMPLOYEES SET SALARY = SALARY + 1 WHERE EMP_ID = 104");
    QString updateError;
    auto update = std::async(std::launch::async, [&] { return ErrorCode([&] { waiter->ExecuteSQL(kWait); }, &updateError); });
    const std::shared_ptr<void> stop(nullptr, [&](void*) {
        waiter->Cancel();
        holderSession->Rollback();
        if (update.valid())
            update.wait();
        waiterSession->Rollback();
    });
    // Two seconds from the moment the waiter is blocked, however late it started.
    ASSERT_TRUE(WaitFor([&] {
        return !Rows(dba, "SELECT 1 FROM V$SESSION WHERE BLOCKING_SESSION IS NOT NULL AND SID = " + sid).isEmpty();
    }, 10000));
    QThread::msleep(2300);
    holderSession->CommitTrans();
    ASSERT_EQ(update.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(update.get(), 0) << updateError.toStdString();
    // The wait's last sample, the one holding its time, in a second that has passed.
    ASSERT_TRUE(WaitFor([&] {
        return !Rows(dba, "SELECT 1 FROM V$ACTIVE_SESSION_HISTORY WHERE TIME_WAITED > 0 AND SESSION_ID = " + sid
                              + " AND SAMPLE_TIME < SYSDATE - 1/86400").isEmpty();
    }, 15000));

    frmPerfMain w;
    const QueryViews views = RegisterQueryViews(w);
    ASSERT_TRUE(w.Load(CommandLine({"SYSTEM", "DEMO"}, "manager\n")));
    w.resize(1500, 950);
    w.show();
    Pump(300);
    const int ashTab = TabByKey(w.TabStrip1, "ash");
    ASSERT_EQ(ashTab, 3);
    EXPECT_EQ(w.TabStrip1->tabText(ashTab), "Session History");
    w.TabClick(ashTab);
    Pump(100);
    ucASH* view = views.history;
    ASSERT_TRUE(view->isVisible());
    ucASHTop* top = view->ucASHTop1;
    ucASHGroup* pane = view->ucASHGroup1;
    FlexGrid* list = top->ucHMBar1->GetFlex();
    EXPECT_EQ(list->Rows(), 1) << "nothing loads before the user asks";

    // "Last 5 mins" leaves room for a slow start-up on a loaded machine.
    top->ChooseWindow("t300");
    EXPECT_EQ(top->Toolbar1->Button("refresh")->text(), "Last 5 mins");
    ASSERT_GT(list->Rows(), 1) << Shown(dialogs);
    EXPECT_EQ(list->TextMatrix(0, 1), "SID");
    EXPECT_EQ(list->TextMatrix(1, 1), sid);
    EXPECT_EQ(list->TextMatrix(1, 2), serial);
    EXPECT_EQ(list->TextMatrix(1, 3), "DEMO");
    EXPECT_GE(Hundredths(list->TextMatrix(1, 5)), 200) << list->TextMatrix(1, 5).toStdString();
    EXPECT_TRUE(QRegularExpression(R"(^Time: \d{4}/\d\d/\d\d \d\d:\d\d:\d\d - \d{4}/\d\d/\d\d \d\d:\d\d:\d\d$)")
                    .match(top->lbTime->text()).hasMatch())
        << top->lbTime->text().toStdString();
    EXPECT_EQ(top->lbNav->text(), " >> SESSION(All)");
    EXPECT_FALSE(top->Toolbar2->Button("backward")->isEnabled());

    // Drill from the waiter into its statements.
    list->setRow(1);
    top->DrillDown("sql");
    EXPECT_EQ(top->SelectedKey(), "sql");
    EXPECT_EQ(top->lbNav->text(), " >>SESSION(" + sid + "," + serial + ")  >> SQL(All)");
    // The waited statement first; a sample of its own SID query may follow with no time.
    ASSERT_GE(list->Rows(), 2) << Shown(dialogs);
    EXPECT_EQ(list->TextMatrix(1, 2), kWait);
    for (int r = 2; r < list->Rows(); ++r)
        EXPECT_EQ(Hundredths(list->TextMatrix(r, 4)), 0) << list->TextMatrix(r, 2).toStdString();
    EXPECT_TRUE(top->Toolbar2->Button("backward")->isEnabled());
    EXPECT_FALSE(top->Toolbar2->Button("forward")->isEnabled());
    const QString sqlId = list->TextMatrix(1, 1);

    // Its row: the lock's time by class and event, the statement's details tab.
    list->setRow(1);
    top->RowClick(1, 1);
    EXPECT_EQ(top->gSQLID, sqlId);
    ASSERT_EQ(pane->TabStrip1->count(), 3);
    EXPECT_EQ(pane->TabStrip1->tabText(2), "SQL Details");
    FlexGrid* byEvent = pane->ucHMBar2->GetFlex();
    const int lockRow = RowOf(byEvent, 0, "enq: TX - row lock contention");
    ASSERT_GT(lockRow, 0) << Shown(dialogs);
    const QString lockClass = byEvent->TextMatrix(lockRow, 1);
    EXPECT_FALSE(lockClass.isEmpty());
    EXPECT_GE(Hundredths(byEvent->TextMatrix(lockRow, 2)), 200);
    FlexGrid* byClass = pane->ucHMBar1->GetFlex();
    const int classRow = RowOf(byClass, 0, lockClass);
    ASSERT_GT(classRow, 0);
    EXPECT_EQ(byClass->TextMatrix(classRow, 1), byEvent->TextMatrix(lockRow, 2));
    PictureFolder::Shot(w, "halvane_history_summary.png");

    pane->SelectTab("detail");
    FlexGrid* samples = pane->ucHMBar3->GetFlex();
    ASSERT_GE(samples->Rows(), 3) << "two WAITING samples or more " << Shown(dialogs);
    EXPECT_EQ(samples->TextMatrix(0, 2), "STATE");
    EXPECT_EQ(samples->TextMatrix(0, 6), "SID");
    qint64 last = std::numeric_limits<qint64>::max();
    int waiting = 0;
    for (int r = 1; r < samples->Rows(); ++r) {
        EXPECT_EQ(samples->TextMatrix(r, 6), sid);
        EXPECT_LT(samples->TextMatrix(r, 0).toLongLong(), last) << "newest first";
        last = samples->TextMatrix(r, 0).toLongLong();
        if (samples->TextMatrix(r, 2) == "WAITING") {
            ++waiting;
            EXPECT_EQ(samples->TextMatrix(r, 3), "enq: TX - row lock contention");
            EXPECT_EQ(samples->TextMatrix(r, 16), "EMPLOYEES");
        }
    }
    EXPECT_GE(waiting, 2);
    Pump(100);
    PictureFolder::Shot(w, "halvane_history_detail.png");

    pane->SelectTab("sql");
    EXPECT_TRUE(pane->ucSQLDetail1->isVisible());
    EXPECT_EQ(pane->ucSQLDetail1->rtbSyntaxPF1->Text(), kWait);
    PictureFolder::Shot(w, "halvane_history_sql.png");

    // Back to the sessions, the detail emptied; Forward reaches the statements again.
    top->Navigate("backward");
    EXPECT_EQ(top->SelectedKey(), "session");
    EXPECT_EQ(top->Levels().level, 0);
    EXPECT_TRUE(top->Toolbar2->Button("forward")->isEnabled());
    EXPECT_EQ(top->lbNav->text(), " >> SESSION(All)");
    EXPECT_EQ(pane->ucHMBar3->GetFlex()->Rows(), 1);
    top->Navigate("forward");
    EXPECT_EQ(top->SelectedKey(), "sql");
    EXPECT_EQ(list->TextMatrix(1, 2), kWait);
    top->Navigate("backward");

    // A custom window from ten minutes ago to a minute on.
    frmTime* dialog = top->TimeDialog();
    const QDateTime now = QDateTime::currentDateTime();
    SetTime(dialog->dpStart, dialog->udHr, dialog->udMin, dialog->udSec, now.addSecs(-600));
    SetTime(dialog->dpEnd, dialog->udHr1, dialog->udMin1, dialog->udSec1, now.addSecs(60));
    QTimer::singleShot(0, dialog, [dialog] { dialog->OkClick(); });
    top->ChooseWindow("tCustom");
    EXPECT_EQ(top->Toolbar1->Button("refresh")->text(), "Custom");
    EXPECT_EQ(top->lbTime->text(), "Time: " + dialog->gStarttime + " - " + dialog->gEndTime);
    EXPECT_EQ(top->StartText(), now.addSecs(-600).toString("yyyy/MM/dd HH:mm:ss"));
    ASSERT_GT(list->Rows(), 1);
    EXPECT_EQ(list->TextMatrix(1, 1), sid);
    EXPECT_TRUE(dialogs.shown.isEmpty()) << Shown(dialogs);
    PictureFolder::Shot(w, "halvane_history_sessions.png");
}
