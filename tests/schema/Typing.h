#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

// Text typed into a field as the user does it: the field's text replaced, then the user's
// own edit and the end of the editing, as leaving the field gives them.
inline void Type(QLineEdit* e, const QString& text)
{
    e->setFocus();
    e->selectAll();
    e->insert(text);
    emit e->textEdited(text);
    emit e->editingFinished();
}

// A key pressed on a widget, then what it posted run and the editors it closed deleted.
inline void PressKey(QWidget* w, int key, const QString& text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
