// The user and role manager over a scripted server and a fake tab panel: panel hosting, Show
// SQL and Apply (a statement failing part way, a marker password that never shows), the
// reload after a run, and the window's place in the main window's menus.
#include "dba/security/AppliedEditor.h"
#include "common/DebugLog.h"
#include "common/DialogOpeners.h"
#include "common/ObjectDialog.h"
#include "common/ProgramState.h"
#include "common/WindowKinds.h"
#include "controls/shared/KeyedToolbar.h"
#include "controls/treegrid/ucMyGrid3.h"
#include "dba/security/PanelHost.h"
#include "dba/security/SecurityWindowKinds.h"
#include "dba/security/UserGeneralPage.h"
#include "dba/security/UserList.h"
#include "dba/security/frmSecurity.h"
#include "dba/security/ucRoleDetails.h"
#include "dba/security/ucUser.h"
#include "mainwindow/MDIForm1.h"
#include "mainwindow/MenuEnabling.h"
#include "controls/treegrid/TreeGridModel.h"
#include "controls/treegrid/TreeGridView.h"
#include "objects/BrowserSplitter.h"
#include "objects/RecordingOpeners.h"
#include "platform/Twips.h"
#include "schema/LookupCombo.h"
#include "support/EventWait.h"
#include "support/QuietMainWindowHost.h"
#include "support/RecordingDialogs.h"
#include "support/ora/HeldStatement.h"
#include "support/ora/ScriptedFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {
// Records what the host asks of it; its script is one statement per load.
struct FakePanel : TabPanel {
    explicit FakePanel(QStringList& log, QString key) : m_log(log), m_key(std::move(key)) {}
    QWidget* Widget() override { return nullptr; }
    void InitObjects(const TabPanelContext& c) override { m_log << m_key + " init " + c.kind + " " + c.mode; }
    QList<QWidget*> GetControls() override { return {}; }
    void Refresh(const QString& grantee, bool asNew) override
    {
        m_log << m_key + " refresh " + grantee + (asNew ? " as new" : "");
        loadedFor = grantee;
    }
    void Reset() override { m_log << m_key + " reset"; }
    ScriptSection GetSQL(const QString& grantee) override
    {
        return ScriptSection{m_key, {"GRANT " + m_key + " TO \"" + grantee + "\""}, false};
    }
    QString loadedFor;

private:
    QStringList& m_log;
    QString m_key;
};

class FakePanels {
public:
    explicit FakePanels(const QStringList& keys) : m_keys(keys)
    {
        for (const QString& k : keys)
            TabPanels::Register(k, [this, k](QWidget*) { return new FakePanel(log, k); });
    }
    ~FakePanels()
    {
        for (const QString& k : m_keys)
            TabPanels::Register(k, nullptr);
    }
    QStringList Take()
    {
        QStringList l = log;
        log.clear();
        return l;
    }
    QStringList log;

private:
    QStringList m_keys;
};
} // namespace

TEST(PanelHosting, TabsLoadOnlyWhenShownAndStale)
{
    FakePanels fakes({"Role", "Quota", "Assign"});
    EXPECT_EQ(PanelHost::TabKeys("USER", "EDIT"), QStringList({"General", "Role", "Quota"}));
    EXPECT_EQ(PanelHost::TabKeys("ROLE", "EDIT"), QStringList({"General", "Role", "Assign"}));
    EXPECT_EQ(PanelHost::TabKeys("ROLE", "NEW"), QStringList({"General", "Role"}));

    PanelHost host("USER", "EDIT");
    host.Select("Quota"); // nothing chosen yet: made, not loaded
    EXPECT_EQ(fakes.Take(), QStringList({"Quota init USER EDIT"}));
    host.Load("A");
    EXPECT_EQ(fakes.Take(), QStringList({"Quota refresh A"}));
    host.Select("Role");
    EXPECT_EQ(fakes.Take(), QStringList({"Role init USER EDIT", "Role refresh A"}));
    host.Select("Quota"); // still loaded for A
    EXPECT_EQ(fakes.Take(), QStringList());
    host.Select("Role");
    host.Load("B"); // only the current tab
    EXPECT_EQ(fakes.Take(), QStringList({"Role refresh B"}));
    EXPECT_EQ(host.Sections("B").size(), 1); // the quota tab holds A's state: not scripted for B
    host.Select("Quota");
    EXPECT_EQ(fakes.Take(), QStringList({"Quota refresh B"}));
    const QVector<ScriptSection> s = host.Sections("B");
    ASSERT_EQ(s.size(), 2);
    EXPECT_EQ(s[0].heading, "Role"); // script order: roles before quotas
    EXPECT_EQ(s[1].statements, QStringList({"GRANT Quota TO \"B\""}));
    host.Select("General");
    EXPECT_EQ(fakes.Take(), QStringList());
    EXPECT_EQ(host.Select("Object"), nullptr); // no maker: no tab, no panel
}

TEST(PanelHosting, ANewOneResetsItsTabsAndACopyLoadsTheTemplateAsNew)
{
    FakePanels fakes({"Role", "Quota", "Assign"});
    PanelHost host("USER", "NEW");
    host.Select("Role");
    EXPECT_EQ(fakes.Take(), QStringList({"Role init USER NEW", "Role reset"}));
    host.Copy("SCOTT");
    EXPECT_EQ(fakes.Take(), QStringList({"Role refresh SCOTT as new", "Quota init USER NEW", "Quota reset", "Quota refresh SCOTT as new"}));
    // the copy's grants are scripted for the new name
    EXPECT_EQ(host.Sections("APPUSER").size(), 2);
    EXPECT_EQ(host.Sections("APPUSER")[0].statements, QStringList({"GRANT Role TO \"APPUSER\""}));
    host.Reset();
    EXPECT_EQ(fakes.Take(), QStringList({"Quota reset", "Role reset"}));
    // no template left: what the tabs hold now is the new one's
    EXPECT_EQ(host.Sections("NEWONE").size(), 2);

    PanelHost roles("ROLE", "EDIT");
    roles.Select("Assign");
    roles.Load("R1"); // loaded at once, and again at the next visit
    roles.Select("Assign");
    EXPECT_EQ(fakes.Take(), QStringList({"Assign init ROLE EDIT", "Assign refresh R1", "Assign refresh R1"}));
}

class UserManager : public ScriptedFixture {
protected:
    void SetUp() override
    {
        ScriptedFixture::SetUp();
        driver->OnQuery(UserList::Query(false, false), QStringList{"USERNAME", "ACCOUNT_STATUS"},
                        {{OraValue("DEMO"), OraValue("OPEN")}, {OraValue("SCOTT"), OraValue("EXPIRED")}});
        driver->OnQuery(kUserQuery, QStringList{"USERNAME", "ACCOUNT_STATUS", "DEFAULT_TABLESPACE", "TEMPORARY_TABLESPACE", "PROFILE", "LOCK_DATE",
                                     "EXPIRY_DATE", "CREATED", "PASSWORD"},
                        {{OraValue("SCOTT"), OraValue("OPEN"), OraValue("USERS"), OraValue("TEMP"), OraValue("DEFAULT"), OraValue(),
                          OraValue(), OraValue("2025-01-01"), OraValue()}});
    }
    ucUser* Manager(const QString& kind, const QString& mode)
    {
        auto* u = new ucUser(&window);
        u->SetDatabase(db);
        u->InitObject(kind, mode);
        Settled(u);
        return u;
    }
    int Loads(const QString& sql) const { return int(driver->Statements().count(sql)); }
    const QString kUserQuery = "select USERNAME,ACCOUNT_STATUS, DEFAULT_TABLESPACE, TEMPORARY_TABLESPACE,  PROFILE, LOCK_DATE, "
                               "EXPIRY_DATE, CREATED, PASSWORD  from dba_users where username=:username";
    RecordingDialogs dialogs;
    QWidget window;
};

TEST_F(UserManager, ApplyStopsAtTheFailingStatementAndReloadsSoNothingIsSentTwice)
{
    ucUser* u = Manager("USER", "EDIT");
    EXPECT_EQ(driver->LastStatement().Bound("object").ToInvariantString(), "%%");
    EXPECT_EQ(u->lvUsers->rows(), 2);
    EXPECT_EQ(u->lvUsers->RowTag(2), "USERE");
    ASSERT_TRUE(u->SelectName("SCOTT"));
    Settled(u);
    EXPECT_EQ(driver->LastStatement().Bound("username").ToInvariantString(), "SCOTT");
    EXPECT_EQ(u->General->cmbDefault->currentText(), "USERS");

    u->General->cmbProfile->setEditText("APP");
    u->General->cmbDefault->setEditText("DATA");
    u->General->optLock->setChecked(true);
    driver->OnError("ALTER USER \"SCOTT\" DEFAULT TABLESPACE \"DATA\"", 959, "tablespace 'DATA' does not exist");
    driver->OnExecute("ALTER USER \"SCOTT\" PROFILE \"APP\"");
    driver->OnExecute("ALTER USER \"SCOTT\"  ACCOUNT LOCK");
    const int listLoads = Loads(UserList::Query(false, false)), userLoads = Loads(kUserQuery);
    Applied(u);
    EXPECT_EQ(Sent(), QStringList({"ALTER USER \"SCOTT\" PROFILE \"APP\"", "ALTER USER \"SCOTT\" DEFAULT TABLESPACE \"DATA\""}));
    EXPECT_EQ(u->ScriptCaption(), " Execution Results ");
    EXPECT_EQ(u->ScriptText(), "\r\nSQL>ALTER USER \"SCOTT\" PROFILE \"APP\"\r\nCommand executed successfully\r\n"
                               "\r\nSQL>ALTER USER \"SCOTT\" DEFAULT TABLESPACE \"DATA\"\r\nORA-00959: tablespace 'DATA' does not exist\r\n");
    ASSERT_GE(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.shown[dialogs.shown.size() - 2].text, "Apply Changes ?");
    EXPECT_EQ(dialogs.Last().text, "ORA-00959: tablespace 'DATA' does not exist");
    // reloaded: the list and the user, whose page is the server's again
    EXPECT_EQ(Loads(UserList::Query(false, false)), listLoads + 1);
    EXPECT_EQ(Loads(kUserQuery), userLoads + 1);
    EXPECT_EQ(u->General->cmbProfile->currentText(), "DEFAULT");
    EXPECT_TRUE(u->cmdCreate->isEnabled());
    driver->ClearCalls();
    Applied(u);
    EXPECT_EQ(dialogs.Last().text, "No change to apply !");
    EXPECT_EQ(Sent(), QStringList());
}

TEST_F(UserManager, AMarkerPasswordIsSentButNeverShownOrWritten)
{
    const QString marker = "Marker7Pw";
    const QString create = "CREATE USER \"APPUSER\" PROFILE \"DEFAULT\" IDENTIFIED BY \"" + marker + "\"";
    gDebugMode = true;
    ucUser* u = Manager("USER", "NEW");
    EXPECT_EQ(u->cmdCreate->text(), "Create");
    u->General->txtUsername->setText("appuser");
    emit u->General->txtUsername->editingFinished();
    u->General->txtPassword->setText(marker);
    u->General->txtPassword2->setText(marker);
    u->ShowSQL();
    EXPECT_EQ(u->ScriptCaption(), " Script ");
    EXPECT_EQ(u->ScriptText(), "CREATE USER \"APPUSER\" PROFILE \"DEFAULT\" IDENTIFIED BY \"********\";\r\n\r\n");

    driver->OnError(create, 1920, "user name 'APPUSER' conflicts with another user or role name");
    Applied(u); // refused
    driver->OnExecute(create);
    Applied(u); // accepted
    EXPECT_EQ(Sent(), QStringList({create, create}));
    EXPECT_EQ(dialogs.Last().text, "Command Success");
    EXPECT_TRUE(u->ScriptText().contains("SQL>CREATE USER \"APPUSER\" PROFILE \"DEFAULT\" IDENTIFIED BY \"********\"\r\nCommand executed"));
    // the page starts anew after a create, so a second press creates nothing twice
    EXPECT_EQ(u->General->txtUsername->text(), "");
    for (const auto& d : dialogs.shown)
        EXPECT_FALSE(d.text.contains(marker)) << qPrintable(d.text);
    EXPECT_FALSE(u->ScriptText().contains(marker));
    QFile log(DebugLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(log.readAll());
    gDebugMode = false;
    EXPECT_TRUE(written.contains("IDENTIFIED BY \"********\"")) << qPrintable(written);
    EXPECT_FALSE(written.contains(marker));
}

TEST_F(UserManager, ATabPanelIsMadeOnItsFirstClickAndScriptedForTheChosenUser)
{
    FakePanels fakes({"Role"});
    driver->OnQuery(kUserQuery, QStringList{"USERNAME", "ACCOUNT_STATUS", "DEFAULT_TABLESPACE",
                                                                    "TEMPORARY_TABLESPACE", "PROFILE", "LOCK_DATE", "EXPIRY_DATE",
                                                                    "CREATED", "PASSWORD"},
                    {{OraValue("DEMO"), OraValue("OPEN"), OraValue("USERS"), OraValue("TEMP"), OraValue("DEFAULT"), OraValue(),
                      OraValue(), OraValue("2025-01-01"), OraValue()}});
    ucUser* u = Manager("USER", "EDIT");
    EXPECT_EQ(u->TabKeys(), QStringList({"General", "Role", "Script"}));
    ASSERT_TRUE(u->SelectName("DEMO"));
    Settled(u);
    EXPECT_EQ(fakes.Take(), QStringList());
    u->SelectTab("Role");
    Settled(u);
    EXPECT_EQ(fakes.Take(), QStringList({"Role init USER EDIT", "Role refresh DEMO"}));
    u->ShowSQL();
    EXPECT_EQ(u->ScriptText(), "\r\n-- Role\r\nGRANT Role TO \"DEMO\";\r\n");
    u->SelectTab("General");
    Settled(u);
    u->RefreshClick(); // reloads the General page and the current tab only
    EXPECT_EQ(fakes.Take(), QStringList());
    u->SelectTab("Role");
    Settled(u);
    EXPECT_EQ(fakes.Take(), QStringList({"Role refresh DEMO"}));
}

TEST_F(UserManager, AUserGoneFromTheServerLeavesNothingToAlter)
{
    ucUser* u = Manager("USER", "EDIT");
    ASSERT_TRUE(u->SelectName("SCOTT"));
    Settled(u);
    u->General->optLock->setChecked(true);
    driver->OnQuery(kUserQuery, QStringList{"USERNAME", "ACCOUNT_STATUS", "DEFAULT_TABLESPACE", "TEMPORARY_TABLESPACE", "PROFILE",
                                            "LOCK_DATE", "EXPIRY_DATE", "CREATED", "PASSWORD"},
                    {});
    ASSERT_TRUE(u->SelectName("DEMO"));
    Settled(u);
    EXPECT_EQ(dialogs.Last().text, "The user DEMO does not exist.");
    Applied(u); // never an ALTER of SCOTT under DEMO's selection
    EXPECT_EQ(dialogs.Last().text, "Please enter the Username");
    EXPECT_EQ(Sent(), QStringList());
}

TEST_F(UserManager, ACreateWindowUsedAgainStartsFromANewOne)
{
    ucUser* u = Manager("USER", "NEW");
    u->General->txtUsername->setText("FIRST");
    u->General->txtPassword->setText("pw");
    u->General->optLock->setChecked(true);
    u->InitObject("USER", "NEW"); // the shared window's next "new"
    EXPECT_EQ(u->General->txtUsername->text(), "");
    EXPECT_EQ(u->General->txtPassword->text(), "");
    EXPECT_TRUE(u->General->optUnlock->isChecked());
    EXPECT_EQ(u->cmdRefresh->text(), "Reset");
}

TEST_F(UserManager, ANameWithADoubleQuoteIsRefusedAndNothingRuns)
{
    ucUser* u = Manager("USER", "NEW");
    u->General->txtUsername->setText("A\"B");
    u->General->txtPassword->setText("x");
    u->General->txtPassword2->setText("x");
    u->ShowSQL();
    EXPECT_EQ(dialogs.Last().text, "The name A\"B holds a double quote, which no name can hold.");
    Applied(u);
    EXPECT_EQ(dialogs.Last().text, "The name A\"B holds a double quote, which no name can hold.");
    EXPECT_EQ(Sent(), QStringList());
}

TEST_F(UserManager, TheRolePageLoadsItsMethodAndAltersOnlyAChange)
{
    driver->OnQuery(UserList::Query(true, false), QStringList{"ROLE", "PASSWORD_REQUIRED", "AUTHENTICATION_TYPE"},
                    {{OraValue("GUARDED"), OraValue("YES"), OraValue("PASSWORD")}});
    driver->OnQuery("select role, password_required  from dba_roles where role=:username", QStringList{"ROLE", "PASSWORD_REQUIRED"},
                    {{OraValue("GUARDED"), OraValue("YES")}});
    ucUser* u = Manager("ROLE", "EDIT");
    EXPECT_FALSE(u->tbUsers->ButtonVisible("lock"));
    EXPECT_EQ(u->lvUsers->RowTag(1), "ROLEP");
    ASSERT_TRUE(u->SelectName("GUARDED"));
    Settled(u);
    EXPECT_TRUE(u->ucRoleDetails1->optPassword->isChecked());
    EXPECT_FALSE(u->ucRoleDetails1->txtUsername->isEnabled());
    Applied(u);
    EXPECT_EQ(dialogs.Last().text, "No change to apply !");
    u->ucRoleDetails1->optNone->setChecked(true);
    driver->OnExecute("ALTER ROLE \"GUARDED\" NOT IDENTIFIED");
    Applied(u);
    EXPECT_EQ(Sent(), QStringList({"ALTER ROLE \"GUARDED\" NOT IDENTIFIED"}));
}

TEST(SecurityWindowKind, RegisteredWithoutReconnect)
{
    WindowKinds::Unregister("Security");
    {
        MDIForm1 frame;
        EXPECT_FALSE(frame.Item("mnuUserSecurity")->isEnabled());
    }
    RegisterSecurityWindowKinds();
    EXPECT_TRUE(WindowKinds::Has("Security"));
    MDIForm1 frame;
    EXPECT_TRUE(frame.Item("mnuUserSecurity")->isEnabled());
    EXPECT_TRUE(frame.Item("mnuCreateUser")->isEnabled());
    EXPECT_TRUE(frame.Item("mnuCreateRole")->isEnabled());
    EXPECT_TRUE(frame.Item("mnuGrant")->isEnabled());
    EXPECT_TRUE(PanelHost::TabKeys("USER", "EDIT").contains("Object"));
    // its managers keep the session they were given: Reconnect As stays off for it
    EXPECT_FALSE(MenuEnabling::For(MenuEnabling::ClassOfType("frmSecurity")).reconnect);
    EXPECT_TRUE(MenuEnabling::For(MenuEnabling::ClassOfType("frmSecurity")).dbaToolsReports);
    WindowKinds::Unregister("Security");
    SecurityEditorPanels::SetUserFactory(nullptr);
    ObjectDialogs::Unregister("frmCreateUser");
    ObjectDialogs::Unregister("frmCreateRole");
    TabPanels::Register("Object", nullptr);
    DialogOpeners::Register("ShowGrantDialog", nullptr);
    DialogOpeners::Register("GrantObjects", nullptr);
}

TEST_F(UserManager, TheWindowMakesItsRoleManagerAtTheFirstTabClickAndKeepsBothLists)
{
    driver->OnQuery(UserList::Query(true, false), QStringList{"ROLE", "PASSWORD_REQUIRED"}, {{OraValue("CONNECT"), OraValue("NO")}});
    auto* w = new frmSecurity;
    w->oraDatabase = db;
    w->LoadWindow();
    Settled(w);
    EXPECT_EQ(w->UserManager()->lvUsers->rows(), 2);
    EXPECT_EQ(w->RoleManager(), nullptr);
    w->TabClick("users"); // any first click makes it, and the profile manager after it
    ASSERT_NE(w->RoleManager(), nullptr);
    ASSERT_NE(w->ProfileManager(), nullptr);
    EXPECT_EQ(w->RoleManager()->objectName(), "ucRole1");
    auto* stack = static_cast<QStackedWidget*>(w->UserManager()->parentWidget());
    EXPECT_LT(stack->indexOf(w->RoleManager()), stack->indexOf(w->ProfileManager()));
    w->TabClick("roles");
    Settled(w);
    EXPECT_EQ(w->RoleManager()->Kind(), "ROLE");
    ASSERT_TRUE(w->UserManager()->SelectName("SCOTT"));
    Settled(w->UserManager());
    const int loads = Loads(UserList::Query(false, false)) + Loads(UserList::Query(true, false));
    w->TabClick("users");
    Settled(w);
    w->TabClick("roles");
    Settled(w);
    EXPECT_EQ(Loads(UserList::Query(false, false)) + Loads(UserList::Query(true, false)), loads);
    EXPECT_EQ(w->UserManager()->CurrentName(), "SCOTT");
    w->close();
}

// The Users tab is the current one at the opening: a real click on it still counts as the
// first click. Closing gives the window's tab back only when it was given one.
TEST_F(UserManager, AClickOnTheChosenTabMakesBothManagersAndClosingGivesBackWhatItTook)
{
    struct Host : QuietMainWindowHost {
        QStringList calls;
        void DelTab(const QString& number) override { calls << "DelTab " + number; }
        void ResetButtons() override { calls << "ResetButtons"; }
    } host;
    for (int fidx : {0, 3}) {
        SCOPED_TRACE(fidx);
        QPointer<frmSecurity> w = new frmSecurity;
        w->oraDatabase = db;
        w->fidx = fidx;
        w->LoadWindow();
        Settled(w.data());
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        ASSERT_EQ(w->TabStrip1->currentIndex(), 0);
        QTest::mouseClick(w->TabStrip1, Qt::LeftButton, {}, w->TabStrip1->tabRect(0).center());
        EXPECT_NE(w->RoleManager(), nullptr);
        EXPECT_NE(w->ProfileManager(), nullptr);
        EXPECT_EQ(w->TabStrip1->currentIndex(), 0);
        EXPECT_EQ(static_cast<QStackedWidget*>(w->UserManager()->parentWidget())->currentWidget(), w->UserManager());
        host.calls.clear();
        w->close();
        EXPECT_EQ(host.calls, fidx > 0 ? QStringList({"DelTab 3", "ResetButtons"}) : QStringList({"ResetButtons"}));
        EXPECT_EQ(db->Parameters().Count(), 0);
        EXPECT_TRUE(WaitFor([&] { return w.isNull(); }, 5000));
    }
}

TEST_F(UserManager, ClosingDuringApplyEndsAfterTheRunningStatement)
{
    QPointer<frmSecurity> w = new frmSecurity;
    w->oraDatabase = db;
    w->LoadWindow();
    Settled(w.data());
    ucUser* u = w->UserManager();
    ASSERT_TRUE(u->SelectName("SCOTT"));
    Settled(u);
    u->General->cmbProfile->setEditText("APP");
    u->General->cmbDefault->setEditText("DATA");
    u->General->optLock->setChecked(true);
    bool disabled = false;
    const HeldStatement held(*driver, "ALTER USER \"SCOTT\" PROFILE \"APP\"", [&] {
        disabled = !u->cmdCreate->isEnabled() && !u->lvUsers->isEnabled();
        w->close(); // held until the statement ends
    });
    driver->OnExecute("ALTER USER \"SCOTT\" DEFAULT TABLESPACE \"DATA\"");
    driver->OnExecute("ALTER USER \"SCOTT\"  ACCOUNT LOCK");
    const int loads = Loads(UserList::Query(false, false)) + Loads(kUserQuery);
    u->Apply();
    EXPECT_TRUE(WaitFor([&] { return w.isNull(); }, 5000)); // closed once the statement ended
    EXPECT_TRUE(disabled);
    EXPECT_EQ(Sent(), QStringList({"ALTER USER \"SCOTT\" PROFILE \"APP\""}));
    EXPECT_EQ(Loads(UserList::Query(false, false)) + Loads(kUserQuery), loads); // no reload on the way out
}

TEST_F(UserManager, TheBarBesideTheTabsStaysWithinItsLimitsAndADoubleClickPutsItBack)
{
    ucUser* u = Manager("USER", "EDIT");
    // wide enough that the tabs' own minimum is not what stops the bar
    window.resize(3000, 700);
    u->resize(3000, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* bar = u->findChild<BrowserSplitter*>("picV");
    ASSERT_NE(bar, nullptr);
    const auto left = [&] { return bar->handle(1)->mapTo(u, QPoint()).x(); };
    const auto drag = [&](int x) {
        bar->MoveBar(x);
        QCoreApplication::processEvents();
    };
    drag(5000);
    EXPECT_EQ(left(), 2400); // 80 % of the manager's width
    drag(0);
    EXPECT_NEAR(left(), Twips::ToPixelsX(2000), 6);
    QTest::mouseDClick(bar->handle(1), Qt::LeftButton);
    EXPECT_EQ(left(), Twips::ToPixelsX(2500));
    drag(5000);
    u->resize(2800, 700); // a narrower manager pulls the bar in
    QCoreApplication::processEvents();
    EXPECT_EQ(left(), 2240);
    // above the tabs the detailed list takes the whole width, and the double click does nothing
    driver->OnQuery(UserList::Query(false, true), UserList::Columns(false, true), {});
    u->ToolbarClick("switch");
    Settled(u);
    QCoreApplication::processEvents();
    EXPECT_GT(u->lvUsers->width(), 1800);
    const int top = bar->handle(1)->y();
    QTest::mouseDClick(bar->handle(1), Qt::LeftButton);
    EXPECT_EQ(bar->handle(1)->y(), top);
}

TEST_F(UserManager, TheBatchDialogGetsTheNamesInTheOrderTheyWereSelected)
{
    driver->OnQuery(UserList::Query(false, false), QStringList{"USERNAME", "ACCOUNT_STATUS"},
                    {{OraValue("ADAMS"), OraValue("OPEN")}, {OraValue("BLAKE"), OraValue("OPEN")}, {OraValue("CLARK"), OraValue("OPEN")}});
    ucUser* u = Manager("USER", "EDIT");
    window.resize(900, 600);
    u->resize(900, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_EQ(u->lvUsers->rows(), 3);
    TreeGridView* view = u->lvUsers->Grid();
    const auto click = [&](int row, Qt::KeyboardModifiers mods) {
        const QRect r = view->visualRect(u->lvUsers->Model()->IndexOf(row, 1));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, mods, r.center());
    };
    click(3, Qt::NoModifier);
    click(1, Qt::ControlModifier);
    click(2, Qt::ControlModifier);
    EXPECT_EQ(u->SelectedNames(), QStringList({"CLARK", "ADAMS", "BLAKE"}));
    click(3, Qt::ControlModifier); // taken out again
    EXPECT_EQ(u->SelectedNames(), QStringList({"ADAMS", "BLAKE"}));
    click(3, Qt::ControlModifier); // and back, now last
    RecordingOpeners openers;
    u->ToolbarClick("delete");
    Settled(u);
    ASSERT_EQ(openers.calls.size(), 1);
    EXPECT_EQ(openers.calls[0].request.names, "ADAMS\tBLAKE\tCLARK\t");
    EXPECT_EQ(openers.calls[0].request.operation, "DROP");
}
