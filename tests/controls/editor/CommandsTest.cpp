#include "EditorFixture.h"

#include "platform/RegistryStore.h"
#include "controls/editor/EditorOptions.h"

#include <QFocusEvent>
#include "controls/editor/EditorTextOps.h"
#include "platform/OleColor.h"

TEST(EditorTextOps, TrimTrailingBlanks)
{
    struct Case { QString in, out; };
    const Case cases[] = {
        {QStringLiteral("ab  \r\ncd \r\n"), QStringLiteral("ab\r\ncd\r\n")},
        {QStringLiteral("only   "), QStringLiteral("only")},
        {QStringLiteral("x \t "), QStringLiteral("x \t")},                       // a tab stays
        {QStringLiteral("a  \nb \r\nc  "), QStringLiteral("a  \nb\r\nc")},      // a lone LF inside a CR LF text is no break
        {QStringLiteral("a  \nb  \n"), QStringLiteral("a\nb\n")},
        {QStringLiteral("a  \rb  "), QStringLiteral("a\rb")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EditorTextOps::TrimTrailingBlanks(c.in), c.out) << c.in.toStdString();
}

TEST_F(EditorTest, TrimTailedWorksOnTheSelectionOnly)
{
    ed->SetText(QStringLiteral("keep  \r\nab  \r\ncd \r\nkeep  "));
    const int from = ed->CodeMax1->LineStartPosition(1);
    const int to = ed->CodeMax1->LineStartPosition(3);
    Select(to, from); // backwards
    ed->TrimTailed();
    EXPECT_EQ(ed->Text(), QStringLiteral("keep  \r\nab\r\ncd\r\nkeep  "));

    Select(2, 2);
    ed->TrimTailed();
    EXPECT_EQ(ed->Text(), QStringLiteral("keep  \r\nab\r\ncd\r\nkeep  "));
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(EditorTest, BlanksAndTabsSwapOneForOneAndStaySelected)
{
    ed->SetText(QStringLiteral("a    b 'x y'"));
    ed->SelectAll();
    ed->SpacesToTabs();
    EXPECT_EQ(ed->Text(), QStringLiteral("a\t\t\t\tb\t'x\ty'"));
    ed->TabsToSpaces();
    EXPECT_EQ(ed->Text(), QStringLiteral("a    b 'x y'"));
}

TEST_F(EditorTest, CaseCommandsRestoreKeywordNormalisation)
{
    ed->SetText(QStringLiteral("select x from dual"));
    ed->SetNormalizeCase(true);
    Select(0, 8);
    ed->ToUppercaseSel();
    EXPECT_EQ(ed->Text(), QStringLiteral("SELECT X from dual"));
    EXPECT_TRUE(ed->NormalizeCase());
    Select(0, 6);
    ed->ToLowercaseSel();
    EXPECT_EQ(ed->Text(), QStringLiteral("select X from dual"));
    EXPECT_TRUE(ed->NormalizeCase());
}

TEST_F(EditorTest, SelNormalizeCaseUppercasesKeywordsOutsideStringsAndComments)
{
    ed->SetNormalizeCase(false);
    ed->SetText(QStringLiteral("select 'select' from t -- from\r\nwhere x = 1"));
    Select(0, 3);
    ed->SelNormalizeCase();
    EXPECT_EQ(ed->Text(), QStringLiteral("SELECT 'select' FROM t -- from\r\nwhere x = 1"));
    EXPECT_FALSE(ed->NormalizeCase());
}

TEST_F(EditorTest, BookmarksCountLinesFromOne)
{
    ed->SetText(QStringLiteral("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11"));
    ed->EnableBookmarkAt(3, true);
    ed->SetBookmarkAt(10);
    QVariant lines;
    ed->GetAllBookmarks(lines);
    EXPECT_EQ(lines.toList(), QVariantList({3, 10}));

    Select(ed->CodeMax1->LineStartPosition(4), ed->CodeMax1->LineStartPosition(4));
    ed->NextBookmark();
    EXPECT_EQ(ed->CurrentLine(), 9);
    ed->PrevBookmark();
    EXPECT_EQ(ed->CurrentLine(), 2);
    ed->BookmarkLast();
    EXPECT_EQ(ed->CurrentLine(), 9);
    ed->BookmarkFirst();
    EXPECT_EQ(ed->CurrentLine(), 2);
    ed->ToggleBookmark(); // on line 3, which has one
    ed->SetBookmarkAt(10);
    ed->GetAllBookmarks(lines);
    EXPECT_TRUE(lines.toList().isEmpty());
    ed->EnableBookmarkAt(1, true);
    ed->ClearAllBookmark();
    ed->GetAllBookmarks(lines);
    EXPECT_TRUE(lines.toList().isEmpty());
}

TEST_F(EditorTest, RowHighlightFollowsTheCaret)
{
    const long hl = OleColor::Rgb(205, 215, 231);
    const long window = ed->CodeMax1->Colour(CodeMax::ColorWindow);
    ed->SetText(QStringLiteral("a\r\nb\r\nc\r\nd"));
    ed->GotoTextLine(1);
    EXPECT_EQ(ed->CodeMax1->LineBackground(1), hl);
    ed->GotoTextLine(3);
    EXPECT_EQ(ed->CodeMax1->LineBackground(1), window);
    EXPECT_EQ(ed->CodeMax1->LineBackground(3), hl);

    RegistryStore::Instance().SetValue(QStringLiteral("Software\\tvk\\general"), QStringLiteral("RowHighlightColor"), QString::number(OleColor::Rgb(1, 2, 3)));
    ed->GotoTextLine(2);
    EXPECT_EQ(ed->CodeMax1->LineBackground(2), OleColor::Rgb(1, 2, 3));

    RegistryStore::Instance().SetValue(QStringLiteral("Software\\tvk\\general"), QStringLiteral("RowHighlight"), QStringLiteral("0"));
    ed->GotoTextLine(0);
    for (int l = 0; l < 4; ++l)
        EXPECT_EQ(ed->CodeMax1->LineBackground(l), window) << l;
    EXPECT_EQ(ed->RememberedCaretRow(), -1);
}

TEST_F(EditorTest, DisabledRowHighlightChangesNoLineColours)
{
    ed->gDisableRowHighlight = true;
    ed->SetText(QStringLiteral("a\r\nb"));
    ed->GotoTextLine(1);
    EXPECT_EQ(ed->CodeMax1->LineBackground(1), ed->CodeMax1->Colour(CodeMax::ColorWindow));
}

TEST_F(EditorTest, ReHighlightRowClearsTheRangeThenMarksTheCaretRow)
{
    const long window = ed->CodeMax1->Colour(CodeMax::ColorWindow);
    ed->SetText(QStringLiteral("a\r\nb\r\nc\r\nd"));
    ed->GotoTextLine(3);
    ed->CodeMax1->SetLineBackground(1, OleColor::Rgb(9, 9, 9));
    ed->CodeMax1->SetLineBackground(2, OleColor::Rgb(9, 9, 9));
    ed->ReHighlightRow(0); // end -1: no line cleared
    EXPECT_EQ(ed->CodeMax1->LineBackground(1), OleColor::Rgb(9, 9, 9));
    ed->ReHighlightRow(0, 2);
    EXPECT_EQ(ed->CodeMax1->LineBackground(1), window);
    EXPECT_EQ(ed->CodeMax1->LineBackground(2), window);
    EXPECT_EQ(ed->CodeMax1->LineBackground(3), OleColor::Rgb(205, 215, 231));
}

TEST_F(EditorTest, UndoAndRedo)
{
    ed->SetText(QStringLiteral("abc"));
    Select(3, 3);
    Type(QStringLiteral("d"));
    EXPECT_EQ(ed->Text(), QStringLiteral("abcd"));
    ed->Undo();
    EXPECT_EQ(ed->Text(), QStringLiteral("abc"));
    ed->Redo();
    EXPECT_EQ(ed->Text(), QStringLiteral("abcd"));
}

TEST_F(EditorTest, GoToLineAsksForTheLine)
{
    ed->SetText(QStringLiteral("a\r\nb\r\nc"));
    dialogs.Answer(QStringLiteral("3"));
    ed->GotoLine();
    EXPECT_EQ(ed->CurrentLine(), 2);
    dialogs.Answer(QStringLiteral("x"));
    ed->GotoLine();
    EXPECT_EQ(ed->CurrentLine(), 2);
    EXPECT_EQ(dialogs.Last().kind, QStringLiteral("msgbox"));
}

TEST_F(EditorTest, IndentActsOnTheSelectedLinesAndKeepsTheirText)
{
    ed->CodeMax1->SendScintilla(QsciScintillaBase::SCI_SETUSETABS, 0L);
    ed->CodeMax1->SendScintilla(QsciScintillaBase::SCI_SETINDENT, 4L);

    // Part of one line: that line moves, the selected word stays and stays selected.
    ed->SetText(QStringLiteral("  abc def\r\nnext"));
    Select(2, 5);
    ed->Indent();
    EXPECT_EQ(ed->Text(), QStringLiteral("    abc def\r\nnext"));
    EXPECT_EQ(ed->SelText(), QStringLiteral("abc"));
    ed->Unindent();
    EXPECT_EQ(ed->Text(), QStringLiteral("abc def\r\nnext"));
    EXPECT_EQ(ed->SelText(), QStringLiteral("abc"));
    ed->Unindent(); // nothing left to take
    EXPECT_EQ(ed->Text(), QStringLiteral("abc def\r\nnext"));

    // Several lines, selected backwards, ending at the start of a line that stays: the empty
    // line in between gets no blanks.
    ed->SetText(QStringLiteral("a\r\n\r\n      b\r\nc"));
    Select(ed->CodeMax1->LineStartPosition(3), 0);
    ed->Indent();
    EXPECT_EQ(ed->Text(), QStringLiteral("    a\r\n\r\n        b\r\nc"));
    ed->Unindent();
    ed->Unindent();
    EXPECT_EQ(ed->Text(), QStringLiteral("a\r\n\r\nb\r\nc"));
}

TEST_F(EditorTest, RowHighlightFollowsAnOptionsChangeOnTheSameRow)
{
    const QString general = QStringLiteral("Software\\tvk\\general");
    const long window = ed->CodeMax1->Colour(CodeMax::ColorWindow);
    // The edit control tells of a caret move when it updates its view.
    auto moveTo = [&](int pos) {
        Select(pos, pos);
        QApplication::processEvents();
    };
    ed->SetText(QStringLiteral("abc\r\ndef"));
    moveTo(1);
    ASSERT_EQ(ed->CodeMax1->LineBackground(0), OleColor::Rgb(205, 215, 231));

    // The caret moves along its row after each change (typing does the same).
    RegistryStore::Instance().SetValue(general, QStringLiteral("RowHighlightColor"), QString::number(OleColor::Rgb(1, 2, 3)));
    moveTo(2);
    EXPECT_EQ(ed->CodeMax1->LineBackground(0), OleColor::Rgb(1, 2, 3));
    RegistryStore::Instance().SetValue(general, QStringLiteral("RowHighlight"), QStringLiteral("0"));
    moveTo(3);
    EXPECT_EQ(ed->CodeMax1->LineBackground(0), window);
    RegistryStore::Instance().SetValue(general, QStringLiteral("RowHighlight"), QStringLiteral("True"));
    moveTo(2);
    EXPECT_EQ(ed->CodeMax1->LineBackground(0), OleColor::Rgb(1, 2, 3));

    // Back in the editor after Apply, with no caret move at all.
    RegistryStore::Instance().SetValue(general, QStringLiteral("RowHighlightColor"), QString::number(OleColor::Rgb(9, 9, 9)));
    QFocusEvent in(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(ed->CodeMax1, &in);
    EXPECT_EQ(ed->CodeMax1->LineBackground(0), OleColor::Rgb(9, 9, 9));
}

TEST(EditorOptions, OneMeaningOfTheStoredHighlightValues)
{
    struct Case {
        const char* stored;
        bool on;
    } cases[] = {{"1", true}, {"", true}, {" 1 ", true}, {"1.0", true}, {"True", true}, {"0", false}, {"2", false}, {"-1", false}};
    for (const Case& c : cases)
        EXPECT_EQ(EditorOptions::ReadRowHighlight(QString::fromLatin1(c.stored)), c.on) << c.stored;
    EXPECT_EQ(EditorOptions::ReadRowHighlightColor("255"), 255);
    EXPECT_EQ(EditorOptions::ReadRowHighlightColor("blue"), OleColor::Rgb(205, 215, 231));
    EXPECT_EQ(EditorOptions::ReadRowHighlightColor("4294967295"), OleColor::Rgb(205, 215, 231)); // beyond 32 bits
    EXPECT_EQ(EditorOptions::ReadRowHighlightColor(""), OleColor::Rgb(205, 215, 231));
}
