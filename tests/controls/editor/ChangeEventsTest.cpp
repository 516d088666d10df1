#include "EditorFixture.h"

#include <QAccessible>

#include <functional>

// The change events come once an edit is complete: a handler reads the new text.
TEST_F(EditorTest, ChangeComesAfterTheEditWithTheNewText)
{
    struct Case {
        const char* name;
        std::function<void()> edit;
        QString text;
    };
    const Case cases[] = {
        {"typing", [this] { Type(QStringLiteral("ö")); }, QStringLiteral("abö")},
        {"set text", [this] { ed->SetText(QStringLiteral("x\ny")); }, QStringLiteral("x\r\ny")},
        {"selection text", [this] { ed->SetSelText(QStringLiteral("Z")); }, QStringLiteral("abZ")},
        {"backspace", [this] { Key(Qt::Key_Backspace); }, QStringLiteral("a")},
        {"undo", [this] {
             Type(QStringLiteral("q"));
             ed->Undo();
         }, QStringLiteral("ab")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ed->SetText(QStringLiteral("ab"));
        ed->GotoPosition(2);
        QString seen = QStringLiteral("<none>");
        int changes = 0;
        auto conn = QObject::connect(ed.get(), &rtCM::Change, [&] {
            ++changes;
            seen = ed->Text();
        });
        c.edit();
        QObject::disconnect(conn);
        EXPECT_GE(changes, 1);
        EXPECT_EQ(seen, c.text);
    }
}

TEST_F(EditorTest, EditThroughTheControlsOwnMembersStillRaisesChange)
{
    ed->SetText(QStringLiteral("ab"));
    int changes = 0;
    QObject::connect(ed.get(), &rtCM::Change, [&] { ++changes; });
    ed->CodeMax1->insert(QStringLiteral("x"));
    QApplication::processEvents();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(ed->Text(), QStringLiteral("xab"));
}

TEST_F(EditorTest, NewLinesWidenTheLineNumberMargin)
{
    ed->SetText(QStringLiteral("a"));
    const int narrow = ed->CodeMax1->marginWidth(CodeMax::NumberMarginIndex);
    ed->GotoPosition(1);
    for (int i = 0; i < 100; ++i)
        Key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(ed->CodeMax1->LineCount(), 101);
    EXPECT_GT(ed->CodeMax1->marginWidth(CodeMax::NumberMarginIndex), narrow);
}

// Screen readers get the text and caret by character, as the editor's members count them.
TEST_F(EditorTest, AccessibleTextCountsCharacters)
{
    ed->SetText(QStringLiteral("Größe\r\n日本 x"));
    ed->GotoPosition(9);
    QAccessibleInterface* acc = QAccessible::queryAccessibleInterface(ed->CodeMax1);
    ASSERT_NE(acc, nullptr);
    QAccessibleTextInterface* text = acc->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->characterCount(), 11);
    EXPECT_EQ(text->cursorPosition(), 9);
    EXPECT_EQ(text->text(7, 9), QStringLiteral("日本"));
    text->setSelection(0, 2, 5);
    EXPECT_EQ(ed->SelText(), QStringLiteral("öße"));
    int s = -1, e = -1;
    text->selection(0, &s, &e);
    EXPECT_EQ(s, 2);
    EXPECT_EQ(e, 5);
    EXPECT_EQ(text->selectionCount(), 1);
}

