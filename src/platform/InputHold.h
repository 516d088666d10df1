#pragma once

class QWidget;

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

private:
    const QWidget* m_key = nullptr;
};
