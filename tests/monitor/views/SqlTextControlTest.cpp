// The monitor's SQL text control: selection by anchor and caret, Save keeping the undo
// history, no context menu, and the SQL colouring without the "Library" group.
#include "controls/editor/CodeMax.h"
#include "controls/editor/EditorLanguage.h"
#include "monitor/views/ucRT.h"
#include "platform/ProgramFolder.h"
#include "support/TempProgramFolder.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

TEST(SqlTextControl, SelectionRulesByAnchorAndCaret)
{
    ucRT rt;
    rt.SetText("select * from emp");
    struct Case {
        int anchor, caret;
        int start, length;
        const char* text;
    };
    // Made left to right and right to left: the start is the left end either way.
    for (const Case& c : {Case{7, 13, 7, 6, "* from"}, Case{13, 7, 7, 6, "* from"}}) {
        rt.CodeMax1->SetSelection(c.anchor, c.caret);
        EXPECT_EQ(rt.SelStart(), c.start);
        EXPECT_EQ(rt.SelLength(), c.length);
        EXPECT_EQ(rt.SelText(), c.text);
    }
    // SelStart alone moves the anchor only: the selection runs to the old caret end.
    rt.CodeMax1->SetSelection(2, 6);
    rt.SetSelStart(9);
    EXPECT_EQ(rt.CodeMax1->Anchor(), 9);
    EXPECT_EQ(rt.CodeMax1->SelectionEnd(), 6);
    EXPECT_EQ(rt.SelText(), " * ");
    EXPECT_EQ(rt.SelStart(), 6);
    // SelStart then SelLength selects exactly those characters.
    rt.SetSelStart(14);
    rt.SetSelLength(3);
    EXPECT_EQ(rt.SelText(), "emp");
    rt.SetSelText("dept");
    EXPECT_EQ(rt.Text(), "select * from dept");
    rt.SetLocked(true);
    EXPECT_TRUE(rt.Locked());
    EXPECT_TRUE(rt.CodeMax1->isReadOnly());
}

TEST(SqlTextControl, SaveWritesTheSameWithEitherFlagAndKeepsTheUndoHistory)
{
    QTemporaryDir dir;
    ucRT rt;
    rt.SetText("select 1");
    rt.CodeMax1->SetSelection(8, 8);
    rt.SetSelText(" from dual");
    const QString a = dir.filePath("a.txt"), b = dir.filePath("b.txt");
    rt.SaveFile(a, 0);
    rt.SaveFile(b, 1);
    QFile fa(a), fb(b);
    ASSERT_TRUE(fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly));
    EXPECT_EQ(fa.readAll(), "select 1 from dual");
    EXPECT_EQ(fb.readAll(), "select 1 from dual");
    EXPECT_TRUE(rt.CodeMax1->isUndoAvailable());
    EXPECT_THROW(rt.SaveFile(dir.filePath("no/such/folder/c.txt"), 1), std::runtime_error);
}

TEST(SqlTextControl, NoContextMenuOfAnyKind)
{
    ucRT rt;
    rt.resize(300, 200);
    rt.show();
    rt.SetText("select 1 from dual");
    bool menuShown = false;
    QTimer::singleShot(200, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<QMenu*>(top) && top->isVisible()) {
                menuShown = true;
                top->close();
            }
    });
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(10, 10), rt.CodeMax1->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(rt.CodeMax1->viewport(), &e);
    QApplication::sendEvent(rt.CodeMax1, &e);
    QTimer wait;
    wait.setSingleShot(true);
    wait.start(300);
    while (wait.isActive())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(menuShown);
}

TEST(SqlTextControl, ColoursSqlWordsButNotTheLibraryGroup)
{
    ProgramFolder::Seed();
    ucRT rt;
    const EditorLanguage* lang = rt.CodeMax1->Language();
    ASSERT_NE(lang, nullptr);
    EXPECT_TRUE(lang->IsKeyword("SELECT"));
    EXPECT_EQ(lang->KeywordCount("Library"), 0);
}

TEST(SqlTextControl, WithoutTheLanguageFileTheTextStaysUncoloured)
{
    TempProgramFolder folder;
    ASSERT_FALSE(QFile::exists(ProgramFolder::File("languages\\sql.lng")));
    ucRT rt;
    EXPECT_EQ(rt.CodeMax1->Language(), nullptr);
    rt.SetText("select 1 from dual");
    EXPECT_EQ(rt.Text(), "select 1 from dual");
    rt.SetSelStart(7);
    rt.SetSelLength(1);
    EXPECT_EQ(rt.SelText(), "1");
}
