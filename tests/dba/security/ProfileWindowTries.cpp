// The Profiles tab of the User Security window as a new user meets it, on DEMO: as SYSTEM, a new
// profile LOCK3 that locks an account after three failed logons, made in the Create Profile
// window after a look at its SQL; APPUSER given it on the Users tab; three wrong passwords,
// then the right one refused with ORA-28000; APPUSER unlocked on the window's Users tab, his
// icon on the profile's list back to open; a role's users, one of them revoked. The pictures
// are kept for a look by eye when TVK_SCREENSHOTS names a folder.
#include "dba/security/AppliedEditor.h"
#include "common/ImageLists.h"
#include "controls/treegrid/ucMyGrid3.h"
#include "dba/security/ProfileLimitPages.h"
#include "dba/security/SecurityWindowKinds.h"
#include "dba/security/UserGeneralPage.h"
#include "dba/security/frmSecurity.h"
#include "dba/security/ucAssignedTo.h"
#include "dba/security/ucProfile.h"
#include "dba/security/ucUser.h"
#include "logon/LoginForm.h"
#include "mainwindow/MDIForm1.h"
#include "platform/ProgramFolder.h"
#include "schema/frmCreateProfile.h"
#include "schema/batch/BatchDialogs.h"
#include "schema/batch/frmAssignProfile.h"
#include "schema/batch/frmExecute.h"
#include "SecurityWindowTry.h"
#include "support/EventWait.h"
#include "support/ModalAnswer.h"
#include "support/PictureFolder.h"
#include "support/RecordingDialogs.h"
#include "support/ora/DemoQueries.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class ProfileWindowTries : public SecurityWindowTry {
protected:
    static bool Pick(ucProfile* p, const QString& name)
    {
        const auto items = p->lvProfiles->findItems(name, Qt::MatchExactly);
        if (items.size() != 1)
            return false;
        p->lvProfiles->setCurrentItem(items[0]);
        Settled(p);
        return true;
    }
    static int RowOf(ucMyGrid3* g, const QString& name)
    {
        for (int r = 1; r <= g->rows(); ++r)
            if (g->TextMatrix(r, 1) == name)
                return r;
        return 0;
    }
};

TEST_F(ProfileWindowTries, AsANewUser)
{
    {
        OraDatabasePtr system = Logon("system/manager");
        system->ExecuteSQL("CREATE USER APPUSER IDENTIFIED BY \"Apple5Tree\"");
        system->ExecuteSQL("GRANT CREATE SESSION TO APPUSER");
    }
    frmSecurity* w = Open();
    ASSERT_NE(w, nullptr);
    w->TabClick("profiles");
    Settled(w);
    ucProfile* p = w->ProfileManager();
    ASSERT_NE(p, nullptr);
    Pump(200);
    ASSERT_TRUE(Pick(p, "DEFAULT"));
    Pump(100);
    PictureFolder::Shot(*frame, "profiles_1_default_general.png");
    p->TabClick("password");
    Settled(p);
    Pump(100);
    PictureFolder::Shot(*frame, "profiles_2_default_password.png");

    // the toolbar's New: the Create Profile window
    bool created = false;
    ModalAnswer answer([&](QWidget* modal) {
        auto* create = qobject_cast<frmCreateProfile*>(modal);
        if (!create || created)
            return;
        created = true;
        auto* np = static_cast<ucProfile*>(create->ucProfile1->Widget());
        np->txtProfileName->setText("lock3");
        emit np->txtProfileName->editingFinished();
        np->TabClick("password");
        Settled(np);
        np->Pages->check[ProfileLimits::Lock]->setChecked(true);
        np->Pages->box[ProfileLimits::IndexOf("FAILED_LOGIN_ATTEMPTS")]->setEditText("3");
        np->Pages->box[ProfileLimits::IndexOf("PASSWORD_LOCK_TIME")]->setEditText("1");
        Pump(100);
        PictureFolder::Shot(*create, "profiles_3_create_page.png");
        np->ShowSQL();
        Pump(100);
        PictureFolder::Shot(*create, "profiles_4_create_sql.png");
        std::printf("Create Profile's SQL:\n%s\n", qPrintable(np->ScriptText()));
        np->cmdApply->click();
        Settled(np);
        Pump(100);
        PictureFolder::Shot(*create, "profiles_5_created.png");
        np->cmdClose->click();
    });
    p->ToolbarClick("new");
    Settled(p);
    Pump(200);
    ASSERT_TRUE(created);
    EXPECT_EQ(Rows(Logon("system/manager"), "select limit from dba_profiles where profile = 'LOCK3' and resource_name = 'FAILED_LOGIN_ATTEMPTS'"),
              QStringList{"3"});
    ASSERT_TRUE(Pick(p, "LOCK3"));
    p->TabClick("password");
    Settled(p);
    Pump(100);
    EXPECT_TRUE(p->Pages->check[ProfileLimits::Lock]->isChecked());
    PictureFolder::Shot(*frame, "profiles_6_lock3.png");

    // the Users tab's assign: APPUSER chosen in the Assign dialog
    p->TabClick("users");
    Settled(p);
    ucAssignedTo* users = p->UsersPanel();
    ASSERT_NE(users, nullptr);
    bool assigned = false;
    ModalAnswer assign([&](QWidget* modal) {
        auto* d = qobject_cast<frmAssignProfile*>(modal);
        if (!d || assigned)
            return;
        assigned = true;
        EXPECT_EQ(d->cmbProfile->currentText(), "LOCK3");
        for (QTreeWidgetItem* item : d->lvUsers->findItems("APPUSER", Qt::MatchExactly))
            item->setSelected(true);
        Pump(100);
        PictureFolder::Shot(*d, "profiles_7_assign_dialog.png");
        d->Execute();
        Pump(100);
        PictureFolder::Shot(*d, "profiles_8_assigned.png");
        d->close();
    });
    users->ToolbarClick("assign");
    Settled(users);
    Pump(200);
    ASSERT_TRUE(assigned);
    ASSERT_GT(RowOf(users->vbGrid, "APPUSER"), 0);
    PictureFolder::Shot(*frame, "profiles_9_users_tab.png");

    // three wrong passwords lock the account: the right one is refused then
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ErrorCode([] { Logon("appuser/wrong"); }), 1017);
    QString text;
    EXPECT_EQ(ErrorCode([] { Logon("appuser/Apple5Tree"); }, &text), 28000) << qPrintable(text);
    std::printf("APPUSER logon: %s\n", qPrintable(text));
    users->LoadAssignedUsers();
    Pump(100);
    EXPECT_EQ(users->vbGrid->RowTag(RowOf(users->vbGrid, "APPUSER")), "USERL");
    PictureFolder::Shot(*frame, "profiles_10_locked.png");

    // unlocked on the window's Users tab
    w->TabClick("users");
    Settled(w);
    ucUser* um = w->UserManager();
    ASSERT_TRUE(um->SelectName("APPUSER"));
    Settled(um);
    um->General->optUnlock->setChecked(true);
    Applied(um);
    Pump(100);
    EXPECT_EQ(ErrorCode([] { Logon("appuser/Apple5Tree"); }), 0);
    w->TabClick("profiles");
    Settled(w);
    users->LoadAssignedUsers();
    Pump(100);
    EXPECT_EQ(users->vbGrid->RowTag(RowOf(users->vbGrid, "APPUSER")), "USER");
    PictureFolder::Shot(*frame, "profiles_11_unlocked.png");

    w->close();
}

TEST_F(ProfileWindowTries, TheRoleManagersAssignedUsers)
{
    {
        OraDatabasePtr system = Logon("system/manager");
        system->ExecuteSQL("CREATE USER APPUSER IDENTIFIED BY \"Apple5Tree\"");
        system->ExecuteSQL("CREATE ROLE APP_READER");
        system->ExecuteSQL("CREATE ROLE APP_WRITER");
        system->ExecuteSQL("GRANT APP_READER TO APPUSER");
        system->ExecuteSQL("GRANT APP_READER TO SCOTT");
        system->ExecuteSQL("GRANT APP_READER TO APP_WRITER");
    }
    frmSecurity* w = Open();
    ASSERT_NE(w, nullptr);
    // the role manager's Assigned To Users tab: SCOTT's grant taken back in the Execute dialog
    w->TabClick("roles");
    Settled(w);
    ucUser* roles = w->RoleManager();
    ASSERT_TRUE(roles->SelectName("APP_READER"));
    Settled(roles);
    roles->SelectTab("Assign");
    Settled(roles);
    Pump(100);
    auto* granted = qobject_cast<ucAssignedTo*>(roles->Panels()->Panel("Assign")->Widget());
    ASSERT_NE(granted, nullptr);
    // the role's creator holds it too; the role it is granted to is no user
    EXPECT_EQ(granted->vbGrid->rows(), 3);
    EXPECT_EQ(RowOf(granted->vbGrid, "APP_WRITER"), 0);
    PictureFolder::Shot(*frame, "roles_1_role_users.png");
    granted->vbGrid->SetRow(RowOf(granted->vbGrid, "SCOTT"));
    bool revoked = false;
    ModalAnswer execute([&](QWidget* modal) {
        auto* d = qobject_cast<frmExecute*>(modal);
        if (!d || revoked)
            return;
        revoked = true;
        PictureFolder::Shot(*d, "roles_2_revoke_dialog.png");
        d->Execute();
        Pump(100);
        PictureFolder::Shot(*d, "roles_3_revoked.png");
        d->close();
    });
    granted->ToolbarClick("remove");
    Settled(granted);
    Pump(200);
    ASSERT_TRUE(revoked);
    EXPECT_EQ(Rows(Logon("system/manager"), "select grantee from dba_role_privs where granted_role = 'APP_READER'"), QStringList({"APPUSER", "APP_WRITER", "SYSTEM"}));
    EXPECT_EQ(granted->vbGrid->rows(), 2);
    EXPECT_EQ(RowOf(granted->vbGrid, "SCOTT"), 0);
    EXPECT_TRUE(granted->vbGrid->SelectedRows().isEmpty()); // nothing left chosen for the next removal
    PictureFolder::Shot(*frame, "roles_4_role_users_after.png");
    w->close();
}

} // namespace
