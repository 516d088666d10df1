// The look-up lists of the grant dialog and the user's General page on the demo instance
// while another thread holds the session, as a slow statement does: the window stays live,
// the lists fill once the session is free, and what was set meanwhile stays.
#include "dba/security/AppliedEditor.h"
#include "common/BindParameters.h"
#include "common/DialogOpeners.h"
#include "dba/security/UserGeneralPage.h"
#include "dba/security/frmGrant.h"
#include "dba/security/ucUser.h"
#include "dba/security/TabPanel.h"
#include "dba/security/ucUserObjects.h"
#include "ora/OraSession.h"
#include "platform/SessionQueue.h"
#include "platform/WorkerThread.h"
#include "schema/LookupCombo.h"
#include "support/ComboPick.h"
#include "support/EventWait.h"
#include "support/RecordingDialogs.h"
#include "support/ora/DemoQueries.h"
#include "support/ora/HeldSession.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {
QStringList FirstColumn(const OraDatabasePtr& db, const QString& sql)
{
    QStringList out;
    for (const QString& r : Rows(db, sql))
        out << r.section('|', 0, 0);
    return out;
}

class HeldLookups : public ::testing::Test {
protected:
    // The window's thread owns the database's binds, as the windows' first statements make it
    // in the program; a read then builds its call without the session's lock.
    HeldLookups() { ParameterNames(system); }
    void TearDown() override
    {
        for (const QPointer<frmGrant>& d : grants)
            delete d.data();
        opener.Queue().Drain();
    }
    frmGrant* OpenGrant(const QString& type, const QString& object)
    {
        DialogRequest r;
        r.database = system;
        r.sessionWorker = &opener;
        r.schema = "DEMO";
        r.objectType = type;
        r.names = object + '\t';
        grants << frmGrant::Open(r);
        return grants.last();
    }
    RecordingDialogs dialogs;
    OraDatabasePtr system = Logon("system/manager");
    WorkerThread opener;
    QList<QPointer<frmGrant>> grants;
};
} // namespace

TEST_F(HeldLookups, TheGrantDialogOpensAtOnceAndItsListsFillOnceTheSessionIsFree)
{
    QPointer<frmGrant> d;
    {
        HeldSession slow(system->Session());
        d = OpenGrant("TABLE", "DEPARTMENTS");
        // back while the session is still held: the grantees are on their way
        EXPECT_TRUE(d->GranteesLoading());
        EXPECT_FALSE(d->lvUsers->isEnabled());
        ASSERT_EQ(d->lvUsers->topLevelItemCount(), 1);
        EXPECT_EQ(d->lvUsers->topLevelItem(0)->text(0), "Loading...");
        EXPECT_FALSE(d->lvUsers->topLevelItem(0)->flags() & Qt::ItemIsSelectable);
        d->cmbSchema->showPopup();
        EXPECT_TRUE(d->cmbSchema->IsLoading());
        EXPECT_TRUE(d->cmbSchema->lineEdit()->isReadOnly());
        EXPECT_EQ(d->cmbSchema->currentText(), "DEMO");
        // another schema set before the list is back
        d->cmbSchema->setEditText("SCOTT");
    }
    ASSERT_TRUE(WaitFor([&] { return !d->GranteesLoading() && !d->cmbSchema->IsLoading(); }));
    EXPECT_TRUE(d->lvUsers->isEnabled());
    QStringList grantees;
    for (int i = 0; i < d->lvUsers->topLevelItemCount(); ++i)
        grantees << d->lvUsers->topLevelItem(i)->text(0);
    EXPECT_EQ(grantees.value(0), "PUBLIC");
    EXPECT_TRUE(grantees.contains("SCOTT") && grantees.contains("DBA")) << grantees.join(',').toStdString();
    EXPECT_FALSE(grantees.contains("Loading..."));
    EXPECT_FALSE(d->cmbSchema->lineEdit()->isReadOnly());
    EXPECT_EQ(ComboItems(d->cmbSchema), FirstColumn(system, "select username from sys.all_users order by 1"));
    EXPECT_EQ(d->cmbSchema->currentText(), "SCOTT");
    EXPECT_EQ(d->cmbSchema->currentIndex(), d->cmbSchema->findText("SCOTT"));
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(HeldLookups, ANewerObjectListTakesThePlaceOfTheWaitingOneAndFillsOnce)
{
    frmGrant* d = OpenGrant("TABLE", "DEPARTMENTS");
    ASSERT_TRUE(WaitFor([&] { return !d->GranteesLoading(); }));
    int answers = 0;
    QObject::connect(d->cmbObject, &LookupCombo::Loaded, d, [&](bool ok) {
        EXPECT_TRUE(ok);
        ++answers;
    });
    {
        HeldSession slow(system->Session());
        d->cmbObject->LoadList(); // the tables, waiting
        ASSERT_TRUE(d->cmbObject->IsLoading());
        d->cmbType->setCurrentText("VIEW");
        emit d->cmbType->activated(d->cmbType->currentIndex());
        EXPECT_TRUE(d->cmbObject->IsLoading());
        EXPECT_EQ(d->cmbObject->currentText(), "");
        // a name typed before the views arrive stays
        d->cmbObject->setEditText("DEPT_VIEW");
    }
    ASSERT_TRUE(WaitFor([&] { return !d->cmbObject->IsLoading(); }));
    WaitFor([&] { return opener.Queue().IsIdle(); });
    Pump(50);
    EXPECT_EQ(answers, 1);
    const QStringList views
        = FirstColumn(system, "select object_name from all_objects where owner = 'DEMO' and object_type = 'VIEW' order by 1");
    ASSERT_FALSE(views.isEmpty());
    EXPECT_EQ(ComboItems(d->cmbObject), views);
    EXPECT_EQ(d->cmbObject->currentText(), "DEPT_VIEW");
}

TEST_F(HeldLookups, ClosingTheGrantDialogDuringItsLoadsIsAtOnceAndDropsTheirAnswers)
{
    QPointer<frmGrant> d = OpenGrant("TABLE", "DEPARTMENTS");
    {
        HeldSession slow(system->Session());
        d->cmbSchema->showPopup();
        ASSERT_TRUE(d->GranteesLoading());
        ASSERT_TRUE(d->cmbSchema->IsLoading());
        d->cmdCancel->click();
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(d->oraDatabase, nullptr);
        // the dialog is gone before the session is free
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(d.isNull());
    }
    ASSERT_TRUE(WaitFor([&] { return opener.Queue().IsIdle(); }));
    Pump(50);
    EXPECT_TRUE(dialogs.shown.isEmpty());
    // the session is free for what comes next
    EXPECT_EQ(Rows(system, "select 1 from dual"), QStringList{"1"});
}

// The General page's lists are read on their first drop-down, behind what holds the session;
// a value put on the page meanwhile (a tablespace picked, a loaded user's profile) stays and
// is the entry selected once the list is back.
TEST_F(HeldLookups, TheGeneralPagesChoicesMadeBeforeTheListsArriveAreKept)
{
    QWidget window;
    auto* u = new ucUser(&window);
    u->SetDatabase(system);
    u->InitObject("USER", "NEW");
    Settled(u);
    UserGeneralPage* g = u->General;
    struct Case {
        LookupCombo* combo;
        QString setMeanwhile; // empty: what the page showed before stays
        QString shown;
        QString sql;
    };
    const QString tablespaces = "select tablespace_name from sys.dba_tablespaces order by 1";
    const QVector<Case> cases{
        {g->cmbProfile, "", "DEFAULT", "select distinct profile from dba_profiles order by 1"},
        {g->cmbDefault, "USERS", "USERS", tablespaces},
        {g->cmbTemp, "TEMP", "TEMP", tablespaces},
    };
    {
        HeldSession slow(system->Session());
        for (const Case& c : cases) {
            c.combo->showPopup();
            EXPECT_TRUE(c.combo->IsLoading()) << c.combo->objectName().toStdString();
            EXPECT_TRUE(c.combo->lineEdit()->isReadOnly());
            if (!c.setMeanwhile.isEmpty())
                c.combo->setEditText(c.setMeanwhile);
        }
        EXPECT_TRUE(g->txtUsername->isEnabled()) << "the page stays live";
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.combo->objectName().toStdString());
        ASSERT_TRUE(WaitFor([&] { return !c.combo->IsLoading(); }));
        EXPECT_FALSE(c.combo->lineEdit()->isReadOnly());
        EXPECT_EQ(ComboItems(c.combo), FirstColumn(system, c.sql));
        EXPECT_EQ(c.combo->currentText(), c.shown);
        EXPECT_GE(c.combo->currentIndex(), 0);
        EXPECT_EQ(c.combo->currentIndex(), c.combo->findText(c.shown));
    }
    EXPECT_EQ(g->Page().defaultTablespace, "USERS");
    EXPECT_EQ(g->Page().temporaryTablespace, "TEMP");
    EXPECT_TRUE(dialogs.shown.isEmpty());
    delete u;
}


// The Object tab's schema list read behind what holds the session: the tab stays live, and a
// schema typed meanwhile stays and is the entry selected once the list is back.
TEST_F(HeldLookups, TheObjectTabsSchemaListFillsOnceTheSessionIsFreeKeepingWhatWasTyped)
{
    TabPanels::Register("Object", [](QWidget* parent) { return static_cast<TabPanel*>(new ucUserObjects(parent)); });
    QWidget window;
    auto* u = new ucUser(&window);
    // the security window's worker, as the window hands it
    u->SetWorker(&opener);
    u->SetDatabase(system);
    u->InitObject("USER", "EDIT");
    Settled(u);
    EXPECT_TRUE(u->SelectName("SCOTT"));
    Settled(u);
    u->SelectTab("Object");
    Settled(u);
    auto* p = dynamic_cast<ucUserObjects*>(u->Panels()->Panel("Object"));
    ASSERT_NE(p, nullptr);
    {
        HeldSession slow(system->Session());
        p->cmbUser->showPopup();
        EXPECT_TRUE(p->cmbUser->IsLoading());
        EXPECT_TRUE(p->cmbUser->lineEdit()->isReadOnly());
        EXPECT_TRUE(p->cmbType->isEnabled()) << "the tab stays live";
        p->cmbUser->setEditText("DEMO");
        EXPECT_TRUE(slow.Holding());
    }
    ASSERT_TRUE(WaitFor([&] { return !p->cmbUser->IsLoading(); }));
    p->cmbUser->hidePopup();
    EXPECT_FALSE(p->cmbUser->lineEdit()->isReadOnly());
    EXPECT_EQ(ComboItems(p->cmbUser), FirstColumn(system, "select username from all_users order by 1"));
    EXPECT_EQ(p->cmbUser->currentText(), "DEMO");
    EXPECT_EQ(p->cmbUser->currentIndex(), p->cmbUser->findText("DEMO"));
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();
    delete u;
    TabPanels::Register("Object", nullptr);
}
