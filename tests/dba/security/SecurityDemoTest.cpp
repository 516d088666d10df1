// The user and role manager on the demo instance: what its statements make, read back from
// DBA_USERS and DBA_ROLES, and what the server refuses.
#include "dba/security/AppliedEditor.h"
#include "controls/treegrid/TreeGridModel.h"
#include "controls/treegrid/ucMyGrid3.h"
#include "dba/security/GrantPanels.h"
#include "dba/security/ProfileLimitPages.h"
#include "dba/security/UserGeneralPage.h"
#include "dba/security/frmSecurity.h"
#include "common/DialogOpeners.h"
#include "common/ObjectDialog.h"
#include "schema/batch/BatchDialogs.h"
#include "schema/batch/frmDropObjects.h"
#include "dba/security/ucAssignedTo.h"
#include "dba/security/ucProfile.h"
#include "dba/security/ucRoleDetails.h"
#include "dba/security/ucUser.h"
#include "schema/LookupCombo.h"
#include "support/EventWait.h"
#include "support/ModalAnswer.h"
#include "support/QuietMainWindowHost.h"
#include "support/RecordingDialogs.h"
#include "support/ora/DemoQueries.h"
#include "ora/OraSession.h"
#include "support/ora/HeldSession.h"

#include <QCheckBox>
#include <QPointer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

namespace {
class SecurityDemo : public ::testing::Test {
protected:
    ucUser* Manager(const QString& kind, const QString& mode)
    {
        auto* u = new ucUser(&window);
        u->SetDatabase(system);
        u->InitObject(kind, mode);
        Settled(u);
        return u;
    }
    QStringList User(const QString& name)
    {
        return Rows(system, "select account_status, default_tablespace, temporary_tablespace, profile, authentication_type"
                            " from dba_users where username = '" + name + "'");
    }
    RecordingDialogs dialogs;
    QWidget window;
    OraDatabasePtr system = Logon("system/manager");
};
} // namespace

TEST_F(SecurityDemo, AUserIsCreatedAlteredAndReadBack)
{
    ucUser* create = Manager("USER", "NEW");
    UserGeneralPage* g = create->General;
    g->txtUsername->setText("APPUSER");
    g->txtPassword->setText("Apple5Tree");
    g->txtPassword2->setText("Apple5Tree");
    g->cmbDefault->setEditText("USERS");
    g->cmbTemp->setEditText("TEMP");
    g->chkExpire->setChecked(true);
    g->optLock->setChecked(true);
    Applied(create);
    EXPECT_EQ(dialogs.Last().text, "Command Success");
    EXPECT_EQ(User("APPUSER"), QStringList{"EXPIRED & LOCKED|USERS|TEMP|DEFAULT|PASSWORD"});
    Applied(create); // the page started anew: nothing to create twice
    EXPECT_EQ(dialogs.Last().text, "Please enter the Username");

    ucUser* edit = Manager("USER", "EDIT");
    ASSERT_TRUE(edit->SelectName("APPUSER"));
    Settled(edit);
    EXPECT_TRUE(edit->General->chkExpire->isChecked());
    EXPECT_FALSE(edit->General->chkExpire->isEnabled());
    EXPECT_TRUE(edit->General->optLock->isChecked());
    edit->General->optUnlock->setChecked(true);
    edit->General->txtPassword->setText("Pear6Bush");
    edit->General->txtPassword2->setText("Pear6Bush");
    edit->ShowSQL();
    EXPECT_EQ(edit->ScriptText(), "ALTER USER \"APPUSER\" IDENTIFIED BY \"********\";\r\nALTER USER \"APPUSER\"  ACCOUNT UNLOCK;\r\n");
    Applied(edit);
    EXPECT_EQ(dialogs.Last().text, "Command Success");
    EXPECT_EQ(User("APPUSER"), QStringList{"OPEN|USERS|TEMP|DEFAULT|PASSWORD"});
    // reloaded from the server: the lock state it has now, so nothing is left to apply
    EXPECT_TRUE(edit->General->optUnlock->isChecked());
    Applied(edit);
    EXPECT_EQ(dialogs.Last().text, "No change to apply !");
    // a new user holds no right to log on
    QString text;
    EXPECT_EQ(ErrorCode([] { Logon("appuser/Pear6Bush"); }, &text), 1045) << qPrintable(text);

    edit->General->cmbDefault->setEditText("NOWHERE");
    Applied(edit);
    EXPECT_EQ(dialogs.Last().text, "ORA-00959: tablespace 'NOWHERE' does not exist");
    EXPECT_TRUE(edit->ScriptText().endsWith("ORA-00959: tablespace 'NOWHERE' does not exist\r\n"));
}

TEST_F(SecurityDemo, ARoleIsIdentifiedByPasswordThenByNothing)
{
    ucUser* create = Manager("ROLE", "NEW");
    create->ucRoleDetails1->txtUsername->setText("GUARDED");
    create->ucRoleDetails1->optPassword->setChecked(true);
    create->ucRoleDetails1->txtPassword->setText("Gate9");
    create->ucRoleDetails1->txtPassword2->setText("Gate9");
    Applied(create);
    EXPECT_EQ(dialogs.Last().text, "Command Success");
    EXPECT_EQ(Rows(system, "select password_required, authentication_type from dba_roles where role = 'GUARDED'"),
              QStringList{"YES|PASSWORD"});

    ucUser* edit = Manager("ROLE", "EDIT");
    ASSERT_TRUE(edit->SelectName("GUARDED"));
    Settled(edit);
    EXPECT_TRUE(edit->ucRoleDetails1->optPassword->isChecked());
    edit->ucRoleDetails1->optNone->setChecked(true);
    Applied(edit);
    EXPECT_EQ(dialogs.Last().text, "Command Success");
    EXPECT_EQ(Rows(system, "select password_required, authentication_type from dba_roles where role = 'GUARDED'"),
              QStringList{"NO|NONE"});
    EXPECT_TRUE(edit->ucRoleDetails1->optNone->isChecked());

    create->ucRoleDetails1->txtUsername->setText("CONNECT");
    Applied(create);
    EXPECT_EQ(dialogs.Last().text, "ORA-01921: role name 'CONNECT' conflicts with another user or role name");
}

TEST_F(SecurityDemo, ACopyOfAnExpiredUserIsCreatedExpiredWithItsOwnPassword)
{
    ucUser* copy = Manager("USER", "NEW");
    copy->CopyUser("SCOTT");
    Settled(copy);
    UserGeneralPage* g = copy->General;
    EXPECT_EQ(g->txtUsername->text(), "");
    EXPECT_TRUE(g->chkExpire->isChecked());
    EXPECT_FALSE(g->chkExpire->isEnabled());
    EXPECT_EQ(g->cmbDefault->currentText(), "USERS");
    g->txtUsername->setText("SCOTT2");
    Applied(copy);
    EXPECT_EQ(dialogs.Last().text, "Password cannot be empty !");
    g->txtPassword->setText("Tiger2");
    g->txtPassword2->setText("Tiger2");
    Applied(copy);
    EXPECT_EQ(dialogs.Last().text, "Command Success");
    EXPECT_EQ(User("SCOTT2"), QStringList{"EXPIRED|USERS|TEMP|DEFAULT|PASSWORD"});
}

// A load that fails (here: the manager's session killed meanwhile) leaves no name on the page,
// so the tabs, which move to the new row, write nothing for the row shown before.
TEST_F(SecurityDemo, AFailedLoadLeavesNoUserOrRoleToWriteTheNextRowsGrantsFor)
{
    const struct {
        const char *kind, *first, *next;
    } cases[] = {{"USER", "SYSTEM", "DEMO"}, {"ROLE", "CONNECT", "RESOURCE"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const OraDatabasePtr own = Logon("system/manager");
        auto* u = new ucUser(&window);
        u->SetDatabase(own);
        u->InitObject(c.kind, "EDIT");
        Settled(u);
        QLineEdit* name = QString(c.kind) == "USER" ? u->General->txtUsername : u->ucRoleDetails1->txtUsername;
        ASSERT_TRUE(u->SelectName(c.first));
        Settled(u);
        ASSERT_EQ(name->text(), c.first);
        const QString sid = OwnSid(own);
        const QString serial = Rows(system, "select serial# from v$session where sid = " + sid).value(0);
        system->ExecuteSQL("ALTER SYSTEM KILL SESSION '" + sid + "," + serial + "'");
        dialogs.shown.clear();
        ASSERT_TRUE(u->SelectName(c.next));
        Settled(u);
        ASSERT_FALSE(dialogs.shown.isEmpty());
        EXPECT_TRUE(dialogs.shown.first().text.startsWith("ORA-00028")) << qPrintable(dialogs.shown.first().text);
        EXPECT_EQ(name->text(), "");
        u->ShowSQL();
        EXPECT_FALSE(u->ScriptText().contains(c.first)) << qPrintable(u->ScriptText());
        delete u;
    }
}

TEST_F(SecurityDemo, TheFirstClickOnRolesAndProfilesDuringAnApplyLoadsTheirListsAfterIt)
{
    system->ExecuteSQL("CREATE USER TABUSER IDENTIFIED BY \"Apple5Tree\"");
    auto* w = new frmSecurity;
    w->oraDatabase = system;
    w->LoadWindow();
    Settled(w);
    ucUser* u = w->UserManager();
    ASSERT_TRUE(u->SelectName("TABUSER"));
    Settled(u);
    const QString other = User("TABUSER").value(0).section('|', 1, 1) == "USERS" ? "SYSTEM" : "USERS";
    u->General->cmbDefault->setEditText(other);
    u->General->optLock->setChecked(true);

    // The Apply's two statements wait for the session, as behind a slow one; the tabs are
    // clicked meanwhile and their lists load after both.
    HeldSession slow(system->Session());
    QTimer::singleShot(200, [&] { slow.Release(); });
    u->Apply();
    EXPECT_TRUE(u->Busy()) << "the Apply comes back by itself";
    EXPECT_FALSE(u->lvUsers->isEnabled());
    w->TabClick("roles");
    // what the Apply did when the role list fills, and how often it does
    int fills = 0;
    bool applyEndedBeforeRoles = false;
    QString userWhenRolesLoaded;
    QObject::connect(w->RoleManager()->lvUsers->Model(), &QAbstractItemModel::modelReset, w, [&] {
        if (fills++ == 0) {
            applyEndedBeforeRoles = !dialogs.shown.isEmpty() && dialogs.shown.last().text == "Command Success";
            userWhenRolesLoaded = User("TABUSER").value(0);
        }
    });
    w->TabClick("profiles");
    ASSERT_TRUE(WaitFor([&] { return !w->Busy() && w->ProfileManager()->lvProfiles->topLevelItemCount() > 0; }, 20000));
    EXPECT_TRUE(applyEndedBeforeRoles);
    EXPECT_TRUE(userWhenRolesLoaded.startsWith("LOCKED") && userWhenRolesLoaded.section('|', 1, 1) == other)
        << userWhenRolesLoaded.toStdString();
    EXPECT_EQ(w->RoleManager()->lvUsers->rows(), Rows(system, "select role from dba_roles").size()) << "each role once";
    EXPECT_TRUE(u->lvUsers->isEnabled());
    QStringList shown;
    for (const auto& d : dialogs.shown)
        shown << d.text;
    EXPECT_EQ(shown, (QStringList{"Apply Changes ?", "Command Success"}));
    w->close();
    delete w;
}

// Closing during an Apply is not refused: the window goes at once without a word, the run
// stops before its next statement, and the window is torn down once its worker is idle.
TEST_F(SecurityDemo, ClosingDuringAnApplyHidesTheWindowAtOnceAndRunsNothingMore)
{
    system->ExecuteSQL("CREATE USER CLOSEUSER IDENTIFIED BY \"Apple5Tree\"");
    QPointer<frmSecurity> w = new frmSecurity;
    w->oraDatabase = system;
    w->LoadWindow();
    Settled(w.data());
    w->show();
    ucUser* u = w->UserManager();
    ASSERT_TRUE(u->SelectName("CLOSEUSER"));
    Settled(u);
    const QString before = User("CLOSEUSER").value(0);
    const QString other = before.section('|', 1, 1) == "USERS" ? "SYSTEM" : "USERS";
    u->General->cmbDefault->setEditText(other);
    u->General->optLock->setChecked(true);

    // The Apply's first statement waits for the session, as behind a slow one.
    auto slow = std::make_unique<HeldSession>(system->Session());
    u->Apply();
    ASSERT_TRUE(u->Busy());
    w->close();
    EXPECT_FALSE(w.isNull());
    EXPECT_FALSE(w->isVisible()) << "hidden at once";
    slow.reset();
    EXPECT_TRUE(WaitFor([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return w.isNull();
    }, 20000)) << "torn down once the run has returned";
    QStringList shown;
    for (const auto& d : dialogs.shown)
        shown << d.text;
    EXPECT_EQ(shown, QStringList{"Apply Changes ?"});
    // the statement under way was broken off (or had ended), the one after it never ran; the
    // session is free
    const QString now = User("CLOSEUSER").value(0);
    EXPECT_FALSE(now.section('|', 0, 0) == "LOCKED" && now.section('|', 1, 1) == other) << now.toStdString();
    EXPECT_EQ(Rows(system, "select 'x' from dual"), QStringList{"x"});
}

// Refresh pressed twice in the role manager while the user manager applies: each press returns
// at once, the tab waits greyed, and it loads once after the Apply, with what the Apply did.
TEST_F(SecurityDemo, ARefreshPressedDuringAnApplyLoadsAfterItOnce)
{
    system->ExecuteSQL("CREATE USER REFUSER IDENTIFIED BY \"Apple5Tree\"");
    system->ExecuteSQL("CREATE ROLE REFROLE");
    system->ExecuteSQL("GRANT REFROLE TO REFUSER");
    TabPanels::Register("Assign", [](QWidget* parent) { return static_cast<TabPanel*>(new ucAssignedTo(parent)); });
    auto* w = new frmSecurity;
    w->oraDatabase = system;
    w->LoadWindow();
    Settled(w);
    w->TabClick("roles");
    ucUser* roles = w->RoleManager();
    ASSERT_TRUE(WaitFor([&] { return !w->Busy(); }, 20000));
    ASSERT_TRUE(roles->SelectName("REFROLE"));
    Settled(w);
    roles->SelectTab("Assign");
    Settled(w);
    auto* assigned = dynamic_cast<ucAssignedTo*>(roles->Panels()->Panel("Assign"));
    ASSERT_NE(assigned, nullptr);
    // the creator holds the role too
    const auto status = [&] {
        for (int r = 1; r <= assigned->vbGrid->rows(); ++r)
            if (assigned->vbGrid->TextMatrix(r, 1) == "REFUSER")
                return assigned->vbGrid->TextMatrix(r, 4);
        return QString("no row");
    };
    const int holders = assigned->vbGrid->rows();
    EXPECT_EQ(status(), "OPEN");

    w->TabClick("users");
    ucUser* u = w->UserManager();
    ASSERT_TRUE(u->SelectName("REFUSER"));
    Settled(w);
    u->General->optLock->setChecked(true);
    int fills = 0;
    QString statusWhenFilled;
    QObject::connect(assigned->vbGrid->Model(), &QAbstractItemModel::modelReset, w, [&] {
        if (assigned->vbGrid->rows() > 0 && fills++ == 0)
            statusWhenFilled = status();
    });
    {
        HeldSession slow(system->Session());
        u->Apply();
        ASSERT_TRUE(u->Busy());
        w->TabClick("roles");
        roles->cmdRefresh->click();
        roles->cmdRefresh->click();
        EXPECT_TRUE(u->Busy()) << "the presses did not wait for the Apply";
        EXPECT_TRUE(assigned->Loading());
        EXPECT_FALSE(assigned->isEnabled());
    }
    ASSERT_TRUE(WaitFor([&] { return !w->Busy(); }, 20000));
    EXPECT_EQ(fills, 1);
    EXPECT_TRUE(statusWhenFilled.contains("LOCKED")) << statusWhenFilled.toStdString();
    EXPECT_EQ(assigned->vbGrid->rows(), holders);
    EXPECT_TRUE(assigned->isEnabled());
    EXPECT_EQ(dialogs.Last().text, "Command Success");
    w->close();
    delete w;
    TabPanels::Register("Assign", nullptr);
}

// The arrow keys (or the wheel) move between the tabs as a click does: the page shown is the
// tab's, in the user manager and the profile manager alike.
TEST_F(SecurityDemo, ThePageFollowsTheTabWhenTheKeysChangeIt)
{
    RegisterGrantPanels();
    ucUser* u = Manager("USER", "EDIT");
    ASSERT_TRUE(u->SelectName("DEMO"));
    Settled(u);
    ASSERT_EQ(u->TabStrip1->currentIndex(), 0);
    QTest::keyClick(u->TabStrip1, Qt::Key_Right);
    const QString key = u->TabStrip1->tabData(u->TabStrip1->currentIndex()).toString();
    ASSERT_NE(key, "General");
    EXPECT_EQ(u->Panels()->Current(), key);
    ASSERT_NE(u->Panels()->Panel(key), nullptr);
    EXPECT_TRUE(u->General->isHidden()) << "the General page gave way to " << qPrintable(key);
    QTest::keyClick(u->TabStrip1, Qt::Key_Left);
    EXPECT_FALSE(u->General->isHidden());

    auto* p = new ucProfile(&window);
    p->SetDatabase(system);
    p->InitObject();
    Settled(p);
    ASSERT_EQ(p->TabStrip1->currentIndex(), 0);
    QTest::keyClick(p->TabStrip1, Qt::Key_Right);
    EXPECT_FALSE(p->Pages->fmPassword->isHidden());
    EXPECT_TRUE(p->Pages->fmGeneral->isHidden());
    QTest::keyClick(p->TabStrip1, Qt::Key_Right);
    ASSERT_NE(p->UsersPanel(), nullptr) << "the users tab made its panel";
    EXPECT_FALSE(p->UsersPanel()->isHidden());
    for (const char* k : {"Role", "System", "Consumer", "Quota"})
        TabPanels::Register(k, nullptr);
}

// The batch dialog opened from a manager names the connection of the window it came from.
TEST_F(SecurityDemo, TheBatchDialogIsCaptionedWithTheWindowsConnection)
{
    RegisterBatchDialogs();
    QuietMainWindowHost host;
    auto* w = new frmSecurity;
    w->oraDatabase = system;
    w->username = QStringLiteral("SYSTEM");
    w->servername = QStringLiteral("DEMO");
    w->LoadWindow();
    Settled(w);
    host.active = w;
    ucUser* u = w->UserManager();
    ASSERT_TRUE(u->SelectName("SCOTT"));
    Settled(u);
    QString title;
    QStringList chosen;
    {
        ModalAnswer answer([&](QWidget* modal) {
            auto* d = qobject_cast<frmDropObjects*>(modal);
            if (!d)
                return;
            title = d->windowTitle();
            chosen = d->Chosen();
            d->close();
        });
        u->ToolbarClick("lock");
        Settled(u);
    }
    EXPECT_EQ(title, "SYSTEM@DEMO - LOCK USER");
    EXPECT_EQ(chosen, QStringList{"SCOTT"});
    for (const char* name : {"ShowDropObjects", "frmDropObjects"})
        DialogOpeners::Register(QString::fromLatin1(name), nullptr);
    DialogOpeners::RegisterExecuteDialog(nullptr);
    ObjectDialogs::Unregister("frmAssignProfile");
    host.active = nullptr;
    delete w;
}

// A profile whose limits cannot be read (the manager's session killed meanwhile) leaves the
// list on the profile the pages still show, so the Users tab lists that profile's users.
TEST_F(SecurityDemo, AFailedProfileLoadLeavesTheListOnTheProfileShown)
{
    system->ExecuteSQL("CREATE PROFILE TRY_P LIMIT SESSIONS_PER_USER 2");
    const OraDatabasePtr own = Logon("system/manager");
    auto* p = new ucProfile(&window);
    p->SetDatabase(own);
    p->InitObject();
    Settled(p);
    const auto pick = [p](const QString& name) {
        const auto found = p->lvProfiles->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << qPrintable(name);
        p->lvProfiles->setCurrentItem(found.first());
        Settled(p);
    };
    pick("DEFAULT");
    ASSERT_EQ(p->LoadedName(), "DEFAULT");
    const QString sid = OwnSid(own);
    const QString serial = Rows(system, "select serial# from v$session where sid = " + sid).value(0);
    system->ExecuteSQL("ALTER SYSTEM KILL SESSION '" + sid + "," + serial + "'");
    dialogs.shown.clear();
    pick("TRY_P");
    ASSERT_FALSE(dialogs.shown.isEmpty());
    EXPECT_TRUE(dialogs.shown.first().text.startsWith("ORA-00028")) << qPrintable(dialogs.shown.first().text);
    EXPECT_EQ(p->LoadedName(), "DEFAULT");
    EXPECT_EQ(p->txtProfileName->text(), "DEFAULT");
    ASSERT_NE(p->lvProfiles->currentItem(), nullptr);
    EXPECT_EQ(p->lvProfiles->currentItem()->text(0), "DEFAULT");
    delete p;
    system->ExecuteSQL("DROP PROFILE TRY_P");
}
