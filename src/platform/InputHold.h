#pragma once

#include <QWidget>

#include <functional>

// While one lives, what the user does to a widget and its children (clicks, keys, the wheel,
// context menus, the shortcuts of their actions) is held instead of delivered, and handed to
// them in the order it came once the last hold of that widget ends. Code that waits for a
// statement of the widget in a nested event loop is so never re-entered by the user, and
// nothing the user asked for meanwhile is lost; painting, timers and the other windows go on.
class InputHold {
public:
    explicit InputHold(QWidget* scope);
    ~InputHold();
    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;

    // A hold covers the widget (or one of its parents in the same window).
    static bool IsHeld(const QWidget* widget);
    // Runs f now when the widget is not held, otherwise right after the held input of its
    // hold: for a request that reaches the widget from outside it (another window's menu).
    static void AfterHold(QWidget* widget, std::function<void()> f);

private:
    const QWidget* m_key = nullptr;
};
