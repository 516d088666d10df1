// The monitor as a new user meets its refresh, on DEMO as SYSTEM: a rate chosen, refreshes
// every second (a clock that runs ten times as fast), one sample slowed as on a busy server,
// the refresh button pressed during it, then Manual chosen to stop. The pictures are kept for
// a look by eye when TVK_SCREENSHOTS names a folder.
#include "controls/shared/KeyedToolbar.h"
#include "monitor/dashboard/DashboardView.h"
#include "monitor/shell/MonitorGlobals.h"
#include "monitor/shell/frmPerfMain.h"
#include "platform/ProgramFolder.h"
#include "support/EventWait.h"
#include "support/PictureFolder.h"
#include "support/RecordingDialogs.h"
#include "support/companion/CompanionStartUp.h"
#include "support/ora/HeldSession.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

TEST(RefreshTries, EverySecondThenThePressesOfASlowSampleThenManual)
{
    ProgramFolder::Seed();
    RecordingDialogs dialogs;
    frmPerfMain w;
    RegisterDashboard(w);
    ASSERT_TRUE(w.Load(CommandLine({"SYSTEM", "DEMO"}, "manager\n")));
    // Ten in the morning: the schedule skips the tick that crosses midnight.
    const QDateTime start(QDate::currentDate(), QTime(10, 0));
    QElapsedTimer real;
    real.start();
    w.SetClock([&] { return start.addMSecs(real.elapsed() * 10); });
    w.Timer1->setInterval(1000);
    w.resize(1300, 900);
    w.show();
    Pump(300);

    // The stamps of the refreshes, as the user reads them under the toolbar.
    QSet<QString> stamps;
    QTimer read;
    QObject::connect(&read, &QTimer::timeout, [&] {
        if (w.lbTime->text().startsWith("Last Refresh : "))
            stamps.insert(w.lbTime->text());
    });
    read.start(20);
    w.Toolbar1->ChooseMenuItem("refresh", "10sec");
    EXPECT_EQ(w.Toolbar1->Button("refresh")->text(), "10 Seconds");
    EXPECT_TRUE(WaitFor([&] { return stamps.size() >= 2; }, 30000)) << stamps.size();
    PictureFolder::Shot(w, "halvane_refresh_1_every_second.png");

    // The next sample waits for the server, as behind a slow statement; the user presses the
    // refresh button meanwhile and keeps working with the window.
    bool during = false, greyed = false, live = false, menu = false;
    int before = 0;
    std::unique_ptr<HeldSession> slow = std::make_unique<HeldSession>(gPerfSession);
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (!gRefreshing || during)
            return;
        during = true;
        before = int(stamps.size());
        greyed = !w.Toolbar1->isEnabled();
        QTest::mouseClick(w.Toolbar1->Button("refresh"), Qt::LeftButton);
        menu = QApplication::activePopupWidget() != nullptr;
        QTimer::singleShot(300, [&] {
            live = true; // the window's events go on during the sample
            PictureFolder::Shot(w, "halvane_refresh_2_during_a_slow_sample.png");
            slow->Release();
        });
    });
    look.start(5);
    EXPECT_TRUE(WaitFor([&] { return during && !gRefreshing; }, 20000));
    look.stop();
    slow.reset();
    EXPECT_TRUE(greyed) << "the controls are greyed for the length of a refresh";
    EXPECT_FALSE(menu) << "the greyed button opened its menu";
    EXPECT_TRUE(live);
    EXPECT_TRUE(WaitFor([&] { return int(stamps.size()) > before; }, 5000)) << "the slow sample was stamped";
    EXPECT_TRUE(w.Toolbar1->isEnabled());

    // Manual stops the refreshes.
    w.Toolbar1->ChooseMenuItem("refresh", "manual");
    EXPECT_EQ(w.Toolbar1->Button("refresh")->text(), "Manual");
    Pump(200);
    const int stopped = int(stamps.size());
    Pump(1500);
    EXPECT_EQ(int(stamps.size()), stopped) << "a refresh after Manual";
    EXPECT_FALSE(w.Timer1->isActive());
    PictureFolder::Shot(w, "halvane_refresh_3_manual.png");
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();
}
