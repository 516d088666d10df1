// The recycle bin, system parameters and object search windows as a new user meets them, on
// DEMO as SYSTEM through the main window's entries: a scratch table dropped twice and one
// version reinstated; open_cursors set to 500 and processes refused; EMP searched by name,
// column and source, with the tree, grid, record and script. The pictures are kept for a
// look by eye when TVK_SCREENSHOTS names a folder.
#include "common/ImageLists.h"
#include "controls/editor/ucScript.h"
#include "controls/grid/ucMyGrid.h"
#include "controls/shared/KeyedToolbar.h"
#include "logon/LoginForm.h"
#include "mainwindow/MDIForm1.h"
#include "platform/ProgramFolder.h"
#include "schema/batch/BatchDialogs.h"
#include "schema/batch/frmExecute.h"
#include "schema/tools/SearchResultModel.h"
#include "schema/tools/ToolWindowKinds.h"
#include "schema/tools/frmParameter.h"
#include "schema/tools/frmRecycle.h"
#include "schema/tools/frmViewAllObject.h"
#include "support/EventWait.h"
#include "support/MainWindowTry.h"
#include "support/ModalAnswer.h"
#include "support/PictureFolder.h"
#include "support/RecordingDialogs.h"
#include "support/ora/DemoQueries.h"
#include "support/ora/HeldSession.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Drives the real main window the way a user would. Open triggers a menu entry, fills in the logon
// dialog if one comes up and hands back the tool window once it is idle, and Shot pictures the
// main window as it then stands. The windows it opens stay open, so a later step can go back to an
// earlier one.
class ToolWindowTries : public MainWindowTry {
protected:
    void SetUp() override
    {
        StartMainWindow(
            [] {
                ImageLists::Register();
                RegisterToolWindowKinds();
                RegisterBatchDialogs();
            },
            1500, 950);
    }
    // Returns null if no window of type W turns up within 20 seconds, so callers assert on the
    // result before using it. The form is found as the widget inside an MDI subwindow. If several
    // of the same type are open, the last one found is returned.
    template <typename W>
    W* Open(const char* item)
    {
        EXPECT_TRUE(frame->Item(item)->isEnabled()) << item;
        frame->Item(item)->trigger();
        Pump(200);
        W* w = nullptr;
        if (logon->isVisible()) {
            logon->username->setText("SYSTEM");
            logon->password->setText("manager");
            logon->servername->setEditText("DEMO");
            logon->connect->click();
        }
        // The predicate stores what it finds in w, which is why a timeout leaves w null and the
        // steps below test it first.
        WaitFor([&] {
            for (QMdiSubWindow* s : frame->findChildren<QMdiSubWindow*>())
                if (auto* t = qobject_cast<W*>(s->widget()))
                    w = t;
            return w != nullptr;
        }, 20000);
        // its first list comes back by itself
        if (w)
            WaitFor([&] { return !w->Busy(); }, 20000);
        Pump(300);
        if (w)
            std::printf("opened %s, active %s\n", w->metaObject()->className(),
                        frame->ActiveForm() ? qPrintable(frame->ActiveForm()->FormType()) : "none");
        return w;
    }
    // Takes the whole main window. The Execute dialog is a window of its own, so the test pictures
    // it through PictureFolder directly.
    void Shot(const QString& name) { PictureFolder::Shot(*frame, name); }
};

// One long run in which each step rests on the state left by the one before: two versions in the
// bin, one reinstated, the other purged, then the parameters, then the search. Much of the outcome
// is printed or pictured, and the expectations cover the points that must hold.
TEST_F(ToolWindowTries, AsANewUser)
{
    // A scratch table made and dropped twice.
    const OraDatabasePtr sys = Logon("system/manager");
    // The first DROP clears a live table left by an earlier run and fails on a clean schema, so
    // errors are printed here and don't stop the test. The drops without PURGE move the table to
    // the bin, which leaves two versions called TRY_BIN: the older with one column, the newer with
    // two.
    for (const char* sql : {"DROP TABLE TRY_BIN PURGE", "CREATE TABLE TRY_BIN (ID NUMBER)", "DROP TABLE TRY_BIN",
                            "CREATE TABLE TRY_BIN (ID NUMBER, NAME VARCHAR2(30))", "DROP TABLE TRY_BIN"}) {
        QString error;
        ErrorCode([&] { sys->ExecuteSQL(sql); }, &error);
        std::printf("%s: %s\n", sql, error.isEmpty() ? "ok" : qPrintable(error));
    }

    frmRecycle* bin = Open<frmRecycle>("mnuDBRecycle");
    ASSERT_NE(bin, nullptr);
    EXPECT_FALSE(frame->Item("mnuReconnectAs")->isEnabled());
    Shot("tools_1_recycle_bin.png");
    std::printf("bin rows: %d\n", bin->List(0)->topLevelItemCount());
    bin->ColumnClick(4);
    Shot("tools_2_recycle_sorted.png");
    // The older version, Reinstate, Execute in the dialog, then Refresh.
    const QString older =
        Rows(sys, "SELECT OBJECT_NAME FROM USER_RECYCLEBIN WHERE ORIGINAL_NAME = 'TRY_BIN' ORDER BY DROPSCN").value(0);
    QTreeWidget* list = bin->List(0);
    // Sets the state of every row, so a selection made earlier is cleared and just the row with
    // the older version's bin name, held in column 8, stays chosen.
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        list->topLevelItem(i)->setSelected(list->topLevelItem(i)->text(8) == older);
    bool pressed = false;
    QString step = "3";
    // The callback is visited repeatedly while the dialog is up. The first visit presses Execute,
    // visits during the run do nothing, and the first one after it prints the log, closes the
    // dialog and resets pressed for the next dialog. Since step is captured by reference, changing
    // it later renames the pictures of the second run.
    ModalAnswer execute([&](QWidget* d) {
        auto* e = qobject_cast<frmExecute*>(d);
        if (!e)
            return;
        if (!pressed) {
            PictureFolder::Shot(*e, "tools_" + step + "a_recycle_execute_dialog.png");
            pressed = true;
            e->Execute();
        } else if (!e->IsRunning()) {
            Pump(100);
            PictureFolder::Shot(*e, "tools_" + step + "b_recycle_executed.png");
            std::printf("execute log: %s\n", qPrintable(e->LogText().replace("\r\n", " / ")));
            e->close();
            pressed = false;
        }
    });
    bin->ToolbarClick("reinstate");
    Pump(300);
    // Reinstating leaves the list as it was, so the row goes only with a refresh.
    bin->ToolbarClick("refresh");
    Pump(100);
    Shot("tools_3_recycle_after_reinstate.png");
    std::printf("bin rows after reinstate: %d\n", list->topLevelItemCount());
    // the other version purged for good
    ASSERT_EQ(list->topLevelItemCount(), 1);
    // Two versions less the one reinstated leaves this row, the table with two columns. The count
    // of 1 also needs SYSTEM's bin to have held nothing else at the start.
    list->topLevelItem(0)->setSelected(true);
    step = "3c";
    bin->ToolbarClick("drop");
    Pump(300);
    bin->ToolbarClick("refresh");
    WaitFor([&] { return !bin->Busy(); });
    Pump(100);
    EXPECT_EQ(list->topLevelItemCount(), 0);
    EXPECT_EQ(Rows(sys, "SELECT count(*) FROM USER_RECYCLEBIN WHERE ORIGINAL_NAME = 'TRY_BIN'"), QStringList{"0"});
    bin->Tabs()->setCurrentIndex(1);
    bin->TabClick(1);
    WaitFor([&] { return !bin->Busy(); });
    Shot("tools_4_recycle_dba.png");

    frmParameter* par = Open<frmParameter>("mnuDBParameter");
    ASSERT_NE(par, nullptr);
    EXPECT_FALSE(frame->Item("mnuReconnectAs")->isEnabled());
    Shot("tools_5_parameters.png");
    // RowOf gives 0, the header row, for a name that is not in the grid, hence the tests for a row
    // above 0 before a cell is written.
    const int cursors = par->RowOf("open_cursors");
    std::printf("open_cursors row %d\n", cursors);
    if (cursors > 0) {
        par->Parameters()->SetTextMatrix(cursors, par->ValueColumn(), "500");
        par->ShowSQL();
        Shot("tools_6_parameters_show_sql.png");
        // The answer is queued before ApplyChanges, because the question is asked inside that
        // call.
        dialogs.Answer(Mb::Yes);
        par->ApplyChanges();
        Shot("tools_7_parameters_applied.png");
        par->HideScript();
        // Reads the values again, so what is printed comes from the server and not from the cell
        // typed into above.
        par->LoadInitParameters();
        WaitFor([&] { return !par->Busy(); });
        std::printf("open_cursors after refresh: %s\n",
                    qPrintable(par->Parameters()->TextMatrix(par->RowOf("open_cursors"), par->ValueColumn())));
    }
    const int processes = par->RowOf("processes");
    if (processes > 0) {
        // Locked in the grid (a static parameter): the statement is typed in as if it were not.
        par->Parameters()->SetTextMatrix(processes, par->ValueColumn(), "400");
        dialogs.Answer(Mb::Yes);
        par->ApplyChanges();
        Shot("tools_8_parameters_processes.png");
        par->HideScript();
    }
    // The refused processes value still counts as changed in the grid, so applying again with the
    // file as scope sends it without retyping.
    par->Scope()->setCurrentText("SPFILE");
    dialogs.Answer(Mb::Yes);
    par->ApplyChanges();
    par->HideScript();
    par->SelectTab("sp");
    WaitFor([&] { return !par->Busy(); });
    Pump(100);
    Shot("tools_9_parameters_spfile.png");
    // Puts the instance back: open_cursors in memory and file, processes in the file alone because
    // it is static. The reinstated TRY_BIN is live again and is dropped past the bin, which is
    // then emptied for the next run.
    for (const char* sql : {"ALTER SYSTEM SET open_cursors=300 SCOPE=BOTH", "ALTER SYSTEM SET processes=300 SCOPE=SPFILE",
                            "DROP TABLE TRY_BIN PURGE", "PURGE RECYCLEBIN"}) {
        QString error;
        ErrorCode([&] { sys->ExecuteSQL(sql); }, &error);
    }

    frmViewAllObject* search = Open<frmViewAllObject>("mnuAllObjects");
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(frame->Item("mnuReconnectAs")->isEnabled());
    search->SearchText()->setText("EMP");
    search->Criterion(1)->setChecked(true);
    search->Criterion(4)->setChecked(true);
    WaitFor([&] { return !search->Busy(); });
    {
        // the search on its way while another statement keeps the session
        HeldSession slow(search->oraDatabase->Session());
        // The session stays held until the end of this block, so the picture catches the search
        // under way. Waiting for it to finish has to come after the block.
        search->SearchClick();
        Pump(200);
        Shot("tools_10a_search_loading.png");
    }
    WaitFor([&] { return !search->Busy(); });
    Pump(100);
    Shot("tools_10_search_listed.png");
    search->TypeRoot()->setExpanded(true);
    WaitFor([&] { return !search->Busy(); });
    Pump(100);
    QTreeWidgetItem* root = search->TypeRoot();
    // Only a TABLE group with children is opened, as child(0) would otherwise be null. Setting the
    // current item in code sends no click signal, so the click handler is called by hand.
    for (int i = 0; i < root->childCount(); ++i)
        if (root->child(i)->text(0) == "TABLE" && root->child(i)->childCount() > 0) {
            root->child(i)->setExpanded(true);
            search->Tree()->setCurrentItem(root->child(i)->child(0));
            search->TreeObject_NodeClick(root->child(i)->child(0));
        }
    search->SetShowScript(true);
    WaitFor([&] { return !search->Busy(); });
    Pump(200);
    Shot("tools_11_search_leaf_script.png");
    search->GroupByUser()->click();
    search->SchemaRoot()->setExpanded(true);
    WaitFor([&] { return !search->Busy(); });
    Pump(100);
    Shot("tools_12_search_by_schema.png");
    // the same in a small main window
    frame->resize(800, 560);
    Pump(300);
    Shot("tools_13_search_small.png");
    bin->show();
    // The recycle bin form has been open since the first step. Its parent is the MDI subwindow,
    // and that is what has to be activated to bring it to the front.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(bin->parentWidget()))
        sub->mdiArea()->setActiveSubWindow(sub);
    Pump(300);
    Shot("tools_14_recycle_small.png");
}

} // namespace
