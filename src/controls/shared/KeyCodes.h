#pragma once

#include <Qt>

// Hosts compare key codes and shift states in the numbering the windows use (Enter 13,
// Escape 27, Up 38, "C" 67; shift 1, Ctrl 2, Alt 4), whatever the toolkit reports.
namespace Vk {
enum Code {
    Back = 8, Tab = 9, Return = 13, Shift = 16, Control = 17, Menu = 18, Escape = 27, Space = 32,
    PageUp = 33, PageDown = 34, End = 35, Home = 36, Left = 37, Up = 38, Right = 39, Down = 40,
    Insert = 45, Delete = 46, F1 = 112
};
enum ShiftState { ShiftMask = 1, CtrlMask = 2, AltMask = 4 };

// 0 when the key has no code of its own.
int FromQtKey(int qtKey);
int FromModifiers(Qt::KeyboardModifiers modifiers);
} // namespace Vk
