#pragma once

#include <Qt>

class QKeyEvent;

// Key codes and modifier masks as the hosts' key rules are written: the desktop's virtual-key
// codes (13 Enter, 65..90 letters, 112.. F1..) and 1 Shift, 2 Ctrl, 4 Alt.
namespace VirtualKeys {
enum Mask { Shift = 1, Ctrl = 2, Alt = 4 };
int FromQtKey(int qtKey);
int ToQtKey(int vk);
int FromModifiers(Qt::KeyboardModifiers mods);
int Code(const QKeyEvent* e);
int Modifiers(const QKeyEvent* e);
int Button(Qt::MouseButtons buttons);
} // namespace VirtualKeys
