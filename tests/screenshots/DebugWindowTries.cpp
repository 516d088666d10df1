// The debugger as a new user meets it on DEMO: open RAISE_SALARY from the object panel, set
// two margin breakpoints, compile it with debug information, make a test script, Start it,
// save it as a file, start a new one, close the window, open a second debugger through the
// logon and the file again from the recent files. Kept as pictures where
// TVK_SCREENSHOTS names a folder.
#include "controls/editor/rtCM.h"
#include "controls/shared/ucEditGrid.h"
#include "objects/ObjectListModel.h"
#include "objects/ucObjFm.h"
#include "platform/ProgramFolder.h"
#include "plsql/DebugWindowKinds.h"
#include "plsql/frmDebug.h"
#include "support/RecordingDialogs.h"
#include "Tries.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTreeView>

#include <gtest/gtest.h>

TEST(DebugWindowTries, OpenMarkCompileStartSaveReopen)
{
    RegisterDebugWindowKinds();
    RecordingDialogs dialogs;
    MDIForm1 frame;
    frame.resize(1300, 820);
    frame.show();
    frmDebug* w = OpenOnDemo<frmDebug>(frame, "mnuODebugger");
    ASSERT_NE(w, nullptr);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
        sub->showMaximized();
    Pump(500);
    Shot(frame, "debug-01-opened.png");

    ucObjFm* panel = w->ObjectPanel();
    ASSERT_NE(panel, nullptr);
    const int k = panel->ucObjectType->findText("PROCEDURE");
    ASSERT_GE(k, 0);
    panel->ucObjectType->setCurrentIndex(k);
    emit panel->ucObjectType->activated(k);
    Pump(800);
    const auto& rows = panel->Model()->Rows();
    int at = -1;
    for (int i = 0; i < int(rows.size()); ++i)
        if (rows[i].name == "RAISE_SALARY")
            at = i;
    ASSERT_GE(at, 0);
    panel->lvObjects->setCurrentIndex(panel->lvObjects->model()->index(at, 0));
    panel->lvObjects->selectionModel()->select(panel->lvObjects->model()->index(at, 0),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    w->RunMenuCommand("lvView");
    Pump(300);
    ASSERT_EQ(w->Tabstrip1->count(), 2);
    rtCM* unit = w->Editor(1);
    ASSERT_TRUE(unit->Text().contains("RAISE_SALARY"));
    unit->SetBookmarkAt(3);
    unit->SetBookmarkAt(4);
    Shot(frame, "debug-02-raise-salary-marks.png");

    dialogs.shown.clear();
    w->RunMenuCommand("lvCompileDebug");
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.Last().text, "Debug Information Added:DEMO.RAISE_SALARY");

    w->RunMenuCommand("lvTest");
    Pump(300);
    EXPECT_TRUE(w->Script()->Text().contains("RAISE_SALARY"));
    Shot(frame, "debug-03-test-script.png");

    dialogs.shown.clear();
    w->CreateDebugSession();
    Pump(300);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.Last().text.startsWith("ORA-"));
    EXPECT_TRUE(w->Button("run")->isEnabled());
    EXPECT_FALSE(w->Button("start")->isEnabled());
    Shot(frame, "debug-04-started-idle.png");

    const QString path = QDir(ProgramFolder::Path()).filePath("raise.spt");
    dialogs.Answer(path);
    ASSERT_TRUE(w->SaveFileAs());
    const QString text = w->Script()->Text();
    w->ButtonClick("new");
    Pump(300);
    EXPECT_TRUE(w->Script()->Text().isEmpty());
    EXPECT_EQ(w->ucEGParameter->TextMatrix(1, 2), "");
    frame.CloseActiveWindow();
    Pump(300);
    EXPECT_TRUE(frame.findChildren<frmDebug*>().isEmpty());
    // With no window open the Tools items are off: the second debugger comes from the File
    // menu's logon, and the main window's recent-file list opens the script in it.
    EXPECT_FALSE(frame.Item("mnuODebugger")->isEnabled());
    w = OpenOnDemo<frmDebug>(frame, "mnuDebugWindow");
    ASSERT_NE(w, nullptr);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
        sub->showMaximized();
    Pump(300);
    EXPECT_TRUE(w->Script()->Text().isEmpty());
    const int entry = frame.Recent().Files().indexOf(path);
    ASSERT_GE(entry, 0);
    frame.RecentFileClick(entry + 1);
    Pump(300);
    EXPECT_EQ(w->Script()->Text(), text);
    EXPECT_EQ(w->TabImage(1), "NEW");
    Shot(frame, "debug-05-reopened.png");
}
