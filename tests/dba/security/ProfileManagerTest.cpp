// The profile manager and the assigned-users panel over a scripted server: the list and its
// search, a profile loaded onto the pages, Apply shown before it is asked for and run under
// the loaded name, the create mode's upper-cased name, the Users tab read once per profile,
// and the users taken from a profile or a role through the Execute dialog.
#include "dba/security/AppliedEditor.h"
#include "common/DialogOpeners.h"
#include "controls/shared/KeyedToolbar.h"
#include "controls/treegrid/TreeGridView.h"
#include "controls/treegrid/ucMyGrid3.h"
#include "dba/security/AssignedUsers.h"
#include "dba/security/ProfileLimitPages.h"
#include "dba/security/ucAssignedTo.h"
#include "dba/security/ucProfile.h"
#include "objects/RecordingOpeners.h"
#include "support/RecordingDialogs.h"
#include "support/ora/ScriptedFixture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {
const QString kList = "select distinct profile from dba_profiles where profile like :object order by 1";
const QString kLimits = "select resource_name, limit from dba_profiles where profile = :profile";
const QString kProfileUsers = AssignedUsers::Query(false);

// Notes what the manager's script pane held when each question was asked.
struct AskingDialogs : RecordingDialogs {
    ucProfile* manager = nullptr;
    QStringList paneAtQuestion;
    int MsgBox(const QString& text, int buttons, const QString& title, QWidget* parent) override
    {
        if (manager && text == "Apply Changes ?")
            paneAtQuestion << (manager->ScriptShown() ? manager->ScriptText() : QString());
        return RecordingDialogs::MsgBox(text, buttons, title, parent);
    }
};

class ProfileManager : public ScriptedFixture {
protected:
    void SetUp() override
    {
        ScriptedFixture::SetUp();
        driver->OnQuery(kList, QStringList{"PROFILE"}, {{OraValue("DEFAULT")}, {OraValue("lower_p")}});
        driver->OnQuery(kLimits, QStringList{"RESOURCE_NAME", "LIMIT"},
                        {{OraValue("SESSIONS_PER_USER"), OraValue("2")},
                         {OraValue("FAILED_LOGIN_ATTEMPTS"), OraValue("3")},
                         {OraValue("PASSWORD_LOCK_TIME"), OraValue("1")},
                         {OraValue("INACTIVE_ACCOUNT_TIME"), OraValue("UNLIMITED")}});
    }
    ucProfile* Manager()
    {
        auto* p = new ucProfile(&window);
        p->SetDatabase(db);
        p->InitObject();
        Settled(p);
        dialogs.manager = p;
        return p;
    }
    int Runs(const QString& sql) const { return int(driver->Statements().count(sql)); }
    static void Pick(ucProfile* p, const QString& name)
    {
        const auto items = p->lvProfiles->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        p->lvProfiles->setCurrentItem(items[0]);
        // the limits come back by themselves
        Settled(p);
    }
    AskingDialogs dialogs;
    QWidget window;
};
} // namespace

TEST_F(ProfileManager, AProfileLoadsOntoThePagesAndIsAlteredUnderItsOwnName)
{
    ucProfile* p = Manager();
    EXPECT_EQ(driver->LastStatement().Bound("object").ToInvariantString(), "%%");
    EXPECT_EQ(p->lvProfiles->topLevelItemCount(), 2);
    EXPECT_FALSE(p->cmdClose->isVisibleTo(p));
    EXPECT_TRUE(p->cmdRefresh->isVisibleTo(p));
    // before any profile is chosen there is nothing to alter
    Applied(p);
    EXPECT_EQ(dialogs.Last().text, "Please enter profile name!");

    Pick(p, "lower_p");
    EXPECT_EQ(driver->LastStatement().Bound("profile").ToInvariantString(), "lower_p");
    EXPECT_EQ(p->txtProfileName->text(), "lower_p");
    EXPECT_EQ(p->Pages->box[1]->currentText(), "2");
    EXPECT_TRUE(p->Pages->check[ProfileLimits::Lock]->isChecked());
    EXPECT_FALSE(p->Pages->check[ProfileLimits::Expire]->isChecked());
    EXPECT_FALSE(p->Pages->box[ProfileLimits::IndexOf("PASSWORD_LIFE_TIME")]->isEnabled());

    Applied(p);
    EXPECT_EQ(dialogs.Last().text, "No change to apply !");
    EXPECT_EQ(Sent(), QStringList());

    // typed into the box, and the lock group switched off by its check box
    p->Pages->box[ProfileLimits::IndexOf("IDLE_TIME")]->setEditText("15");
    p->Pages->check[ProfileLimits::Lock]->setChecked(false);
    EXPECT_EQ(p->Pages->box[ProfileLimits::IndexOf("FAILED_LOGIN_ATTEMPTS")]->currentText(), "UNLIMITED");
    const QString alter = "ALTER PROFILE \"lower_p\" LIMIT \r\nIDLE_TIME 15\r\nFAILED_LOGIN_ATTEMPTS UNLIMITED\r\nPASSWORD_LOCK_TIME UNLIMITED\r\n";
    p->ShowSQL();
    EXPECT_EQ(p->ScriptText(), alter);
    p->HideScript();

    driver->OnError(alter, 2377, "invalid profile limit PASSWORD_LOCK_TIME");
    dialogs.Answer(Mb::Yes);
    Applied(p);
    EXPECT_EQ(dialogs.paneAtQuestion, QStringList{alter}); // shown before the question
    EXPECT_EQ(Sent(), QStringList{alter});
    EXPECT_EQ(dialogs.Last().text, "ORA-02377: invalid profile limit PASSWORD_LOCK_TIME");
    EXPECT_TRUE(p->ScriptText().endsWith("ORA-02377: invalid profile limit PASSWORD_LOCK_TIME\r\n"));

    driver->OnExecute(alter);
    dialogs.Answer(Mb::No);
    Applied(p); // declined: nothing runs
    EXPECT_EQ(Sent().size(), 1);
    // the profile as the server now has it, which the manager reads back after the run
    driver->OnQuery(kLimits, QStringList{"RESOURCE_NAME", "LIMIT"},
                    {{OraValue("SESSIONS_PER_USER"), OraValue("2")},
                     {OraValue("IDLE_TIME"), OraValue("15")},
                     {OraValue("FAILED_LOGIN_ATTEMPTS"), OraValue("UNLIMITED")},
                     {OraValue("PASSWORD_LOCK_TIME"), OraValue("UNLIMITED")}});
    const int reads = Runs(kLimits);
    dialogs.Answer(Mb::Yes);
    Applied(p);
    EXPECT_EQ(dialogs.Last().text, "Command Success");
    EXPECT_EQ(p->ScriptText(), "\r\nSQL>" + alter + "\r\nCommand executed successfully\r\n");
    EXPECT_TRUE(p->cmdApply->isEnabled());
    EXPECT_EQ(Runs(kLimits), reads + 1);
    // what ran is the loaded state now: a second Apply has nothing to send
    EXPECT_EQ(p->Pages->box[ProfileLimits::IndexOf("IDLE_TIME")]->currentText(), "15");
    Applied(p);
    EXPECT_EQ(dialogs.Last().text, "No change to apply !");
    EXPECT_EQ(Sent().size(), 2);
}

TEST_F(ProfileManager, ANewProfileTakesItsTypedNameUpperCasedAndAllSixteenLimits)
{
    auto* p = new ucProfile(&window);
    p->SetDatabase(db);
    dialogs.manager = p;
    bool closed = false;
    p->OnCloseWin([&] { closed = true; });
    p->ProfileMode(true);
    EXPECT_EQ(p->TabStrip1->count(), 2);
    EXPECT_FALSE(p->lvProfiles->isVisibleTo(p));
    EXPECT_EQ(p->cmdApply->text(), "Create");
    EXPECT_TRUE(p->cmdClose->isVisibleTo(p));
    EXPECT_FALSE(p->txtProfileName->isReadOnly());
    EXPECT_EQ(Sent(), QStringList());

    Applied(p);
    EXPECT_EQ(dialogs.Last().text, "Please enter profile name!");
    p->txtProfileName->setText("  lock3 ");
    p->Pages->check[ProfileLimits::Lock]->setChecked(true);
    p->Pages->box[ProfileLimits::IndexOf("FAILED_LOGIN_ATTEMPTS")]->setEditText("3");
    const QString create = p->Limits().BuildProfileSQL("LOCK3", true);
    ASSERT_TRUE(create.startsWith("CREATE PROFILE \"LOCK3\" LIMIT \r\nCOMPOSITE_LIMIT UNLIMITED\r\n"));
    ASSERT_TRUE(create.contains("\r\nFAILED_LOGIN_ATTEMPTS 3\r\n"));
    driver->OnExecute(create);
    dialogs.Answer(Mb::Yes);
    Applied(p);
    EXPECT_EQ(p->txtProfileName->text(), "LOCK3");
    EXPECT_EQ(Sent(), QStringList{create});
    EXPECT_EQ(dialogs.Last().text, "Command Success");

    // the window opened again: create mode anew, still two tabs
    p->ProfileMode(true);
    EXPECT_EQ(p->TabStrip1->count(), 2);
    EXPECT_EQ(p->txtProfileName->text(), "");
    EXPECT_EQ(p->Pages->box[ProfileLimits::IndexOf("FAILED_LOGIN_ATTEMPTS")]->currentText(), "UNLIMITED");
    p->cmdClose->click();
    EXPECT_TRUE(closed);
}

TEST_F(ProfileManager, SearchReloadsOnlyForAnAnswer)
{
    ucProfile* p = Manager();
    const int loads = Runs(kList);
    for (const QString& answer : {QString(), QString("   ")}) {
        dialogs.Answer(answer);
        p->ToolbarClick("search");
        Settled(p);
    }
    EXPECT_EQ(Runs(kList), loads);
    EXPECT_EQ(dialogs.Last().text, "Profile name contains:");
    dialogs.Answer(QString("%"));
    p->ToolbarClick("search");
    Settled(p);
    EXPECT_EQ(Runs(kList), loads + 1);
    // the reload shows the first profile
    EXPECT_EQ(driver->LastStatement().Bound("profile").ToInvariantString(), "DEFAULT");
    EXPECT_EQ(p->LoadedName(), "DEFAULT");
}

TEST_F(ProfileManager, DeleteHandsTheSelectedProfilesToTheBatchDialogAndReloads)
{
    RecordingOpeners openers;
    ucProfile* p = Manager();
    const int loads = Runs(kList);
    p->ToolbarClick("delete"); // none selected: the dialog opens with none
    Settled(p);
    p->lvProfiles->selectAll();
    p->ToolbarClick("delete");
    Settled(p);
    ASSERT_EQ(openers.calls.size(), 2);
    EXPECT_EQ(openers.calls[0].request.names, "");
    const DialogRequest& r = openers.calls[1].request;
    EXPECT_EQ(openers.calls[1].opener, "ShowDropObjects");
    EXPECT_EQ(r.objectType, "PROFILE");
    EXPECT_EQ(r.operation, "DROP");
    EXPECT_EQ(r.names, "DEFAULT\tlower_p\t");
    EXPECT_FALSE(r.closeAfterRun);
    EXPECT_FALSE(r.allObjects);
    EXPECT_TRUE(r.noLoad);
    EXPECT_EQ(r.database, db);
    EXPECT_EQ(Runs(kList), loads + 2);
}

TEST_F(ProfileManager, TheUsersTabReadsAProfilesUsersOnceAndGivesThemDefaultThroughTheExecuteDialog)
{
    driver->OnQuery(kProfileUsers,
                    QStringList{"USERNAME", "ACCOUNT_STATUS", "DEFAULT_TABLESPACE", "TEMPORARY_TABLESPACE", "LOCK_DATE", "EXPIRY_DATE", "CREATED"},
                    {{OraValue("APPUSER"), OraValue("LOCKED(TIMED)"), OraValue("USERS"), OraValue("TEMP"), OraValue("2026-12-20"), OraValue(),
                      OraValue("2026-12-01")},
                     {OraValue("SCOTT"), OraValue("OPEN"), OraValue("USERS"), OraValue("TEMP"), OraValue(), OraValue(), OraValue("2026-01-01")}});
    QList<DialogOpeners::ExecuteRequest> asked;
    DialogOpeners::RegisterExecuteDialog([&](const DialogOpeners::ExecuteRequest& r) {
        asked << r;
        return true;
    });
    ucProfile* p = Manager();
    Pick(p, "lower_p");
    p->TabClick("users");
    Settled(p);
    ucAssignedTo* users = p->UsersPanel();
    ASSERT_NE(users, nullptr);
    EXPECT_FALSE(users->RoleMode());
    EXPECT_EQ(driver->LastStatement().Bound("profile").ToInvariantString(), "lower_p");
    EXPECT_EQ(users->Toolbar2->Button("remove")->toolTip(), "Remove selected user(s) from the profile");
    EXPECT_EQ(users->vbGrid->rows(), 2);
    EXPECT_EQ(users->vbGrid->RowTag(1), "USERL");
    EXPECT_EQ(users->vbGrid->TextMatrix(0, 2), "Status");
    const int loads = Runs(kProfileUsers);
    p->TabClick("general");
    Settled(p);
    p->ListClick(); // the Refresh button: limits again, the users not
    p->TabClick("users");
    Settled(p);
    EXPECT_EQ(Runs(kProfileUsers), loads);

    users->Remove(); // nothing selected: nothing asked, nothing read
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(Runs(kProfileUsers), loads);
    users->vbGrid->Grid()->selectAll();
    users->Remove();
    Settled(p);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].statement, "ALTER USER \"APPUSER\" PROFILE \"DEFAULT\";\r\nALTER USER \"SCOTT\" PROFILE \"DEFAULT\";\r\n");
    EXPECT_EQ(asked[0].question, "Revoke the selected users from lower_p");
    EXPECT_EQ(asked[0].database, db);
    EXPECT_EQ(Runs(kProfileUsers), loads + 1);
    DialogOpeners::RegisterExecuteDialog(nullptr);
}

TEST_F(ProfileManager, TheRoleManagersTabListsARolesUsersAndRevokesIt)
{
    const QString query = AssignedUsers::Query(true);
    driver->OnQuery(query,
                    QStringList{"USERNAME", "ADMIN_OPTION", "DEFAULT_ROLE", "ACCOUNT_STATUS", "DEFAULT_TABLESPACE", "TEMPORARY_TABLESPACE",
                                "LOCK_DATE", "EXPIRY_DATE", "CREATED"},
                    {{OraValue("APPUSER"), OraValue("NO"), OraValue("YES"), OraValue("EXPIRED(GRACE) & LOCKED"), OraValue("USERS"),
                      OraValue("TEMP"), OraValue(), OraValue(), OraValue("2026-12-01")}});
    QList<DialogOpeners::ExecuteRequest> asked;
    DialogOpeners::RegisterExecuteDialog([&](const DialogOpeners::ExecuteRequest& r) {
        asked << r;
        return false; // closed without running: the list is read again all the same
    });
    ucAssignedTo panel(&window);
    TabPanel& tab = panel;
    tab.InitObjects(TabPanelContext{db, nullptr, "ROLE", "EDIT"});
    EXPECT_TRUE(panel.RoleMode());
    EXPECT_EQ(panel.Toolbar2->Button("assign")->toolTip(), "Assign user to the role");
    tab.Refresh("APP_READER", false);
    Loaded(tab);
    EXPECT_EQ(driver->LastStatement().Bound("role").ToInvariantString(), "APP_READER");
    EXPECT_EQ(panel.vbGrid->TextMatrix(0, 2), "Admin Option");
    EXPECT_EQ(panel.vbGrid->TextMatrix(1, 3), "YES");
    EXPECT_EQ(panel.vbGrid->RowTag(1), "USEREL");
    EXPECT_TRUE(tab.GetSQL("APP_READER").IsEmpty());
    panel.vbGrid->SetRow(1);
    panel.Remove();
    Loaded(tab);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].statement, "REVOKE \"APP_READER\" FROM \"APPUSER\";\r\n");
    EXPECT_EQ(asked[0].question, "Revoke the selected users from APP_READER");
    EXPECT_EQ(Runs(query), 2);
    DialogOpeners::RegisterExecuteDialog(nullptr);
}
