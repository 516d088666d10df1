// The owner, schema and tablespace lists of the DDL editors and windows on the demo instance while another
// thread holds the session, as a slow statement does: the editor opens at once, its lists
// fill once the session is free, a choice made before they arrive stays, and an editor closed
// meanwhile takes no answer.
#include "common/BindParameters.h"
#include "schema/LookupCombo.h"
#include "schema/SchemaWindowKinds.h"
#include "platform/WorkerThread.h"
#include "schema/frmCreateIndex.h"
#include "schema/frmCreateMView.h"
#include "schema/frmCreateSynonym.h"
#include "schema/frmCreateTable.h"
#include "schema/ucMView.h"
#include "support/ComboPick.h"
#include "support/EventWait.h"
#include "support/PictureFolder.h"
#include "support/QuietMainWindowHost.h"
#include "support/RecordingDialogs.h"
#include "support/ora/DemoQueries.h"
#include "support/ora/HeldSession.h"

#include <QLineEdit>
#include <QPointer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {
struct Lookup {
    LookupCombo* combo;
    QString setMeanwhile; // empty: what the editor showed stays
    QString shown;        // the text once the list is back
    QString sql;          // the list's rows
    QStringList extra;    // entries after them
};

struct Editor {
    const char* what;
    bool opensHeld; // false: it reads from the session on the window's thread as it opens
    std::function<std::unique_ptr<QWidget>(const OraDatabasePtr&)> open;
    std::function<QVector<Lookup>(QWidget*)> lookups;
};

const QString kUsers = "select username from sys.all_users order by 1";
const QString kTablespaces = "select tablespace_name from sys.dba_tablespaces order by 1";

template <class D>
std::unique_ptr<QWidget> CreateDialog(const OraDatabasePtr& db, const QStringList& arguments)
{
    auto d = std::make_unique<D>();
    d->sUser = "DEMO";
    d->oraDatabase = db;
    d->oraSession = db->Session();
    d->InitObject(arguments);
    return d;
}

// The materialized view window on the session's worker, as the main window opens it.
std::unique_ptr<QWidget> MViewWindow(const OraDatabasePtr& db, WorkerThread* worker)
{
    auto w = std::make_unique<frmCreateMView>();
    w->SetWorker(worker);
    w->InitControl(db, "DEMO", QString(), "DEMO", "SYSTEM");
    return w;
}

QVector<Editor> Editors(WorkerThread* sessionWorker)
{
    return {
        {"Create Table", false, [](const OraDatabasePtr& db) { return CreateDialog<frmCreateTable>(db, {"DEMO", "DEMO"}); },
         [](QWidget* w) {
             auto* d = static_cast<frmCreateTable*>(w);
             return QVector<Lookup>{{d->cmbOwner, "SCOTT", "SCOTT", kUsers, {}},
                                    {d->cmbTablespace, "", "<DEFAULT>", kTablespaces, {"<DEFAULT>"}}};
         }},
        {"Create Index", false, [](const OraDatabasePtr& db) { return CreateDialog<frmCreateIndex>(db, {"DEMO", "DEMO"}); },
         [](QWidget* w) {
             auto* d = static_cast<frmCreateIndex*>(w);
             return QVector<Lookup>{{d->cmbOwner, "", "DEMO", kUsers, {}},
                                    {d->cmbTablespace, "USERS", "USERS", kTablespaces, {"<DEFAULT>"}},
                                    {d->cmbUser, "SCOTT", "SCOTT", kUsers, {}}};
         }},
        {"Create Synonym", true, [](const OraDatabasePtr& db) { return CreateDialog<frmCreateSynonym>(db, {"DEMO", "DEMO"}); },
         [](QWidget* w) {
             auto* d = static_cast<frmCreateSynonym*>(w);
             return QVector<Lookup>{{d->cmbOwner, "SCOTT", "SCOTT", kUsers, {}}, {d->cmbUser, "", "DEMO", kUsers, {}}};
         }},
        {"Create Materialized View", true, [sessionWorker](const OraDatabasePtr& db) { return MViewWindow(db, sessionWorker); },
         [](QWidget* w) {
             ucMView* v = static_cast<frmCreateMView*>(w)->ucMView1;
             return QVector<Lookup>{{v->cmbOwner, "DEMO", "DEMO", kUsers, {}},
                                    {v->cmbTablespace, "", "<Default>", kTablespaces, {"<Default>"}}};
         }},
    };
}

class HeldEditorLookups : public ::testing::Test {
protected:
    // The window's thread owns the database's binds, as the windows' first statements make it
    // in the program; a read then builds its call without the session's lock.
    HeldEditorLookups() { ParameterNames(system); }
    void SetUp() override { RegisterSchemaWindowKinds(); }
    RecordingDialogs dialogs;
    QuietMainWindowHost host;
    OraDatabasePtr system = Logon("system/manager");
    WorkerThread sessionWorker;
};
} // namespace

TEST_F(HeldEditorLookups, TheEditorOpensAtOnceAndItsListsFillOnceTheSessionIsFreeKeepingWhatWasChosen)
{
    for (const Editor& e : Editors(&sessionWorker)) {
        SCOPED_TRACE(e.what);
        std::unique_ptr<QWidget> w;
        QVector<Lookup> lookups;
        if (!e.opensHeld)
            w = e.open(system);
        {
            HeldSession slow(system->Session());
            if (!w)
                w = e.open(system);
            EXPECT_TRUE(slow.Holding()) << "the editor waited for the session to open";
            w->show();
            lookups = e.lookups(w.get());
            for (const Lookup& l : lookups) {
                l.combo->showPopup();
                EXPECT_TRUE(l.combo->IsLoading()) << l.combo->objectName().toStdString();
                EXPECT_TRUE(l.combo->lineEdit()->isReadOnly());
                if (!l.setMeanwhile.isEmpty())
                    l.combo->setEditText(l.setMeanwhile);
            }
            EXPECT_TRUE(slow.Holding()) << "the lists were read before the session was free";
            PictureFolder::Shot(*w, QString("heldlookups_%1_waiting.png").arg(QString(e.what).replace(' ', '_')));
        }
        for (const Lookup& l : lookups) {
            SCOPED_TRACE(l.combo->objectName().toStdString());
            ASSERT_TRUE(WaitFor([&] { return !l.combo->IsLoading(); }));
            l.combo->hidePopup();
            EXPECT_FALSE(l.combo->lineEdit()->isReadOnly());
            EXPECT_EQ(ComboItems(l.combo), Rows(system, l.sql) + l.extra);
            EXPECT_EQ(l.combo->currentText(), l.shown);
            EXPECT_EQ(l.combo->currentIndex(), l.combo->findText(l.shown));
        }
        EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();
        PictureFolder::Shot(*w, QString("heldlookups_%1_after.png").arg(QString(e.what).replace(' ', '_')));
    }
}

TEST_F(HeldEditorLookups, AnEditorClosedWhileItsListsWaitTakesNoAnswer)
{
    for (const Editor& e : Editors(&sessionWorker)) {
        SCOPED_TRACE(e.what);
        int answers = 0;
        std::unique_ptr<QWidget> w = e.opensHeld ? nullptr : e.open(system);
        {
            HeldSession slow(system->Session());
            if (!w)
                w = e.open(system);
            for (const Lookup& l : e.lookups(w.get())) {
                QObject::connect(l.combo, &LookupCombo::Loaded, [&answers](bool ok) { answers += ok ? 1 : 0; });
                l.combo->LoadList();
                ASSERT_TRUE(l.combo->IsLoading());
            }
            w.reset();
            EXPECT_TRUE(slow.Holding()) << "the editor waited for its lists to go";
        }
        // the session is free for what comes next, and what was read for the editor goes nowhere
        EXPECT_EQ(Rows(system, "select 1 from dual"), QStringList{"1"});
        Pump(100);
        EXPECT_EQ(answers, 0);
        EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();
    }
}
