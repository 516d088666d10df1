#include "logon/LoginForm.h"

#include "LogonTestSupport.h"
#include "common/ProgramState.h"
#include "common/WindowKinds.h"
#include "ora/OraDriverRouter.h"
#include "ora/core/OraDriver.h"
#include "ora/embedded/EmbeddedInstance.h"
#include "support/QtPrint.h"
#include "support/RecordingDialogs.h"

#include <QProgressBar>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

// Holds every logon until the test opens the gate (or a timeout passes), and notes the
// thread the logon ran on.
class GateDriver : public OraDriver {
public:
    explicit GateDriver(std::chrono::milliseconds timeout) : m_timeout(timeout) {}
    std::unique_ptr<OraConnection> Connect(const QString& descriptor, const QString& user,
                                           const QString& password) override
    {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            thread = QThread::currentThread();
            timedOut = !m_cv.wait_for(lock, m_timeout, [this] { return m_open; });
        }
        return OraDriverRouter::Embedded()->Connect(descriptor, user, password);
    }
    void ChangePassword(const QString& descriptor, const QString& user, const QString& oldPassword,
                        const QString& newPassword) override
    {
        OraDriverRouter::Embedded()->ChangePassword(descriptor, user, oldPassword, newPassword);
    }
    void Open()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_open = true;
        }
        m_cv.notify_all();
    }
    QThread* thread = nullptr;
    bool timedOut = false;

private:
    std::chrono::milliseconds m_timeout;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_open = false;
};

struct Worker : ::testing::Test {
    RecordingDialogs dialogs;
    TestMainWindow main;
    void SetUp() override
    {
        EmbeddedInstance::Get().Reset();
        WindowKinds::Register("SqlWin", [] { return new TestWindow; });
    }
    void TearDown() override
    {
        OraDriverRouter::SetOverride(nullptr);
        WindowKinds::Unregister("SqlWin");
        qDeleteAll(QList<TestWindow*>(TestWindow::All()));
        gMultithreadEnabled = 1;
        gDebugMode = false;
        EmbeddedInstance::Get().Reset();
    }
};

} // namespace

TEST_F(Worker, LogonRunsOffTheWindowThreadWhileEventsAndTheProgressBarRun)
{
    auto gate = std::make_shared<GateDriver>(std::chrono::seconds(10));
    OraDriverRouter::SetOverride(gate);
    LoginForm form;
    bool barShown = false;
    int barValue = 0;
    // Only a running event loop fires this, and only it lets the logon finish.
    QTimer::singleShot(300, [&] {
        barShown = form.ProgressBar1->isVisible() || !form.ProgressBar1->isHidden();
        barValue = form.ProgressBar1->value();
        gate->Open();
    });
    form.Login("SqlWin", "DEMO", "demo", "demo", false, nullptr, false);
    EXPECT_FALSE(gate->timedOut);
    EXPECT_NE(gate->thread, QThread::currentThread());
    EXPECT_TRUE(barShown);
    EXPECT_GT(barValue, 0);
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(TestWindow::All().size(), 1);
}

TEST_F(Worker, WithoutMultithreadingOrInDebugModeTheLogonRunsOnTheWindowThread)
{
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        gMultithreadEnabled = mode == 0 ? 0 : 1;
        gDebugMode = mode == 1;
        auto gate = std::make_shared<GateDriver>(std::chrono::milliseconds(300));
        OraDriverRouter::SetOverride(gate);
        LoginForm form;
        QTimer::singleShot(10, [gate] { gate->Open(); });
        form.Login("SqlWin", "DEMO", "demo", "demo", false, nullptr, false);
        EXPECT_TRUE(gate->timedOut); // no event ran while it waited
        EXPECT_EQ(gate->thread, QThread::currentThread());
        EXPECT_TRUE(form.ProgressBar1->isHidden());
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(TestWindow::All().size(), 2);
}

// A request that arrives while a logon waits is not refused: it leaves the waiting one as it
// was and is served once that one has been.
TEST_F(Worker, ASecondRequestWhileALogonWaitsIsServedAfterIt)
{
    auto gate = std::make_shared<GateDriver>(std::chrono::seconds(10));
    OraDriverRouter::SetOverride(gate);
    WindowKinds::Register("DatWin", [] { return new TestWindow; });
    LoginForm form;
    int windowsWhileWaiting = -1;
    QTimer::singleShot(100, [&] {
        form.Login("DatWin", "DEMO", "demo", "demo", false, nullptr, false);
        windowsWhileWaiting = int(TestWindow::All().size());
        gate->Open();
    });
    form.Login("SqlWin", "DEMO", "demo", "demo", false, nullptr, false);
    EXPECT_EQ(windowsWhileWaiting, 0);
    ASSERT_EQ(TestWindow::All().size(), 1);
    EXPECT_EQ(TestWindow::All().first()->gType, "SqlWin");
    for (int i = 0; i < 2000 && TestWindow::All().size() < 2; ++i)
        QTest::qWait(5);
    WindowKinds::Unregister("DatWin");
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();
    ASSERT_EQ(TestWindow::All().size(), 2);
    EXPECT_EQ(TestWindow::All().last()->gType, "DatWin");
}
