// The SQL window's side panels, quick find and statement list; and the script library
// tried as a new user would: a worksheet's statement added to the library, found by
// search and run from the pane, on the embedded DEMO instance.
#include "sql/SQLform.h"
#include "common/ImageLists.h"

#include "common/MainWindowHost.h"
#include "common/frmYesNo.h"
#include "controls/editor/dropdown/ucMDropdown.h"
#include "controls/editor/rtCM.h"
#include "controls/shared/ucDropdown.h"
#include "controls/treegrid/TreeGridModel.h"
#include "controls/treegrid/ucMyGrid3.h"
#include "objects/ucObjFm.h"
#include "platform/PopupMenu.h"
#include "platform/ProgramFolder.h"
#include "platform/Twips.h"
#include "scripts/frmNewScript.h"
#include "scripts/ucScriptIdx.h"
#include "scripts/ucSelTable.h"
#include "sql/SqlSplitterBar.h"
#include "sql/engine/ExecutionHistory.h"
#include "sql/engine/WorksheetEngine.h"
#include "sql/results/ucResults.h"
#include "sql/worksheet/ucWS.h"
#include "support/ModalAnswer.h"
#include "support/RecordingDialogs.h"
#include "support/TempProgramFolder.h"
#include "support/PictureFolder.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QTreeView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace {

QStringList FileLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList out;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (!l.trimmed().isEmpty())
            out << QString::fromUtf8(l).remove('\r');
    return out;
}

class SidePanels : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(ProgramFolder::File("RecentObjects")); // the main window makes it at start-up
        w = new SQLform;
        ASSERT_EQ(w->Loaddb("DEMO", "DEMO", "demo"), QString());
        w->ResetSQLConnection();
        w->resize(1200, 800);
        w->show();
    }
    void TearDown() override
    {
        PopupMenu::SetChooser(nullptr);
        if (w) {
            w->DiscardAllWorksheets();
            w->close();
        }
        delete w.data();
    }
    void Press(const char* key)
    {
        QAction* a = w->Button(key);
        a->setChecked(!a->isChecked());
        w->ToolbarClick(key);
    }
    bool Pressed(const char* key) { return w->Button(key)->isChecked(); }
    // Opens the object selector on a kind and selects one object of its list; nullptr
    // when the selector or the object is not there.
    ucObjFm* SelectObject(const char* kind, const char* name)
    {
        if (!w->ObjectSelector())
            Press("TABLE");
        ucObjFm* objects = w->ObjectSelector();
        if (!objects)
            return nullptr;
        const int k = objects->ucObjectType->findText(kind);
        if (k < 0)
            return nullptr;
        objects->ucObjectType->setCurrentIndex(k);
        emit objects->ucObjectType->activated(k);
        QAbstractItemModel* m = objects->lvObjects->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            if (m->index(r, 0).data().toString() == QLatin1String(name)) {
                objects->lvObjects->setCurrentIndex(m->index(r, 0));
                objects->lvObjects->selectionModel()->select(m->index(r, 0), QItemSelectionModel::ClearAndSelect);
                return objects;
            }
        }
        return nullptr;
    }
    TempProgramFolder folder;
    RecordingDialogs dialogs;
    QPointer<SQLform> w;
};

TEST_F(SidePanels, OneButtonAtATimeAndPanelsStayAlive)
{
    Press("SQLLIB");
    ucSelTable* lib = w->LibraryPanel();
    ASSERT_NE(lib, nullptr);
    EXPECT_TRUE(lib->isVisible());
    EXPECT_NEAR(w->SideSplitter()->x(), 4000 / 15, 1) << "the first showing puts the splitter at 4000";
    EXPECT_LT(lib->x() + lib->width(), w->SideSplitter()->x());
    EXPECT_GT(w->TabStripRT()->x(), w->SideSplitter()->x());

    w->SideSplitter()->move(200, w->SideSplitter()->y());
    Press("TABLE");
    EXPECT_FALSE(Pressed("SQLLIB"));
    ucObjFm* objects = w->ObjectSelector();
    ASSERT_NE(objects, nullptr);
    EXPECT_TRUE(objects->isVisible());
    EXPECT_FALSE(lib->isVisible());
    EXPECT_EQ(objects->gParentType, "SQLWIN");

    Press("TABLE");
    EXPECT_FALSE(objects->isVisible());
    EXPECT_FALSE(w->SideSplitter()->isVisible());
    Press("TABLE");
    EXPECT_EQ(w->ObjectSelector(), objects) << "the same selector comes back";
    Press("SQLLIB");
    EXPECT_EQ(w->LibraryPanel(), lib);
    EXPECT_EQ(w->SideSplitter()->x(), 200) << "later showings leave the splitter";
}

TEST_F(SidePanels, QuickFindRecordsTheTextAndSearchesTheWorksheet)
{
    const QString list = ProgramFolder::File("RecentObjects/SQLWin.srh");
    ucWS* ws = w->ActiveWorksheet();
    ws->rtCM1()->SetText("select 1 from dual;\r\nselect * from EMPLOYEES");
    ws->rtCM1()->SetSelStart(0);

    w->QuickFindBox()->setText("");
    w->QuickFind(1);
    EXPECT_EQ(dialogs.Last().text, "Please enter search text.");

    w->QuickFindBox()->setText("employees");
    w->QuickFind(1);
    EXPECT_EQ(ws->rtCM1()->SelText(), "EMPLOYEES");
    w->QuickFindBox()->setText("dual");
    w->QuickFind(-1);
    EXPECT_EQ(ws->rtCM1()->SelText(), "dual");
    w->QuickFindBox()->setText("  ");
    w->QuickFind(1); // searched, not recorded
    EXPECT_EQ(FileLines(list), QStringList({"dual", "employees"}));
    w->QuickFindBox()->setText("employees");
    w->QuickFind(1);
    EXPECT_EQ(FileLines(list), QStringList({"employees", "dual"})) << "moved to the top, no duplicate";
}

TEST_F(SidePanels, StatementListJumpsToTheStatement)
{
    ucWS* ws = w->ActiveWorksheet();
    ws->rtCM1()->SetText("select 1 from dual\r\n\r\nselect 2 from dual");
    w->FillStatementList();
    ucMDropdown* list = w->StatementList();
    ASSERT_EQ(list->ListCount(), 2);
    list->SetListIndex(1);
    w->GotoStatement();
    EXPECT_EQ(ws->rtCM1()->SelStart(), list->ItemTag(1).toInt());
    EXPECT_GT(ws->rtCM1()->SelStart(), 0);

    // The lists open down to 2000 twips above the bottom, or 250 on a low window.
    EXPECT_NEAR(w->ListHeightFor(list), w->height() - list->y() - Twips::ToPixelsY(2000), 1);
    w->resize(w->width(), list->y() + Twips::ToPixelsY(400));
    ASSERT_EQ(w->height(), list->y() + Twips::ToPixelsY(400));
    EXPECT_NEAR(w->ListHeightFor(list), Twips::ToPixelsY(400 - 250), 1);
}

TEST_F(SidePanels, LibraryStatementSavedFoundAndRunFromThePane)
{
    // A new user types a statement and adds it to the library from the editor's menu.
    ucWS* ws = w->ActiveWorksheet();
    ws->rtCM1()->SetText("select count(*) from departments");
    ws->rtCM1()->SetSelStart(3);
    ws->rtCM1()->SetSelLength(0); // the caret alone: the statement around it goes in
    {
        int asked = 0;
        ModalAnswer answer([&](QWidget* w) {
            auto* dlg = qobject_cast<frmNewScript*>(w);
            ASSERT_NE(dlg, nullptr);
            ++asked;
            EXPECT_EQ(dlg->windowTitle(), "Add SQL to SQL Library");
            EXPECT_EQ(dlg->SQLText(), "select count(*) from departments");
            dlg->txtName->setText("Department count");
            dlg->cmdCreate->click();
        });
        PopupMenu::SetChooser([](PopupMenu& m) { return m.IndexForKey("AddSQL"); });
        ws->ShowContextMenu(100, 100, "editor");
        PopupMenu::SetChooser(nullptr);
        EXPECT_EQ(asked, 1);
    }

    // Finds it by searching the library in the script pane.
    w->Button("SQLLIB")->setChecked(true);
    w->ToolbarClick("SQLLIB");
    ucSelTable* pane = w->LibraryPanel();
    ASSERT_NE(pane, nullptr);
    pane->SelectTab("Search");
    ucScriptIdx& b = *pane->ucScriptIdx1;
    b.cmbSearch->setEditText("department");
    b.cmdStartSearch->click();
    QApplication::processEvents();
    ASSERT_EQ(b.rows(), 1);
    EXPECT_EQ(b.TextMatrix(1, 1), "Department count");
    b.ucMyGridScript->SetRow(1);

    // Runs it: the question names it, the worksheet shows the count.
    {
        QString question;
        ModalAnswer answer([&](QWidget* d) {
            auto* box = qobject_cast<frmYesNo*>(d);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->windowTitle(), "Run");
            question = box->lbText->text();
            box->cmdYes->click();
        });
        pane->DoScriptCommand("Run");
        EXPECT_EQ(question, "Execute Department count ?");
    }
    QApplication::processEvents();
    EXPECT_EQ(w->ActiveWorksheet()->ucEditFlex1()->TextMatrix(1, 1), "4");

    // Copy to worksheet puts it in after a line break.
    ws->rtCM1()->SetText("");
    pane->DoScriptCommand("Copy");
    EXPECT_EQ(ws->rtCM1()->Text(), "\r\nselect count(*) from departments\r\n\r\n");
}

TEST_F(SidePanels, ObjectSelectorRunsAndCopiesIntoTheActiveWorksheet)
{
    ucObjFm* objects = SelectObject("TABLE", "DEPARTMENTS");
    ASSERT_NE(objects, nullptr);
    const QString sql = objects->GetSQL();
    ASSERT_TRUE(sql.contains("DEPARTMENTS")) << qPrintable(sql);

    // A double-click asks, and Yes runs the object's query in the active worksheet.
    ucWS* ws = w->ActiveWorksheet();
    ws->rtCM1()->SetText("select 'wrong' from dual");
    QString question;
    {
        ModalAnswer answer([&](QWidget* d) {
            auto* box = qobject_cast<frmYesNo*>(d);
            ASSERT_NE(box, nullptr);
            question = box->lbText->text();
            box->cmdYes->click();
        });
        emit objects->lvObjects->doubleClicked(objects->lvObjects->currentIndex());
    }
    QApplication::processEvents();
    EXPECT_EQ(question, "Query DEPARTMENTS ?");
    ucResults* results = ws->ucEditFlex1();
    ASSERT_GT(results->rows(), 1);
    EXPECT_EQ(results->TextMatrix(1, 1), "10");
    EXPECT_EQ(ws->Engine()->History().HistoryCount, 1);

    // Copy: a line break and the same text, at the caret in place of the selection.
    ws->rtCM1()->SetText("ab");
    ws->rtCM1()->SetSelStart(1);
    ws->rtCM1()->SetSelLength(1);
    objects->DoObjectCommand("CopyScript");
    EXPECT_EQ(ws->rtCM1()->Text(), "a\r\n" + sql);

    // Nothing selected: "Run" gives blank text and nothing runs, not even the editor's
    // statement at the caret.
    objects->lvObjects->selectionModel()->clearSelection();
    ASSERT_EQ(objects->GetSQL(), "");
    ws->rtCM1()->SetText("select 'wrong' from dual");
    ws->rtCM1()->SetSelStart(3);
    bool cancel = false;
    emit objects->ButtonAction("Run", &cancel);
    QApplication::processEvents();
    EXPECT_EQ(ws->Engine()->History().HistoryCount, 1);

    // Without a worksheet Copy has nowhere to go and does nothing.
    SelectObject("TABLE", "DEPARTMENTS");
    w->DiscardAllWorksheets();
    ASSERT_EQ(w->ActiveWorksheet(), nullptr);
    dialogs.shown.clear();
    objects->DoObjectCommand("CopyScript");
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(SidePanels, PanelRunWaitsWhileAnotherWorksheetRuns)
{
    ASSERT_NE(SelectObject("TABLE", "DEPARTMENTS"), nullptr);
    Press("SQLLIB");
    ucSelTable* lib = w->LibraryPanel();
    ASSERT_NE(lib, nullptr);
    ucWS* first = w->ActiveWorksheet();
    w->ToolbarClick("new");
    ucWS* second = w->ActiveWorksheet();
    ASSERT_NE(first, second);
    second->rtCM1()->SetText("select 'second' from dual");

    first->rtCM1()->SetText("select count(*) from employees a, employees b, employees c, employees d, "
                            "employees e, employees f, employees g");
    bool checked = false;
    QTimer::singleShot(300, w.data(), [&] {
        checked = true;
        ASSERT_TRUE(first->IsRunning());
        w->SelectTab(2); // the user looks at the other worksheet meanwhile
        ASSERT_EQ(w->ActiveWorksheet(), second);
        struct Case {
            const char* panel;
            std::function<void()> run;
        } cases[] = {
            {"object selector", [&] {
                 bool cancel = false;
                 emit w->ObjectSelector()->ButtonAction("Run", &cancel);
             }},
            {"library", [&] { emit lib->ButtonAction("Run"); }},
        };
        for (const Case& c : cases) {
            dialogs.shown.clear();
            c.run();
            ASSERT_EQ(dialogs.shown.size(), 1) << c.panel;
            EXPECT_EQ(dialogs.Last().text, "Query is running, please wait.") << c.panel;
        }
        first->Stop();
    });
    first->TBClick("run2");
    EXPECT_TRUE(checked);
    EXPECT_EQ(second->Engine()->History().HistoryCount, 0) << "nothing ran in the active worksheet";
}

TEST_F(SidePanels, DragsSwitchEveryWorksheetAndResizeMovesTheSplitter)
{
    ucObjFm* objects = SelectObject("TABLE", "DEPARTMENTS");
    ASSERT_NE(objects, nullptr);
    Press("SQLLIB");
    ucSelTable* lib = w->LibraryPanel();
    ASSERT_NE(lib, nullptr);
    w->ToolbarClick("new");
    const QList<ucWS*> sheets = {w->Worksheet(1), w->Worksheet(2)};
    ASSERT_NE(sheets[0], nullptr);
    ASSERT_NE(sheets[1], nullptr);

    struct Case {
        const char* from;
        std::function<void()> start, end;
    } cases[] = {
        {"object selector", [&] { emit objects->OLEStartDrag(1); },
         [&] {
             int effect = 0;
             emit objects->OLECompleteDrag(&effect);
         }},
        {"library", [&] { emit lib->OLEStartDrag(1); }, [&] { emit lib->OLECompleteDrag(0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        objects->SetOLEDropMode(0);
        lib->SetOLEDropMode(0);
        c.start();
        for (ucWS* ws : sheets)
            EXPECT_EQ(ws->ucEditFlex1()->OLEDropMode(), 1);
        c.end();
        for (ucWS* ws : sheets)
            EXPECT_EQ(ws->ucEditFlex1()->OLEDropMode(), 0);
        EXPECT_EQ(objects->OLEDropMode(), 1);
        EXPECT_EQ(lib->OLEDropMode(), 1);
    }

    // The selector sized itself: the side splitter follows it, the worksheets stay right of it.
    Press("TABLE");
    objects->resize(objects->width() + 60, objects->height());
    emit objects->Resize();
    EXPECT_EQ(w->SideSplitter()->x(), objects->x() + objects->width() + Twips::ToPixelsX(20));
    EXPECT_GT(w->TabStripRT()->x(), w->SideSplitter()->x());
}

// The window with each side panel open, for a look by eye: kept only where TVK_SCREENSHOTS names a folder.
TEST_F(SidePanels, Screenshots)
{
    const QString dir = PictureFolder::Path();
    ImageLists::Register(); // the program's pictures, as at start-up
    w->ActiveWorksheet()->rtCM1()->SetText("-- departments\r\nselect * from departments\r\n\r\nselect 1 from dual");
    w->FillStatementList();
    Press("SQLLIB");
    QApplication::processEvents();
    w->grab().save(dir + "/sqlwindow_library_panel.png");
    Press("TABLE");
    QApplication::processEvents();
    w->grab().save(dir + "/sqlwindow_object_selector.png");
}

} // namespace

TEST_F(SidePanels, ADraggedProcedureDropsItsTestBlock)
{
    Press("TABLE");
    ucObjFm* objects = w->ObjectSelector();
    ASSERT_NE(objects, nullptr);
    const int kind = objects->ucObjectType->findText("PROCEDURE");
    ASSERT_GE(kind, 0);
    objects->ucObjectType->setCurrentIndex(kind);
    emit objects->ucObjectType->activated(kind);
    QModelIndex report;
    for (int r = 0; r < objects->lvObjects->model()->rowCount(); ++r)
        if (objects->lvObjects->model()->index(r, 0).data().toString() == "EMP_REPORT")
            report = objects->lvObjects->model()->index(r, 0);
    ASSERT_TRUE(report.isValid());
    objects->lvObjects->selectionModel()->select(report, QItemSelectionModel::ClearAndSelect);
    objects->lastDragMode = 1;

    // The worksheet's drop asks the window, which asks the selector, for the text.
    ucWS* ws = w->ActiveWorksheet();
    ws->rtCM1()->SetText("");
    long effect = 1;
    int button = 1, shift = 0;
    float x = 10, y = 10;
    emit ws->rtCM1()->OLEDragDrop(nullptr, effect, button, shift, x, y);
    EXPECT_EQ(ws->rtCM1()->Text(),
              "\r\nDECLARE\r\n    -- NON-SCALAR PARAMETERS NEED FURTHER PROCESSING\r\n    P_REPORT CLOB;\r\nBEGIN\r\n"
              "    DEMO.EMP_REPORT(\r\n      P_DEPT_ID => :P_DEPT_ID,\r\n      P_COUNT => :P_COUNT,\r\n"
              "      P_REPORT => P_REPORT);\r\n      --\t<<ARG>>\r\n      --\tP_DEPT_ID\tNUMBER\tIN\r\n"
              "      --\tP_COUNT\tNUMBER\tOUT\r\nEND;\r\n\r\n");
    // For a look by eye.
    ImageLists::Register();
    QApplication::processEvents();
    w->grab().save(PictureFolder::Path() + "/sqlwindow_dropped_procedure.png");
}
