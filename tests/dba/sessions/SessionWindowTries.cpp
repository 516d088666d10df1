// The session window as a new user meets it, on DEMO: Tools > Session Window as SYSTEM in the
// summary and the detail layout, two DEMO sessions where the second waits for the first's
// update, Sondrel started beside it as its own program, the In-Oracle tab with its bars, the
// filter USERNAME = DEMO, Auto 5 s while the splitter is dragged, a kill of the holder, trace,
// and DEMO refused. The pictures are kept for a look by eye when TVK_SCREENSHOTS names a
// folder. The dialogs shown on the way are printed.
#include "common/ImageLists.h"
#include "common/modEventClass.h"
#include "controls/treegrid/ucMyGrid3.h"
#include "dba/sessions/SessionWindowKinds.h"
#include "dba/sessions/frmSessionFilter.h"
#include "dba/sessions/frmViewSess.h"
#include "dba/sessions/ucSessionList.h"
#include "logon/LoginForm.h"
#include "mainwindow/CompanionLauncher.h"
#include "mainwindow/MDIForm1.h"
#include "platform/ProgramFolder.h"
#include "support/EventWait.h"
#include "support/MainWindowTry.h"
#include "support/PictureFolder.h"
#include "support/ModalAnswer.h"
#include "support/RecordingDialogs.h"
#include "support/ora/DemoQueries.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <future>

namespace {

QString Folder() { return PictureFolder::Path(); }

void Shot(QWidget& w, const QString& name) { PictureFolder::Shot(w, name); }

class SessionWindowTries : public MainWindowTry {
protected:
    void SetUp() override
    {
        StartMainWindow(
            [] {
                // What the program reads at its start: the wait classes give the window its tabs.
                LoadEventClasses();
                RegisterSessionWindowKinds();
            },
            1500, 900, 500);
    }
    void TearDown() override
    {
        MainWindowTry::TearDown();
        if (sondrel.state() != QProcess::NotRunning) {
            sondrel.kill();
            sondrel.waitForFinished(10000);
        }
    }
    frmViewSess* Open(const QString& user, const QString& password)
    {
        const int before = int(Windows().size());
        frame->Item("mnuSessWindow")->trigger();
        Pump(300);
        logon->username->setText(user);
        logon->password->setText(password);
        logon->servername->setEditText("DEMO");
        logon->connect->click();
        WaitFor([&] { return int(Windows().size()) > before; }, 20000);
        Pump(500);
        return Windows().value(before);
    }
    QList<frmViewSess*> Windows() const
    {
        QList<frmViewSess*> out;
        for (QMdiSubWindow* s : frame->findChildren<QMdiSubWindow*>())
            if (auto* v = qobject_cast<frmViewSess*>(s->widget()))
                out << v;
        return out;
    }
    void Refresh(frmViewSess* w)
    {
        w->ToolbarClick("Refresh");
        w->List()->WaitUntilIdle();
        Pump(300);
    }
    int RowOf(frmViewSess* w, const QString& sid) const
    {
        for (int r = 1; r <= w->List()->Grid()->rows(); ++r)
            if (w->List()->Grid()->TextMatrix(r, 1) == sid)
                return r;
        return 0;
    }

    QProcess sondrel;
};

} // namespace

TEST_F(SessionWindowTries, AsSystemThenAsDemo)
{
    frmViewSess* w = Open("SYSTEM", "manager");
    ASSERT_NE(w, nullptr);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
        sub->showMaximized();
    Pump(300);
    Shot(*frame, "sesswin_0_opened.png");
    Refresh(w);
    Shot(*frame, "sesswin_1_summary.png");
    w->ToolbarClick("switch");
    Refresh(w);
    Shot(*frame, "sesswin_2_detail.png");

    // Two DEMO sessions, each in its transaction as a SQL window keeps it.
    auto firstSession = OraSession::Create();
    auto first = firstSession->OpenDatabase("DEMO", "demo/demo");
    auto secondSession = OraSession::Create();
    auto second = secondSession->OpenDatabase("DEMO", "demo/demo");
    firstSession->BeginTrans();
    secondSession->BeginTrans();
    const QString firstSid = OwnSid(first), secondSid = OwnSid(second);
    first->ExecuteSQL("UPDATE EMPLOYEES SET SALARY = SALARY + 100 WHERE EMP_ID = 104");
    auto waiting = std::async(std::launch::async, [&] {
        return ErrorCode([&] { second->ExecuteSQL("UPDATE EMPLOYEES SET SALARY = SALARY + 5 WHERE EMP_ID = 105"); });
    });
    const std::shared_ptr<void> stop(nullptr, [&](void*) { second->Cancel(); });
    WaitFor([&] {
        Refresh(w);
        return w->StatusLabel(2)->text() == "1";
    }, 10000);
    w->List()->Grid()->SetRow(RowOf(w, secondSid));
    Pump(300);
    Shot(*frame, "sesswin_3_locked.png");
    std::printf("locked: %s, waiter icon LOCKING: %d\n", qPrintable(w->StatusLabel(2)->text()),
                w->List()->Grid()->CheckCellIcon(QString::number(RowOf(w, secondSid)), "1", "LOCKING"));

    // Sondrel, as the main window starts it, shows up as its own program.
    QDir bin(QCoreApplication::applicationDirPath());
    bin.cd("../../../bin");
    sondrel.start(bin.filePath("sondrel"), CompanionLauncher::Arguments("SYSTEM", "DEMO", true, "HIT_RATIO", false));
    sondrel.waitForStarted(10000);
    sondrel.write("manager\n");
    sondrel.closeWriteChannel();
    WaitFor([&] {
        Refresh(w);
        for (int r = 1; r <= w->List()->Grid()->rows(); ++r)
            if (w->List()->Grid()->TextMatrix(r, 8) == "sondrel")
                return true;
        return false;
    }, 30000);
    Shot(*frame, "sesswin_4_sondrel.png");

    w->TabClick(1);
    w->List()->WaitUntilIdle();
    Pump(300);
    Shot(*frame, "sesswin_5_in_oracle.png");

    {
        ModalAnswer answer([&](QWidget* d) {
            if (auto* f = qobject_cast<frmSessionFilter*>(d)) {
                f->Value(1)->setText("DEMO");
                Pump(100);
                f->grab().save(Folder() + "/sesswin_6_filter_dialog.png");
                f->OkButton()->click();
            }
        });
        w->ToolbarClick("Filter");
        w->List()->WaitUntilIdle();
    }
    Pump(300);
    Shot(*frame, "sesswin_7_filtered.png");

    // Auto 5 s, and the splitter dragged meanwhile.
    w->TabClick(0);
    w->List()->WaitUntilIdle();
    w->ChooseAutoRefresh("5s");
    const QString before = w->LastRefresh()->text();
    QWidget* bar = w->HorizontalSplitter();
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(40, 2));
    for (int i = 0; i < 60; ++i) {
        QMouseEvent move(QEvent::MouseMove, QPointF(40, 2 + (i % 20) * 2), bar->mapToGlobal(QPointF(40, 2 + (i % 20) * 2)),
                         Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(bar, &move);
        Pump(100);
    }
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(40, 10));
    Pump(300);
    std::printf("auto refresh while dragging: last refresh %s -> %s\n", qPrintable(before), qPrintable(w->LastRefresh()->text()));
    Shot(*frame, "sesswin_8_auto_drag.png");
    w->ChooseAutoRefresh("Off");

    // Kill the first: the second goes on, the first's next statement is ORA-00028.
    w->List()->Grid()->SetRow(RowOf(w, firstSid));
    dialogs.Answer(Mb::Yes);
    w->ToolbarClick("Kill");
    const bool released = waiting.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    std::printf("second update after the kill: %s\n", released ? qPrintable(QString::number(waiting.get())) : "still waiting");
    std::printf("first's next statement: ORA-%05d\n", ErrorCode([&] { first->ExecuteSQL("SELECT 1 FROM DUAL"); }));
    Refresh(w);
    Shot(*frame, "sesswin_9_killed.png");

    w->List()->Grid()->SetRow(RowOf(w, secondSid));
    dialogs.Answer(Mb::Yes);
    w->ToolbarClick("EnableTrace");
    w->List()->WaitUntilIdle();
    Pump(300);

    frmViewSess* demo = Open("DEMO", "demo");
    ASSERT_NE(demo, nullptr);
    Refresh(demo);
    Shot(*frame, "sesswin_10_demo_refused.png");
}
