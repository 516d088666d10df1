#pragma once

#include <Qt>

class QKeyEvent;

// Key codes and modifier masks as the hosts' key rules are written: the desktop's virtual-key
// codes (13 Enter, 65..90 letters, 112.. F1..) and 1 Shift, 2 Ctrl, 4 Alt.
namespace VirtualKeys {
enum Key {
    Back = 8, Tab = 9, Return = 13, ShiftKey = 16, ControlKey = 17, Menu = 18, Escape = 27, Space = 32,
    PageUp = 33, PageDown = 34, End = 35, Home = 36, Left = 37, Up = 38, Right = 39, Down = 40,
    Insert = 45, Delete = 46, F1 = 112
};
enum Mask { Shift = 1, Ctrl = 2, Alt = 4 };
// 0 when the key has no code of its own.
int FromQtKey(int qtKey);
int ToQtKey(int vk);
int FromModifiers(Qt::KeyboardModifiers mods);
int Code(const QKeyEvent* e);
int Modifiers(const QKeyEvent* e);
int Button(Qt::MouseButtons buttons);
} // namespace VirtualKeys
