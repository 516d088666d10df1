#pragma once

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
