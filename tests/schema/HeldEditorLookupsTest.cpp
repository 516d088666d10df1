// The owner, schema and tablespace lists of the DDL editors and windows on the demo instance while another
// thread holds the session, as a slow statement does: the editor opens at once, its lists
// fill once the session is free, a choice made before they arrive stays, and an editor closed
// meanwhile takes no answer.
#include "common/BindParameters.h"
#include "schema/LookupCombo.h"
#include "schema/PartitionPage.h"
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

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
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
    std::function<std::unique_ptr<QWidget>(const OraDatabasePtr&)> open;
    std::function<QVector<Lookup>(QWidget*)> lookups;
};

const QString kUsers = "select username from sys.all_users order by 1";
const QString kTablespaces = "select tablespace_name from sys.dba_tablespaces order by 1";
const QString kDemoTables = "select table_name from all_tables where owner = 'DEMO' order by table_name";

template <class D>
std::unique_ptr<D> CreateDialog(const OraDatabasePtr& db, const QStringList& arguments)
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
        {"Create Table", [](const OraDatabasePtr& db) { return CreateDialog<frmCreateTable>(db, {"DEMO", "DEMO"}); },
         [](QWidget* w) {
             auto* d = static_cast<frmCreateTable*>(w);
             return QVector<Lookup>{{d->cmbOwner, "SCOTT", "SCOTT", kUsers, {}},
                                    {d->cmbTablespace, "", "<DEFAULT>", kTablespaces, {"<DEFAULT>"}}};
         }},
        {"Create Index", [](const OraDatabasePtr& db) { return CreateDialog<frmCreateIndex>(db, {"EMPLOYEES", "DEMO", "DEMO"}); },
         [](QWidget* w) {
             auto* d = static_cast<frmCreateIndex*>(w);
             return QVector<Lookup>{{d->cmbOwner, "", "DEMO", kUsers, {}},
                                    {d->cmbTablespace, "USERS", "USERS", kTablespaces, {"<DEFAULT>"}},
                                    {d->cmbUser, "SCOTT", "SCOTT", kUsers, {}},
                                    {d->cmbUserTable, "", "EMPLOYEES", kDemoTables, {}}};
         }},
        {"Create Synonym", [](const OraDatabasePtr& db) { return CreateDialog<frmCreateSynonym>(db, {"DEMO", "DEMO"}); },
         [](QWidget* w) {
             auto* d = static_cast<frmCreateSynonym*>(w);
             return QVector<Lookup>{{d->cmbOwner, "SCOTT", "SCOTT", kUsers, {}}, {d->cmbUser, "", "DEMO", kUsers, {}}};
         }},
        {"Create Materialized View", [sessionWorker](const OraDatabasePtr& db) { return MViewWindow(db, sessionWorker); },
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
        {
            HeldSession slow(system->Session());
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
        std::unique_ptr<QWidget> w;
        {
            HeldSession slow(system->Session());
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

TEST_F(HeldEditorLookups, WhatHangsOnAnAnswerWaitsGreyedAndFollowsItKeepingWhatWasTyped)
{
    std::unique_ptr<frmCreateTable> table;
    std::unique_ptr<frmCreateIndex> index;
    {
        HeldSession slow(system->Session());
        table = CreateDialog<frmCreateTable>(system, {"DEMO", "DEMO"});
        index = CreateDialog<frmCreateIndex>(system, {"SALES", "DEMO", "DEMO"});
        table->show();
        index->show();
        // list partitioning waits for the server's version
        EXPECT_FALSE(table->frmPartitions->optList->isEnabled());
        // what the table change resets waits for the table list
        for (QWidget* w : std::initializer_list<QWidget*>{index->msFlexCols, index->chkUnique, index->chkBitmap,
                                                          index->chkReverse, index->frmPartitions})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        index->txtTBName->setText("SALES_IX");
        table->txtTBName->setText("T_HELD");
        EXPECT_TRUE(slow.Holding()) << "a dialog waited for the session";
        table->TabStrip1->setCurrentIndex(2);
        Pump(50);
        PictureFolder::Shot(*table, "heldlookups_Create_Table_partitions_waiting.png");
    }
    ASSERT_TRUE(WaitFor([&] { return table->frmPartitions->optList->isEnabled(); }));
    ASSERT_TRUE(WaitFor([&] { return !index->cmbUserTable->IsLoading(); }));
    EXPECT_EQ(table->txtTBName->text(), "T_HELD");
    EXPECT_EQ(index->txtTBName->text(), "SALES_IX");
    EXPECT_EQ(index->cmbUserTable->currentText(), "SALES");
    for (QWidget* w : std::initializer_list<QWidget*>{index->msFlexCols, index->chkUnique, index->chkBitmap,
                                                      index->chkReverse, index->frmPartitions})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    // the table change ran with the list's partitioned flag: SALES offers Local
    EXPECT_TRUE(index->frmPartitions->optRange->isChecked());
    EXPECT_TRUE(index->frmPartitions->optLocal->isEnabled());
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();
    PictureFolder::Shot(*table, "heldlookups_Create_Table_partitions_after.png");
    PictureFolder::Shot(*index, "heldlookups_Create_Index_SALES_after.png");
}
