// The Current Session view on DEMO, as a new user meets it: as DEMO one session updates an
// EMPLOYEES row without committing and a second waits for the same row; in the monitor as
// SYSTEM, Sessions(Time) shows the second LOCKED, and a click on it shows its wait, its
// statistics and its statement. The pictures are kept for a look by eye when TVK_SCREENSHOTS
// names a folder.
#include "../shell/MonitorFixture.h"

#include "common/ImageLists.h"
#include "controls/flexgrid/FlexGrid.h"
#include "monitor/bars/ucHMBar.h"
#include "monitor/views/QueryViews.h"
#include "monitor/views/ucRT.h"
#include "monitor/views/ucSessGeneral.h"
#include "monitor/views/ucSessPerf.h"
#include "ora/OraSession.h"
#include "support/TabByKey.h"
#include "support/EventWait.h"
#include "support/PictureFolder.h"
#include "support/ora/DemoQueries.h"

#include <QTabBar>

#include <future>

TEST(SessionViewOnDemo, ASessionWaitingForARowShowsLockedWithItsWaitAndStatement)
{
    ProgramFolder::Seed();
    ImageLists::Register();
    RecordingDialogs dialogs;
    auto holderSession = OraSession::Create();
    OraDatabasePtr holder = holderSession->OpenDatabase("DEMO", "demo/demo");
    holderSession->BeginTrans();
    holder->ExecuteSQL("UPDATE EMPLOYEES SET SALARY = SALARY + 1 WHERE EMP_ID = 104");
    OraDatabasePtr waiter = Logon("demo/demo");
    const QString sid = OwnSid(waiter);
    auto update = std::async(std::launch::async, [&] {
        return ErrorCode([&] { waiter->ExecuteSQL("UPDATE EMPLOYEES SET SALARY = SALARY WHERE EMP_ID = 104"); });
    });
    const std::shared_ptr<void> stop(nullptr, [&](void*) {
        holderSession->Rollback();
        update.wait();
    });
    const OraDatabasePtr dba = Logon("system/manager");
    ASSERT_TRUE(WaitFor([&] { return !Rows(dba, "SELECT SID FROM V$SESSION WHERE LOCKWAIT IS NOT NULL").isEmpty(); }, 10000));

    frmPerfMain w;
    const QueryViews views = RegisterQueryViews(w);
    ASSERT_TRUE(w.Load(CommandLine({"SYSTEM", "DEMO"}, "manager\n")));
    w.resize(1500, 950);
    w.show();
    Pump(300);
    w.TabClick(TabByKey(w.TabStrip1, "session"));
    ucSessPerf* view = views.sessions;
    view->ButtonClick("Refresh");
    Pump(200);
    FlexGrid* g = view->ucHMBar1->GetFlex();
    int row = -1;
    for (int r = 1; r < g->Rows(); ++r)
        if (g->TextMatrix(r, 1) == sid)
            row = r;
    ASSERT_GT(row, 0) << Shown(dialogs);
    EXPECT_EQ(g->TextMatrix(row, 7), "LOCKED");
    EXPECT_EQ(g->RowData(row), 2);
    EXPECT_EQ(view->lbStatus[2]->text(), "1");
    view->ListClick(row, 1);
    Pump(300);
    ucSessGeneral* pane = view->ucSessGeneral1;
    EXPECT_EQ(pane->msfD->TextMatrix(1, 1), sid);
    EXPECT_EQ(pane->msfD->TextMatrix(8, 1), "LOCKED");
    EXPECT_EQ(pane->msfD->TextMatrix(11, 1), "enq: TX - row lock contention");
    EXPECT_EQ(pane->rtbSyntaxPF1->Text(), "UPDATE EMPLOYEES SET SALARY = SALARY WHERE EMP_ID = 104");
    EXPECT_GT(pane->msfS->Rows(), 1);
    EXPECT_TRUE(dialogs.shown.isEmpty()) << Shown(dialogs);
    PictureFolder::Shot(w, "halvane_sessions_time.png");
    view->ButtonClick("RefreshSID");
    Pump(200);
    PictureFolder::Shot(w, "halvane_sessions_sid.png");
}
