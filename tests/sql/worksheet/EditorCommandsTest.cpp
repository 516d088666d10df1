// The worksheet's editor side: its context menus, Ctrl keys, List Records, Describe, the
// editor drop and Copy from the pane that had the focus, on the embedded DEMO instance.
#include "WorksheetFixture.h"

#include "controls/dialogs/frmInsertControl.h"
#include "controls/editor/rtCM.h"
#include "controls/grid/ucMyGrid.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "platform/PopupMenu.h"
#include "platform/VirtualKeys.h"
#include "sql/engine/WorksheetEngine.h"
#include "sql/results/ucResults.h"
#include "sql/worksheet/WorksheetMenus.h"
#include "support/RecordingDialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

bool Checked(PopupMenu& m, const char* key) { return m.ItemAt(m.IndexForKey(key))->checked; }
bool Enabled(PopupMenu& m, const char* key) { return m.ItemAt(m.IndexForKey(key))->enabled; }

TEST(WorksheetMenus, EditorMenuFollowsTheEditor)
{
    struct Case {
        int autoIndent;
        bool off, indent, scope, line;
    } cases[] = {
        {0, true, false, false, false},
        {1, false, true, true, false},
        {2, false, true, false, true},
    };
    for (const Case& c : cases) {
        WorksheetMenus menus(nullptr);
        PopupMenu& m = menus.Select("editor");
        WorksheetMenus::EditorState s;
        s.autoIndentMode = c.autoIndent;
        s.lineNumber = true;
        s.serverMajorVersion = 9;
        menus.ApplyEditorState(s);
        EXPECT_EQ(Checked(m, "AutoIndentOff"), c.off) << c.autoIndent;
        EXPECT_EQ(Checked(m, "AutoIndent"), c.indent) << c.autoIndent;
        EXPECT_EQ(Checked(m, "AutoIndentScope"), c.scope) << c.autoIndent;
        EXPECT_EQ(Checked(m, "AutoIndentLine"), c.line) << c.autoIndent;
        EXPECT_TRUE(Checked(m, "LineNumber"));
        EXPECT_FALSE(Checked(m, "Whitespaces"));
        EXPECT_FALSE(Enabled(m, "RazudAriv")) << "no library script at the caret";
        EXPECT_FALSE(Enabled(m, "SqlAdv")) << "version 9";
    }
    // An unknown mode leaves the marks; version 10 and a library word enable their items.
    WorksheetMenus menus(nullptr);
    PopupMenu& m = menus.Select("editor");
    WorksheetMenus::EditorState s;
    s.autoIndentMode = 2;
    menus.ApplyEditorState(s);
    s.autoIndentMode = 7;
    s.razudAriv = true;
    s.serverMajorVersion = 10;
    menus.ApplyEditorState(s);
    EXPECT_TRUE(Checked(m, "AutoIndentLine"));
    EXPECT_TRUE(Enabled(m, "RazudAriv"));
    EXPECT_TRUE(Enabled(m, "SqlAdv"));
}

TEST(WorksheetMenus, FourNamedMenusWithTheirItems)
{
    WorksheetMenus menus(nullptr);
    PopupMenu& m = menus.Select("editor");
    // Sub-items hang under their parent's item.
    EXPECT_EQ(m.ItemAt(m.IndexForKey("SQLToLower"))->parent, m.IndexForKey("SQLChangeCase"));
    EXPECT_EQ(m.ItemAt(m.IndexForKey("AutoIndentLine"))->parent, m.IndexForKey("AutoIndent"));
    EXPECT_EQ(m.ItemAt(m.IndexForKey("AutoIndent"))->parent, m.IndexForKey("EditorProperties"));
    EXPECT_EQ(m.ItemAt(m.IndexForKey("Undo"))->caption, "Undo\tCtrl+Z");
    EXPECT_EQ(m.Count(), 48);
    struct Case {
        const char* menu;
        QStringList keys;
    } cases[] = {
        {"script", {"CopyScript", "ClearMessage", "", "SaveMessage"}},
        {"history", {"CopyHistory", "ClearHistory"}},
        {"statistic", {"CopyStat", "", "DeleteStat", "DeleteStatCol", "", "CopyAllStat"}},
    };
    for (const Case& c : cases) {
        PopupMenu& p = menus.Select(c.menu);
        QStringList keys;
        for (int i = 1; i <= p.Count(); ++i)
            keys << p.ItemKey(i);
        EXPECT_EQ(keys, c.keys) << c.menu;
    }
    EXPECT_EQ(menus.Select("editor").IndexForKey("FormatSQL") > 0, true) << "restored by name";
}

TEST(InsertControl, LaterLinesTakeTheCaretLinesIndent)
{
    struct Case {
        const char* text;
        int caret;
        const char* expected;
    } cases[] = {
        {"begin\r\n    ", 11, "A\r\n    B"},          // an indented line
        {"begin\r\n    x := 1; ", 19, "A\r\n    B"},  // code before the caret stays out
        {"begin\r\n\t  x", 11, "A\r\n\t  B"},         // tabs and blanks both count
        {"    ", 4, "A\r\n    B"},                      // the first line of the text
        {"    x", 2, "A\r\n  B"},                       // the caret inside the indent
        {"", 0, "A\r\nB"},
        {"begin\r\nx", 8, "A\r\nB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frmInsertControl::Indented("A\r\nB", c.text, c.caret), c.expected) << c.text;
}

class EditorDemo : public DemoSheetTest {
protected:
    void TearDown() override
    {
        PopupMenu::SetChooser(nullptr);
        DemoSheetTest::TearDown();
    }
    // The next menu shown chooses the item of that key; the names of the menus shown.
    void Choose(const QString& key)
    {
        PopupMenu::SetChooser([this, key](PopupMenu& m) {
            shownMenus << m.StoredName();
            return m.IndexForKey(key);
        });
    }
    void Key(int code, int shift)
    {
        emit ws().rtCM1()->KeyDown(code, shift);
        QApplication::processEvents();
    }
    QStringList shownMenus;
};

TEST_F(EditorDemo, CtrlKeysActAndReachTheHostWithCodeZero)
{
    QSignalSpy keys(&ws(), &ucWS::KeyDown);
    ws().rtCM1()->SetText("select count(*) from employees");
    Key(13, VirtualKeys::Ctrl);
    ASSERT_EQ(keys.count(), 1);
    EXPECT_EQ(keys.last().at(0).toInt(), 0);
    EXPECT_EQ(ws().ucEditFlex1()->TextMatrix(1, 1), "12");

    // Ctrl with Shift is the host's: passed on unchanged, nothing runs here.
    ws().ucEditFlex1()->ClearResults();
    ws().rtCM1()->SetText("employees");
    Key(68, VirtualKeys::Ctrl | VirtualKeys::Shift);
    EXPECT_EQ(keys.last().at(0).toInt(), 68);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(EditorDemo, ListRecordsDropsTheCommaAndKeepsTheSelection)
{
    ws().rtCM1()->SetText("departments, employees");
    ws().rtCM1()->SetSelStart(3);
    ws().rtCM1()->SetSelLength(0); // SelStart moves the anchor only
    Key(81, VirtualKeys::Ctrl);
    EXPECT_EQ(ws().Engine()->History().HistoryCount, 1);
    ucMyGrid* history = ws().msFlexSQLHistory();
    EXPECT_EQ(history->TextMatrix(history->rows(), 6), "SELECT * FROM departments");
    EXPECT_GT(ws().ucEditFlex1()->rows(), 1);
    EXPECT_EQ(ws().rtCM1()->SelStart(), 3);

    // On blank text nothing runs.
    ws().rtCM1()->SetText("   ");
    ws().rtCM1()->SetSelStart(1);
    ws().ListRecords();
    EXPECT_EQ(ws().Engine()->History().HistoryCount, 1);
}

TEST_F(EditorDemo, DescribeLooksTheObjectUp)
{
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"nosuch", "Object \"NOSUCH\" not found !"},
        {"demo.nosuch", "Object \"DEMO.NOSUCH\" not found !"},
        {"\"Demo\".x", "Object \"Demo.X\" not found !"}, // a quoted owner keeps its case
        // Found: no panel class for tables is registered here, so the window refuses it.
        {"employees, x", "Describe object type TABLE is  not supported!"},
    };
    for (const Case& c : cases) {
        ws().rtCM1()->SetText(c.text);
        ws().rtCM1()->SetSelStart(1);
        dialogs.shown.clear();
        EXPECT_EQ(ws().DescribeObject(QString()), c.message) << c.text;
        ASSERT_EQ(dialogs.shown.size(), 1) << c.text;
        EXPECT_EQ(dialogs.Last().text, c.message);
    }
    // DESC keeps the server's words for a missing object.
    EXPECT_EQ(ws().DescribeCommand("nosuch"), "ORA-04043: object nosuch does not exist");

    // Without a connection both ways say the same.
    ws().oraDatabase.reset();
    dialogs.shown.clear();
    EXPECT_EQ(ws().DescribeObject("employees"), "Not connected.");
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.Last().text, "Not connected.");
    EXPECT_EQ(ws().DescribeCommand("employees"), "Not connected.");
}

TEST_F(EditorDemo, MenuCommandsByKey)
{
    ws().show();
    ws().rtCM1()->SetText("select 1 from dual");
    Choose("SQLToUpper");
    ws().ShowContextMenu(100, 100, "editor");
    EXPECT_EQ(ws().rtCM1()->Text(), "SELECT 1 FROM DUAL");
    Choose("Whitespaces");
    const bool before = ws().rtCM1()->DisplayWhitespace();
    ws().ShowContextMenu(100, 100, "editor");
    EXPECT_NE(ws().rtCM1()->DisplayWhitespace(), before);

    // The messages pane's own menu: Copy takes only the selection, Clear empties it.
    ws().AddMessageText("first second");
    ws().txtScriptOut()->SetSelStart(6);
    ws().txtScriptOut()->SetSelLength(6);
    Choose("CopyScript");
    ws().ShowContextMenu(10, 10, "script");
    EXPECT_EQ(QApplication::clipboard()->text(), "second");
    Choose("ClearMessage");
    ws().ShowContextMenu(10, 10, "script");
    EXPECT_EQ(ws().txtScriptOut()->Text(), "");
    EXPECT_EQ(shownMenus, QStringList({"editor", "editor", "script", "script"}));

    // After Clear History the next statement is the first entry again.
    ws().RunSQL("select 1 from dual");
    ws().RunSQL("select 2 from dual");
    Choose("ClearHistory");
    ws().ShowContextMenu(10, 10, "history");
    EXPECT_EQ(ws().msFlexSQLHistory()->rows(), 0);
    ws().RunSQL("select 3 from dual");
    EXPECT_EQ(ws().Engine()->History().HistoryCount, 1);

    // Nothing chosen: nothing done.
    PopupMenu::SetChooser([](PopupMenu&) { return 0; });
    ws().rtCM1()->SetText("abc");
    ws().ShowContextMenu(1, 1, "editor");
    EXPECT_EQ(ws().rtCM1()->Text(), "abc");
}

TEST_F(EditorDemo, RightButtonAloneOpensTheMenu)
{
    ws().show();
    Choose("Copy");
    emit ws().rtCM1()->MouseUp(1, 5, 5);
    EXPECT_TRUE(shownMenus.isEmpty());
    emit ws().rtCM1()->MouseUp(2, 5, 5);
    EXPECT_EQ(shownMenus, QStringList({"editor"}));
}

TEST_F(EditorDemo, DropInsertsAfterALineBreakAndEndsTheDragMode)
{
    QString offered;
    QObject::connect(&ws(), &ucWS::GetDragDropSQL, [&](QString& sql) { sql = offered; });
    ws().rtCM1()->SetText("ab");
    ws().rtCM1()->SetSelStart(1);
    ws().rtCM1()->SetSelLength(1);
    offered = "  ";
    ws().EnableDragMode(true);
    ws().EditorDrop();
    EXPECT_EQ(ws().rtCM1()->Text(), "ab");
    offered = "SELECT * FROM EMPLOYEES";
    ws().EditorDrop();
    EXPECT_EQ(ws().rtCM1()->Text(), "a\r\nSELECT * FROM EMPLOYEES");
}

TEST_F(EditorDemo, CopyActsOnThePaneThatHadTheFocus)
{
    ws().show();
    ws().rtCM1()->SetText("editor text");
    ws().rtCM1()->SelectAll();
    QApplication::clipboard()->setText("untouched");
    ws().Copy(); // no pane has had the focus
    EXPECT_EQ(QApplication::clipboard()->text(), "untouched");
    ws().AddMessageText("message text");
    ws().txtScriptOut()->SelectAll();
    emit ws().txtScriptOut()->TextBoxGotFocus();
    ws().Copy();
    EXPECT_EQ(QApplication::clipboard()->text(), "message text");
}

TEST_F(EditorDemo, MasterDetailWithoutSelectionOrLibraryWord)
{
    ws().rtCM1()->SetText("nolibword");
    ws().rtCM1()->SetSelStart(2);
    ws().rtCM1()->SetSelLength(0); // the caret alone, no selection
    Key(77, VirtualKeys::Ctrl);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.Last().text, "Please select the statements that you want to run as Master and Detail queries.");
}

} // namespace
