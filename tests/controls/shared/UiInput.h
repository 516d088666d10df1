#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

// Synthetic key and mouse input for the widget tests, delivered straight to a widget.
namespace UiInput {

inline QString TextOf(int key, Qt::KeyboardModifiers mods)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        if (mods & Qt::ControlModifier)
            return QString(QChar(char16_t(key - Qt::Key_A + 1)));
        const QChar c{char16_t(key)};
        return QString(mods & Qt::ShiftModifier ? c : c.toLower());
    }
    switch (key) {
    case Qt::Key_Return: return QStringLiteral("\r");
    case Qt::Key_Escape: return QStringLiteral("\x1b");
    case Qt::Key_Space: return QStringLiteral(" ");
    case Qt::Key_Tab: return QStringLiteral("\t");
    case Qt::Key_Backspace: return QStringLiteral("\b");
    default: return QString();
    }
}

inline void Key(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, mods, TextOf(key, mods));
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, TextOf(key, mods));
    QApplication::sendEvent(w, &release);
}

// Typed text, one character per key press, with no key code of its own.
inline void Type(QWidget* w, const QString& text)
{
    for (QChar ch : text) {
        const int key = ch.isLetter() && ch.unicode() < 128 ? ch.toUpper().unicode() : 0;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
    }
}

inline void Mouse(QWidget* w, QEvent::Type type, const QPoint& pos, Qt::MouseButton button,
                  Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

inline void Click(QWidget* w, const QPoint& pos)
{
    Mouse(w, QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
    Mouse(w, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
}

inline void ShowAndWait(QWidget* w)
{
    w->show();
    w->activateWindow();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

} // namespace UiInput
