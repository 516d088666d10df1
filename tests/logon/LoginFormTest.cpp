#include "logon/LoginForm.h"

#include "LogonTestSupport.h"
#include "common/MainOptions.h"
#include "common/ProgramState.h"
#include "common/modProperties.h"
#include "common/WindowKinds.h"
#include "logon/frmChangePassword.h"
#include "ora/OraDatabase.h"
#include "ora/OraSession.h"
#include "ora/embedded/EmbeddedInstance.h"
#include "platform/ProgramFolder.h"
#include "support/QtPrint.h"
#include "support/RecordingDialogs.h"
#include "support/ora/ScriptedDriver.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

const char* const kKinds[] = {"SqlWin", "DatWin", "ParWin", "Role"};

struct Broker : ::testing::Test {
    RecordingDialogs dialogs;
    TestMainWindow main;
    std::unique_ptr<LoginForm> form;

    void SetUp() override
    {
        EmbeddedInstance::Get().Reset();
        gMultithreadEnabled = 1;
        gDebugMode = false;
        gAutoCommit = false;
        // "Role" has a factory but is no window kind of the broker.
        for (const char* code : kKinds)
            WindowKinds::Register(code, [] { return new TestWindow; });
        form = std::make_unique<LoginForm>();
    }
    void TearDown() override
    {
        form.reset();
        for (const char* code : kKinds)
            WindowKinds::Unregister(code);
        qDeleteAll(QList<TestWindow*>(TestWindow::All()));
        EmbeddedInstance::Get().Reset();
        gAutoCommit = false;
        gMultithreadEnabled = 1;
    }
    static TestWindow* Made() { return TestWindow::All().isEmpty() ? nullptr : TestWindow::All().last(); }
    static int MadeCount() { return int(TestWindow::All().size()); }
    void Silent(const QString& kind, const QString& server, const QString& user, const QString& pass)
    {
        form->Login(kind, server, user, pass, false, nullptr, false);
    }
    void Fill(const QString& user, const QString& pass, const QString& server)
    {
        form->username->setText(user);
        form->password->setText(pass);
        form->servername->setEditText(server);
    }
};

} // namespace

TEST_F(Broker, SilentLogonMakesOnlyTheWindowKindsOfTheTable)
{
    struct Case {
        const char* code;
        bool made;
        QStringList steps;
    };
    const Case cases[] = {
        {"SqlWin", true, {"ResetSQLConnection"}},
        {"SQLWIN", true, {"ResetSQLConnection"}},
        {"sqlwin", false, {}},
        {"Role", false, {}},
        {"DatWin", true, {"ResetSQLConnection", "Show"}},
        {"ParWin", true, {"Show", "LoadParameter"}},
    };
    auto driver = ScriptedDriver::Create();
    auto guard = driver->Install();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const int before = MadeCount();
        const int menus = int(main.menus.size());
        driver->ClearCalls();
        Silent(c.code, "Prod", "scott", "tiger");
        EXPECT_EQ(driver->CallKinds().value(0), "logon"); // a session in every case
        EXPECT_FALSE(form->isVisible());
        EXPECT_TRUE(dialogs.shown.isEmpty());
        ASSERT_EQ(MadeCount(), before + (c.made ? 1 : 0));
        ASSERT_EQ(int(main.menus.size()), menus + (c.made ? 1 : 0));
        if (!c.made)
            continue;
        TestWindow* w = Made();
        EXPECT_EQ(w->calls, c.steps);
        EXPECT_EQ(w->gType, c.code);
        if (c.steps.contains("Show")) {
            EXPECT_EQ(w->typeAtShow, c.code);
        }
        EXPECT_EQ(w->username, "SCOTT");
        EXPECT_EQ(w->servername, "Prod");
        EXPECT_EQ(w->password, "tiger");
        EXPECT_EQ(w->oraDatabase, form->oraDatabase);
        EXPECT_EQ(main.menus.last(), "SCOTT@Prod");
        EXPECT_EQ(w->fidx, main.count);
    }
}

TEST_F(Broker, SilentLogonThatFailsShowsTheServerTextAndMakesNothing)
{
    Silent("SqlWin", "DEMO", "demo", "wrong");
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.Last().text.startsWith("ORA-01017")) << dialogs.Last().text.toStdString();
    EXPECT_EQ(MadeCount(), 0);
    EXPECT_TRUE(main.menus.isEmpty());
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->RequestPending());
}

TEST_F(Broker, PasswordWithSlashAndAtLogsOn)
{
    EmbeddedInstance::Get().EnsureCreated();
    EmbeddedInstance::Get().CreateUser("SLASHER", "a/b@c d", false);
    EmbeddedInstance::Get().Grant("SLASHER", {"CONNECT"});
    Silent("SqlWin", "DEMO", "slasher", "a/b@c d");
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();
    ASSERT_EQ(MadeCount(), 1);
    EXPECT_EQ(Made()->oraDatabase->Connect(), "SLASHER");
    EXPECT_EQ(main.menus, QStringList{"SLASHER@DEMO"});
}

TEST_F(Broker, InteractiveRequestWaitsForConnectAndAWrongPasswordLosesNothing)
{
    form->Login("DatWin", "", "", "", false, nullptr, false);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Login - DatWin");
    EXPECT_EQ(MadeCount(), 0);

    Fill("demo", "wrong", "DEMO");
    form->connect->click();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.Last().text.startsWith("ORA-01017"));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->rtn, 0);
    EXPECT_EQ(MadeCount(), 0);
    EXPECT_FALSE(form->username->isReadOnly());
    EXPECT_TRUE(form->connect->isEnabled());
    EXPECT_EQ(form->username->text(), "demo");
    EXPECT_EQ(form->servername->currentText(), "DEMO");
    EXPECT_EQ(main.gUsername, "");
    EXPECT_EQ(form->ProgressBar1->value(), 0);

    form->password->setText("demo");
    QTest::keyClick(form->password, Qt::Key_Return); // Enter in the password box connects
    EXPECT_EQ(dialogs.shown.size(), 1);
    ASSERT_EQ(MadeCount(), 1);
    EXPECT_EQ(Made()->gType, "DatWin");
    EXPECT_EQ(form->rtn, 1);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->username->text(), "DEMO");
    EXPECT_EQ(main.gUsername, "DEMO");
    EXPECT_EQ(main.gPassword, "demo");
    EXPECT_EQ(main.gServername, "DEMO");
    EXPECT_FALSE(form->RequestPending());
}

TEST_F(Broker, EnterInTheDirectBoxesDoesNotConnect)
{
    auto driver = ScriptedDriver::Create();
    auto guard = driver->Install();
    form->Login("SqlWin", "", "", "", false, nullptr, false);
    Fill("scott", "tiger", "");
    form->SelectTab("Direct");
    QTest::keyClick(form->txthostname, Qt::Key_Return);
    EXPECT_TRUE(driver->Calls().isEmpty());
    EXPECT_TRUE(form->isVisible());
}

TEST_F(Broker, DirectTabConnectsBySidWithASidDescriptorAndKeepsTheChoice)
{
    auto driver = ScriptedDriver::Create();
    auto guard = driver->Install();
    form->Login("SqlWin", "", "", "", false, nullptr, false);
    Fill("scott", "tiger", "");
    form->SelectTab("Direct");
    form->txthostname->setText("dbhost");
    form->txtPort->setText("1521");
    form->optSID->click();
    form->txtSID->setText("orcl");
    form->connect->click();
    ASSERT_EQ(MadeCount(), 1) << (dialogs.shown.isEmpty() ? QString() : dialogs.Last().text);
    const QString descriptor = driver->Calls().value(0).descriptor;
    EXPECT_TRUE(descriptor.contains("(SID = orcl)")) << descriptor;
    EXPECT_FALSE(descriptor.contains("SERVICE_NAME")) << descriptor;
    EXPECT_EQ(Made()->servername, "dbhost:1521:orcl");

    // Shown again, the text comes back on the Direct tab with SID chosen.
    form->ShowServerText(Made()->servername);
    EXPECT_TRUE(form->optSID->isChecked());
    EXPECT_EQ(form->txtSID->text(), "orcl");
    EXPECT_EQ(form->txtService->text(), "");
}

TEST_F(Broker, SuccessNamesTheSessionAndBeginsATransactionUnlessAutoCommit)
{
    auto driver = ScriptedDriver::Create();
    auto guard = driver->Install();
    for (bool autoCommit : {false, true}) {
        SCOPED_TRACE(autoCommit);
        gAutoCommit = autoCommit;
        driver->ClearCalls();
        Silent("DatWin", "Prod", "scott", "tiger");
        const auto calls = driver->Calls();
        ASSERT_GE(calls.size(), 2);
        EXPECT_EQ(calls[1].sql, "BEGIN DBMS_APPLICATION_INFO.SET_MODULE (:module, :action);  END; ");
        EXPECT_EQ(calls[1].Bound("module").ToString(), "Trelvic");
        EXPECT_EQ(calls[1].Bound("action").ToString(), "DatWin");
        EXPECT_EQ(form->oraSession->InTransaction(), !autoCommit);
    }
}

TEST_F(Broker, ReconnectAsThenCancelLeavesTheWindowAndAChildsOwnLogonReconnectsNothing)
{
    Silent("SqlWin", "DEMO", "demo", "demo");
    ASSERT_EQ(MadeCount(), 1);
    TestWindow* w = Made();
    const OraDatabasePtr before = w->oraDatabase;
    w->calls.clear();

    form->Login("SqlWin", "ignored", "ignored", "ignored", true, w, false);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Login - SqlWin");
    form->cmdCancel->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->rtn, 0);
    EXPECT_EQ(w->oraDatabase, before);

    // A child asking for credentials itself: Connect opens a session and nothing else.
    WhenShown<LoginForm>([this](LoginForm* f) {
        Fill("system", "manager", "DEMO");
        f->connect->click();
    });
    EXPECT_TRUE(form->ShowModalForReconnect());
    EXPECT_EQ(form->UserText(), "SYSTEM");
    EXPECT_EQ(form->PasswordText(), "manager");
    EXPECT_EQ(form->ServerText(), "DEMO");
    EXPECT_EQ(MadeCount(), 1);
    EXPECT_EQ(w->oraDatabase, before);
    EXPECT_TRUE(w->calls.isEmpty());

    // Reconnect As with Connect replaces the window's connection.
    form->Login("SqlWin", "", "", "", true, w, false);
    Fill("system", "manager", "DEMO");
    form->connect->click();
    EXPECT_EQ(MadeCount(), 1);
    EXPECT_NE(w->oraDatabase, before);
    EXPECT_EQ(w->oraDatabase->Connect(), "SYSTEM");
    EXPECT_EQ(w->username, "SYSTEM");
    EXPECT_EQ(w->calls, QStringList{"ResetSQLConnection"});
    EXPECT_EQ(main.captions, QStringList{QString::number(w->fidx) + "=SYSTEM@DEMO"});
}

TEST_F(Broker, ReconnectOfAWindowClosedMeanwhileReconnectsNothing)
{
    Silent("DatWin", "DEMO", "demo", "demo");
    ASSERT_EQ(MadeCount(), 1);
    form->Login("DatWin", "", "", "", true, Made(), false);
    delete Made();
    Fill("demo", "demo", "DEMO");
    form->connect->click();
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(form->rtn, 1);
    EXPECT_EQ(MadeCount(), 0);
}

namespace {
struct SavedPasswordForm : LoginForm {
    QString GetSavedPassword(const QString& user, const QString& server) override
    {
        asked << user + "@" + server;
        return user == "DEMO" ? QStringLiteral("demo") : QString();
    }
    QStringList asked;
};
} // namespace

TEST_F(Broker, AutoConnectUsesASavedPasswordOrShowsTheFilledWindow)
{
    SavedPasswordForm f;
    f.Login("SqlWin", "DEMO", "demo", "", false, nullptr, true);
    EXPECT_EQ(f.asked, QStringList{"DEMO@DEMO"});
    ASSERT_EQ(MadeCount(), 1);
    EXPECT_EQ(Made()->password, "demo");
    EXPECT_EQ(f.gPassword, "demo");
    EXPECT_FALSE(f.isVisible());

    f.Login("SqlWin", "dbhost:1521/orcl.example", "scott", "", false, nullptr, true);
    EXPECT_EQ(MadeCount(), 1);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.windowTitle(), "Login - SqlWin");
    EXPECT_EQ(f.username->text(), "SCOTT");
    EXPECT_EQ(f.SelectedTabKey(), "Direct");
    EXPECT_EQ(f.txthostname->text(), "dbhost");
    EXPECT_EQ(f.txtService->text(), "orcl.example");
    EXPECT_TRUE(f.RequestPending());
}

TEST_F(Broker, LastWorkspaceFilesOpenInTheFirstSqlWindowOnly)
{
    form->gLoadLastSQLFiles = true;
    Silent("SqlWin", "DEMO", "demo", "demo");
    Silent("SqlWin", "DEMO", "demo", "demo");
    ASSERT_EQ(MadeCount(), 2);
    EXPECT_EQ(TestWindow::All()[0]->calls, (QStringList{"ResetSQLConnection", "LoadLastOpen"}));
    EXPECT_EQ(TestWindow::All()[1]->calls, QStringList{"ResetSQLConnection"});
    EXPECT_FALSE(form->gLoadLastSQLFiles);
}

// --- expired password ------------------------------------------------------------------------

TEST(frmChangePassword, SendsOnlyTwoEqualNonEmptyEntries)
{
    struct Case {
        const char* pass1;
        const char* pass2;
        const char* message;
    };
    const Case cases[] = {
        {"", "", "Password cannot be empty"},
        {"", "x", "Password cannot be empty"},
        {"new1", "new2", "Password verification failed."},
        {"New1", "new1", "Password verification failed."},
        {"new1", "new1", ""},
        {" a/b@c ", " a/b@c ", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frmChangePassword::CheckNewPassword(c.pass1, c.pass2), c.message) << c.pass1 << "|" << c.pass2;

    RecordingDialogs dialogs;
    frmChangePassword d;
    d.ClearPass();
    d.show();
    d.txtPass1->setText("new1");
    d.txtPass2->setText("new2");
    d.cmdOK->click();
    EXPECT_EQ(dialogs.Last().text, "Password verification failed.");
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.rtn, 0);
    d.txtPass2->setText("new1");
    d.cmdOK->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.rtn, 1);
    d.ClearPass();
    EXPECT_EQ(d.txtPass1->text(), "");
    EXPECT_EQ(d.rtn, 0);
}

TEST_F(Broker, ExpiredPasswordIsChangedAndTheLogonGoesOn)
{
    WhenShown<frmChangePassword>([](frmChangePassword* d) {
        d->txtPass1->setText("lion/1");
        d->txtPass2->setText("lion/1");
        d->cmdOK->click();
    });
    Silent("SqlWin", "DEMO", "scott", "tiger");
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();
    ASSERT_EQ(MadeCount(), 1);
    EXPECT_EQ(Made()->password, "lion/1");
    EXPECT_EQ(form->password->text(), "lion/1");
    EXPECT_EQ(Made()->oraDatabase->Connect(), "SCOTT");
    // The new password is in force on the server.
    EXPECT_NO_THROW(OraSession::Create()->OpenDatabase("DEMO", "scott", "lion/1"));
}

TEST_F(Broker, CancelledPasswordChangeReportsTheExpiryAndAsksAgainNextTime)
{
    form->Login("SqlWin", "", "", "", false, nullptr, false);
    Fill("scott", "tiger", "DEMO");
    WhenShown<frmChangePassword>([](frmChangePassword* d) {
        d->txtPass1->setText("typed");
        d->cmdCancel->click();
    });
    form->connect->click();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.Last().text.contains("ORA-28001")) << dialogs.Last().text.toStdString();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(MadeCount(), 0);

    QString boxAtShow = "unset";
    WhenShown<frmChangePassword>([&boxAtShow](frmChangePassword* d) {
        boxAtShow = d->txtPass1->text();
        d->cmdCancel->click();
    });
    form->connect->click();
    EXPECT_EQ(boxAtShow, "");
    EXPECT_EQ(dialogs.shown.size(), 2);
}

TEST_F(Broker, RefusedNewPasswordFailsTheLogonWithTheServersText)
{
    {
        // SCOTT's profile keeps its passwords from coming back.
        auto system = OraSession::Create()->OpenDatabase("DEMO", "system/manager");
        system->ExecuteSQL("CREATE PROFILE no_reuse LIMIT PASSWORD_REUSE_TIME 30");
        system->ExecuteSQL("ALTER USER scott PROFILE no_reuse");
    }
    WhenShown<frmChangePassword>([](frmChangePassword* d) {
        d->txtPass1->setText("tiger"); // the same password is refused
        d->txtPass2->setText("tiger");
        d->cmdOK->click();
    });
    Silent("SqlWin", "DEMO", "scott", "tiger");
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.Last().text.startsWith("ORA-")) << dialogs.Last().text.toStdString();
    EXPECT_EQ(MadeCount(), 0);
}

TEST_F(Broker, OtherFailuresNeverAskForANewPassword)
{
    bool asked = false;
    std::unique_ptr<QTimer> never(WhenShown<frmChangePassword>([&asked](frmChangePassword* d) {
        asked = true;
        d->cmdCancel->click();
    }));
    Silent("SqlWin", "DEMO", "scott", "lion");
    QTest::qWait(50);
    EXPECT_FALSE(asked);
    EXPECT_TRUE(dialogs.Last().text.startsWith("ORA-01017"));
}

TEST_F(Broker, AChosenTnsnamesFileAsPeopleWriteItServesTheListTheLookupAndTheLogon)
{
    const QString dir = ProgramFolder::File("tns");
    QDir().mkpath(dir + "/inc");
    auto write = [](const QString& path, const QByteArray& text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    const QString path = dir + "/tnsnames.ora";
    write(path, "# kept by the DBA team\r\n"
                "PROD = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = prod)(PORT = 1521)))\r\n"
                "IFILE = inc/demo.ora\r\n"
                "TEST, TEST.WORLD = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = test)))\r\n");
    write(dir + "/inc/demo.ora", "MYDEMO =\r\n"
                                 "  (DESCRIPTION =\r\n"
                                 "    # (ADDRESS = (PROTOCOL = TCP)(HOST = old)(PORT = 1521))\r\n"
                                 "    (ADDRESS = (PROTOCOL = embedded)(HOST = localhost)) # (local)\r\n"
                                 "    (CONNECT_DATA = (SERVICE_NAME = DEMO)))\r\n");
    GetOrSaveProp(QStringLiteral("DefaultTNS"), path, true);
    gDefaultTNS = path; // as the main window's start-up leaves it
    form = std::make_unique<LoginForm>();

    QStringList aliases;
    for (int i = 0; i < form->servername->count(); ++i)
        aliases << form->servername->itemText(i);
    EXPECT_EQ(aliases, (QStringList{"PROD", "MYDEMO", "TEST", "TEST.WORLD", "DEMO"}));
    form->show();
    QApplication::setActiveWindow(form.get());
    QApplication::processEvents();
    EXPECT_TRUE(form->lbTNS->font().bold());
    EXPECT_TRUE(form->cmdViewTNS->isEnabled());

    form->servername->setEditText("mydemo");
    form->ViewTNSClick();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.Last().text.contains("(PROTOCOL = embedded)")) << dialogs.Last().text.toStdString();
    EXPECT_FALSE(dialogs.Last().text.contains("#"));
    form->hide();

    dialogs.shown.clear();
    Silent("SqlWin", "mydemo", "demo", "demo");
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();
    ASSERT_EQ(MadeCount(), 1);
    EXPECT_EQ(Made()->oraDatabase->Connect(), "DEMO");
    GetOrSaveProp(QStringLiteral("DefaultTNS"), QString(), true);
    gDefaultTNS.clear();
}
