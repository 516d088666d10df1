// The Grant Object Privileges dialog on a scripted server: its lists, its script, and how a
// Grant run ends, also twice in one opening.
#include "common/BindParameters.h"
#include "common/DialogOpeners.h"
#include "controls/editor/rtCM.h"
#include "dba/security/frmGrant.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/core/OraError.h"
#include "ora/core/OraValue.h"
#include "platform/WorkerThread.h"
#include "schema/LookupCombo.h"
#include "support/EventWait.h"
#include "support/RecordingDialogs.h"
#include "support/ora/ScriptedFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPointer>
#include <QThread>
#include <QTreeWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <atomic>

namespace {
const QString kGrantees = "select username, 'USER' from all_users  union select role, 'ROLE' from dba_roles order by 2 desc,1";
const QString kObjectList = "select object_name from all_objects where owner=:owner and object_type=:type order by 1";

class GrantDialog : public ScriptedFixture {
protected:
    void SetUp() override
    {
        ScriptedFixture::SetUp();
        driver->OnQuery(kGrantees, QStringList{"USERNAME", "KIND"},
                        {{OraValue("SCOTT"), OraValue("USER")}, {OraValue("APP_ROLE"), OraValue("ROLE")}});
        driver->OnQuery(kObjectList, QStringList{"OBJECT_NAME"}, {{OraValue("DEPARTMENTS")}, {OraValue("EMPLOYEES")}});
    }
    void TearDown() override
    {
        for (const QPointer<frmGrant>& d : dialogs_)
            delete d.data();
        ScriptedFixture::TearDown();
    }
    frmGrant* Open(const QString& type, const QString& object)
    {
        DialogRequest r;
        r.database = db;
        r.schema = "DEMO";
        r.objectType = type;
        r.names = object + '\t';
        dialogs_ << frmGrant::Open(r);
        // the grantees come back by themselves
        EXPECT_TRUE(WaitFor([d = dialogs_.last()] { return !d->GranteesLoading(); }));
        return dialogs_.last();
    }
    static void Listed(LookupCombo* c)
    {
        c->LoadList();
        EXPECT_TRUE(WaitFor([c] { return !c->IsLoading(); }));
    }
    static void Tick(frmGrant* d, const QStringList& grantees, const QStringList& privileges)
    {
        d->lvUsers->clearSelection();
        for (int i = 0; i < d->lvUsers->topLevelItemCount(); ++i)
            d->lvUsers->topLevelItem(i)->setSelected(grantees.contains(d->lvUsers->topLevelItem(i)->text(0)));
        d->listPriv->clearSelection();
        for (int i = 0; i < d->listPriv->count(); ++i)
            d->listPriv->item(i)->setSelected(privileges.contains(d->listPriv->item(i)->text()));
    }
    QStringList Grants() const
    {
        QStringList out;
        for (const QString& s : driver->Statements())
            if (s.startsWith("GRANT"))
                out << s;
        return out;
    }
    RecordingDialogs dialogs;
    QList<QPointer<frmGrant>> dialogs_;
};
} // namespace

TEST_F(GrantDialog, OpensOnTheOpenersObjectWithTheTypesPrivilegesAndPublicFirst)
{
    frmGrant* d = Open("TABLE", "DEPARTMENTS");
    EXPECT_EQ(d->windowTitle(), "Grant Object Privileges");
    EXPECT_EQ(d->chkAdmin->text(), "Grant Option");
    EXPECT_EQ(d->cmbType->currentText(), "TABLE");
    EXPECT_EQ(d->cmbType->currentIndex(), 12); // the list's own entry, not a text over DIRECTORY
    EXPECT_EQ(d->cmbSchema->currentText(), "DEMO");
    EXPECT_EQ(d->cmbObject->currentText(), "DEPARTMENTS");
    ASSERT_EQ(d->listPriv->count(), 11);
    EXPECT_EQ(d->listPriv->item(2)->text(), "DEBUG");
    EXPECT_TRUE(d->listPriv->selectedItems().isEmpty());
    QStringList grantees;
    for (int i = 0; i < d->lvUsers->topLevelItemCount(); ++i)
        grantees << d->lvUsers->topLevelItem(i)->text(0);
    EXPECT_EQ(grantees, QStringList({"PUBLIC", "SCOTT", "APP_ROLE"}));
    // the object list is read when it drops down, not before
    EXPECT_FALSE(driver->Statements().contains(kObjectList));
    Listed(d->cmbObject);
    EXPECT_EQ(d->cmbObject->count(), 2);
    EXPECT_EQ(driver->LastStatement().Bound("owner").ToString(), "DEMO");
    EXPECT_EQ(driver->LastStatement().Bound("type").ToString(), "TABLE");
    EXPECT_EQ(d->cmbObject->currentText(), "DEPARTMENTS");
    // another type: its privileges, and the object list read anew without the old name
    d->cmbType->setCurrentText("VIEW");
    emit d->cmbType->activated(d->cmbType->currentIndex());
    ASSERT_TRUE(WaitFor([d] { return !d->cmbObject->IsLoading(); }));
    EXPECT_EQ(driver->LastStatement().Bound("type").ToString(), "VIEW");
    EXPECT_EQ(d->cmbObject->currentText(), "");
    EXPECT_EQ(d->cmbObject->count(), 2);
    EXPECT_EQ(d->listPriv->count(), 8);

    // a type the table does not hold offers nothing
    frmGrant* other = Open("PACKAGE BODY", "PKG");
    EXPECT_EQ(other->cmbType->currentText(), "PACKAGE BODY");
    EXPECT_EQ(other->listPriv->count(), 0);
    EXPECT_EQ(other->cmbObject->count(), 0);
}

TEST_F(GrantDialog, ShowSqlWritesOneGrantPerGranteeAndPrivilegeAndRunsNothing)
{
    frmGrant* d = Open("TABLE", "DEPARTMENTS");
    Tick(d, {"PUBLIC", "APP_ROLE"}, {"SELECT", "INSERT"});
    d->cmdShowSQL->click();
    EXPECT_EQ(d->rTxtScript->Text(), "GRANT INSERT ON \"DEMO\".\"DEPARTMENTS\" TO \"PUBLIC\" ;\r\n"
                                     "GRANT SELECT ON \"DEMO\".\"DEPARTMENTS\" TO \"PUBLIC\" ;\r\n"
                                     "GRANT INSERT ON \"DEMO\".\"DEPARTMENTS\" TO \"APP_ROLE\" ;\r\n"
                                     "GRANT SELECT ON \"DEMO\".\"DEPARTMENTS\" TO \"APP_ROLE\" ;\r\n");
    EXPECT_TRUE(Grants().isEmpty());
    // nothing ticked: nothing to show, Grant does nothing
    Tick(d, {}, {"SELECT"});
    d->cmdShowSQL->click();
    EXPECT_EQ(d->rTxtScript->Text(), "");
    d->cmdCreate->click();
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(GrantDialog, ARunStopsAtTheStatementTheServerRefuses)
{
    frmGrant* d = Open("TABLE", "DEPARTMENTS");
    Tick(d, {"PUBLIC"}, {"INSERT", "SELECT", "UPDATE"});
    const QString on = " ON \"DEMO\".\"DEPARTMENTS\" TO \"PUBLIC\"";
    driver->OnExecute("GRANT INSERT" + on);
    driver->OnError("GRANT SELECT" + on, 1031, "insufficient privileges");
    driver->OnExecute("GRANT UPDATE" + on);
    d->cmdCreate->click();
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.shown[0].text, "Grant Object Privileges ?");
    EXPECT_EQ(dialogs.shown[1].text, "ORA-01031: insufficient privileges");
    // sent without the blank before the semicolon, and the third never
    EXPECT_EQ(Grants(), QStringList({"GRANT INSERT" + on, "GRANT SELECT" + on}));
    EXPECT_EQ(d->rTxtScript->Text(), "\r\nSQL>GRANT INSERT" + on + "\r\nCommand executed successfully\r\n"
                                     "\r\nSQL>GRANT SELECT" + on + "\r\nORA-01031: insufficient privileges\r\n");
}

TEST_F(GrantDialog, AFailureWithoutServerTextIsAFailureAndASecondGrantRuns)
{
    frmGrant* d = Open("TABLE", "DEPARTMENTS");
    Tick(d, {"SCOTT"}, {"SELECT"});
    driver->OnExecute("GRANT SELECT ON \"DEMO\".\"DEPARTMENTS\" TO \"SCOTT\"").action = [](QVector<OraBind>&) {
        throw OraError::Program(QString());
    };
    d->cmdCreate->click();
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.shown[1].text, "The statement failed without a message.");
    EXPECT_TRUE(d->rTxtScript->Text().endsWith("The statement failed without a message.\r\n"));

    // the dialog keeps its database object: another Grant runs
    dialogs.shown.clear();
    Tick(d, {"SCOTT"}, {"UPDATE"});
    d->chkAdmin->setChecked(true);
    driver->OnExecute("GRANT UPDATE ON \"DEMO\".\"DEPARTMENTS\" TO \"SCOTT\" WITH GRANT OPTION");
    d->cmdCreate->click();
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.shown[1].text, "Command Success");
    EXPECT_EQ(Grants().last(), "GRANT UPDATE ON \"DEMO\".\"DEPARTMENTS\" TO \"SCOTT\" WITH GRANT OPTION");
    // a No to the question runs nothing
    dialogs.shown.clear();
    dialogs.Answer(Mb::No);
    driver->ClearCalls();
    d->cmdCreate->click();
    EXPECT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(Grants().isEmpty());
}

TEST_F(GrantDialog, TheWindowManagersCloseActsAsClose)
{
    for (const bool button : {true, false}) {
        frmGrant* d = Open("TABLE", "DEPARTMENTS");
        d->show();
        ASSERT_TRUE(d->HasDatabase());
        if (button) {
            d->cmdCancel->click();
        } else {
            ASSERT_NE(d->windowHandle(), nullptr);
            d->windowHandle()->close();
        }
        EXPECT_FALSE(d->isVisible());
        EXPECT_FALSE(d->HasDatabase());
    }
}

TEST_F(GrantDialog, TheObjectPanelsOpenerShowsItModelessOnTheirDatabase)
{
    frmGrant::Register();
    DialogRequest r;
    r.database = db;
    r.schema = "DEMO";
    r.objectType = "VIEW";
    r.names = "EMP_DETAILS";
    ASSERT_TRUE(DialogOpeners::Open("ShowGrantDialog", r));
    frmGrant* shown = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* g = qobject_cast<frmGrant*>(w); g && g->isVisible())
            shown = g;
    ASSERT_NE(shown, nullptr);
    dialogs_ << shown;
    EXPECT_FALSE(shown->isModal());
    EXPECT_EQ(shown->oraDatabase, db);
    EXPECT_EQ(shown->cmbType->currentText(), "VIEW");
    EXPECT_EQ(shown->cmbObject->currentText(), "EMP_DETAILS");
    EXPECT_EQ(shown->listPriv->count(), 8);
    // closing lets the opener's database object go, never closes it
    shown->cmdCancel->click();
    EXPECT_FALSE(shown->HasDatabase());
    EXPECT_NO_THROW(db->CreateDynaset(kGrantees, 0));
    DialogOpeners::Register("ShowGrantDialog", nullptr);
    DialogOpeners::Register("GrantObjects", nullptr);
}

TEST_F(GrantDialog, CloseLeavesTheOpenersBindsAndNeverTouchesThemDuringItsStatement)
{
    WorkerThread opener;
    RebindParameter(db, "username", OraValue("SCOTT"), 1);
    DialogRequest r;
    r.database = db;
    r.schema = "DEMO";
    r.objectType = "TABLE";
    r.sessionWorker = &opener;
    frmGrant* d = frmGrant::Open(r);
    dialogs_ << d;
    Listed(d->cmbObject); // binds owner and type
    EXPECT_EQ(ParameterNames(db).size(), 3);
    // the opener's statement runs: nothing is touched
    std::atomic<bool> release{false};
    ASSERT_TRUE(opener.Start([&] {
        while (!release)
            QThread::msleep(5);
    }));
    d->cmdCancel->click();
    EXPECT_EQ(ParameterNames(db).size(), 3);
    release = true;
    opener.Wait();
    // once idle, only the dialog's own binds go
    frmGrant* again = frmGrant::Open(r);
    dialogs_ << again;
    Listed(again->cmbObject);
    again->cmdCancel->click();
    EXPECT_EQ(ParameterNames(db), QStringList({"username"}));

    // a session opened for the dialog loses every bind
    r.sessionWorker = nullptr;
    frmGrant* own = frmGrant::Open(r);
    dialogs_ << own;
    own->ownSession = true;
    own->cmdCancel->click();
    EXPECT_TRUE(ParameterNames(db).isEmpty());
}
