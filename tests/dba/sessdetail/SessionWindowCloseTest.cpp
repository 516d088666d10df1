// The session window with its detail frame on the demo instance, closed while the list's
// refresh waits behind the details' sample, both waiting for the session another call holds:
// the window goes at once, and what both asked for ends without it.
#include "common/ImageLists.h"
#include "common/modEventClass.h"
#include "controls/treegrid/ucMyGrid3.h"
#include "dba/sessdetail/ucSessionDetailFrame.h"
#include "dba/sessions/SessionDetailPanel.h"
#include "dba/sessions/frmViewSess.h"
#include "dba/sessions/ucSessionList.h"
#include "ora/OraCallMutex.h"
#include "ora/OraSession.h"
#include "platform/OutlivingThreads.h"
#include "platform/ProgramFolder.h"
#include "support/EventWait.h"
#include "support/RecordingDialogs.h"
#include "support/ora/DemoQueries.h"
#include "support/ora/FreedSession.h"
#include "support/ora/HeldSession.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

// The holder of the shared test support, not the frame tests' own of that name.
using SessionCallHolder = ::HeldSession;

TEST(SessionWindowClose, ClosedWhileItsRefreshWaitsBehindTheDetailsSampleItGoesAtOnce)
{
    ImageLists::Register();
    ProgramFolder::Seed();
    LoadEventClasses();
    RecordingDialogs dialogs;
    ucSessionDetailFrame::Register();
    const std::shared_ptr<void> unregister(nullptr, [](void*) { SessionDetailPanel::Register(nullptr); });
    OraDatabasePtr db = Logon("system/manager");
    auto* w = new frmViewSess;
    w->username = "SYSTEM";
    w->servername = "DEMO";
    w->password = "manager";
    w->oraSession = db->Session();
    w->oraDatabase = db;
    w->resize(1200, 800);
    w->Show();
    w->ToolbarClick("Refresh");
    w->List()->WaitUntilIdle();
    auto* details = w->DetailArea()->findChild<ucSessionDetailFrame*>();
    ASSERT_NE(details, nullptr);
    // The user clicks the window's own session.
    const QString sid = OwnSid(db);
    int row = 0;
    for (int r = 1; r <= w->List()->Grid()->rows(); ++r)
        if (w->List()->Grid()->TextMatrix(r, 1) == sid)
            row = r;
    ASSERT_GT(row, 0);
    w->List()->Grid()->SetRow(row);
    w->List()->Grid()->NotifyMouseUp(1, 0, 10, 10);
    ASSERT_TRUE(WaitFor([&] { return details->LastSID() > 0 && !details->IsBusy(); }, 30000));

    auto held = std::make_unique<SessionCallHolder>(db->Session());
    w->ToolbarClick("RefreshDetails");
    ASSERT_TRUE(WaitFor([&] { return db->Session()->CallMutex().Waiting() > 0; }, 10000));
    w->ToolbarClick("Refresh");
    ASSERT_TRUE(WaitFor([&] { return db->Session()->CallMutex().Waiting() > 1; }, 10000));
    QObject timers; // only for a close that waits: the test must end all the same
    QTimer::singleShot(5000, &timers, [&held] { held->Release(); });
    QPointer<frmViewSess> alive(w);
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(w->close());
    if (alive)
        delete w;
    EXPECT_LT(t.elapsed(), 4000) << "the window waited for the list or the details";
    EXPECT_GT(db->Session()->CallMutex().Waiting(), 0) << "the window waited for the list or the details";
    held->Release();
    EXPECT_TRUE(FreedWithin(db, 60000)) << "a statement went on after the window went";
    held.reset();
    Pump(50);
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();
    EXPECT_TRUE(OutlivingThreads::WaitForAll(std::chrono::seconds(30)));
    // Nothing holds the session any more: one that lived on would end in the next test's instance.
    const std::weak_ptr<OraSession> session = db->Session();
    db.reset();
    EXPECT_TRUE(WaitFor([&] { return session.expired(); }, 30000));
}
