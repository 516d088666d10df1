#include "platform/VirtualKeys.h"

#include <gtest/gtest.h>

#include <QKeyEvent>

// Every grid, text box and the editor hand these codes to their hosts, which compare them
// with the desktop's numbers.
TEST(VirtualKeys, KeyEventsGiveTheDesktopsCodes)
{
    struct Case {
        int qt;
        Qt::KeyboardModifiers mods;
        int code;
        int shift;
    } cases[] = {
        {Qt::Key_Return, Qt::NoModifier, 13, 0},
        {Qt::Key_Enter, Qt::KeypadModifier, 13, 0},
        {Qt::Key_Backtab, Qt::ShiftModifier, 9, 1},
        {Qt::Key_C, Qt::ControlModifier, 67, 2},
        {Qt::Key_7, Qt::AltModifier, 55, 4},
        {Qt::Key_F12, Qt::ShiftModifier | Qt::ControlModifier, 123, 3},
        {Qt::Key_Delete, Qt::NoModifier, 46, 0},
        {Qt::Key_Semicolon, Qt::NoModifier, 186, 0},
        {Qt::Key_Launch0, Qt::NoModifier, 0, 0},
    };
    for (const Case& c : cases) {
        const QKeyEvent e(QEvent::KeyPress, c.qt, c.mods);
        EXPECT_EQ(VirtualKeys::Code(&e), c.code) << c.qt;
        EXPECT_EQ(VirtualKeys::Modifiers(&e), c.shift) << c.qt;
    }
    for (int vk : {8, 9, 13, 27, 33, 40, 46, 65, 90, 48, 112, 135, 186, 222})
        EXPECT_EQ(VirtualKeys::FromQtKey(VirtualKeys::ToQtKey(vk)), vk) << vk;
    EXPECT_EQ(VirtualKeys::Button(Qt::LeftButton | Qt::MiddleButton), 5);
}
