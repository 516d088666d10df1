#include "controls/shared/ucText.h"

#include <QLineEdit>

#include "UiInput.h"

#include <gtest/gtest.h>

namespace {
struct Keys {
    QList<QPair<int, int>> down;
    QList<int> press;
};
void Record(ucText& t, Keys& k)
{
    QObject::connect(&t, &ucText::KeyDown, &t, [&k](int& code, int& shift) { k.down.append({code, shift}); },
                     Qt::DirectConnection);
    QObject::connect(&t, &ucText::KeyPress, &t, [&k](int& a) { k.press.append(a); }, Qt::DirectConnection);
}
} // namespace

TEST(ucText, EnterAndTabAreReportedWithoutShiftAndNeverTyped)
{
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int code;
    } cases[] = {{Qt::Key_Return, Qt::NoModifier, 13},
                 {Qt::Key_Tab, Qt::NoModifier, 9},
                 {Qt::Key_Backtab, Qt::ShiftModifier, 9},
                 {Qt::Key_Return, Qt::ControlModifier, 13}};
    for (const auto& c : cases) {
        ucText t;
        t.setText(QStringLiteral("one"));
        Keys k;
        Record(t, k);
        UiInput::Key(t.hwnd(), c.key, c.mods);
        ASSERT_EQ(k.down.size(), 1);
        EXPECT_EQ(k.down[0].first, c.code);
        EXPECT_EQ(k.down[0].second, 0);
        EXPECT_TRUE(k.press.isEmpty());
        EXPECT_EQ(t.Text(), QStringLiteral("one"));
    }
}

TEST(ucText, CharactersReachTheHostAndMayBeRefused)
{
    ucText t;
    Keys k;
    Record(t, k);
    QObject::connect(&t, &ucText::KeyPress, &t, [](int& a) { if (a == 'x') a = 0; }, Qt::DirectConnection);
    UiInput::Type(t.hwnd(), QStringLiteral("axb"));
    EXPECT_EQ(t.Text(), QStringLiteral("ab"));
    EXPECT_EQ(k.press, (QList<int>{'a', 'x', 'b'}));
    UiInput::Key(t.hwnd(), Qt::Key_A, Qt::ShiftModifier);
    EXPECT_EQ(k.down.last(), qMakePair(int('A'), 1));
}

TEST(ucText, SelectionReportsItsLeftEnd)
{
    ucText t;
    t.setText(QStringLiteral("0123456789"));
    auto* edit = static_cast<QLineEdit*>(t.hwnd());
    edit->setSelection(8, -5);
    EXPECT_EQ(t.SelStart(), 3);
    EXPECT_EQ(t.SelLength(), 5);
    t.setSelStart(2);
    t.setSelLength(4);
    EXPECT_EQ(t.SelText(), QStringLiteral("2345"));
    t.setSelText(QStringLiteral("ab"));
    EXPECT_EQ(t.Text(), QStringLiteral("01ab6789"));
}

TEST(ucText, ShowsNoMenuOfItsOwn)
{
    ucText t;
    EXPECT_EQ(t.hwnd()->contextMenuPolicy(), Qt::NoContextMenu);
}
