#pragma once

#include <QString>

// Rules of in-cell editing in the editable grid, apart from the widget.
namespace EditGridRules {

struct EditorStart {
    QString text;
    int selStart = 0;
    int selLength = 0;
};

// What the in-cell editor holds when a key with character code k opens it over a cell
// holding cellText: control keys, the space bar and a double click (0 to 32) give the
// whole text selected; a printable character gives just that character with the caret
// after it; anything else gives an empty editor.
EditorStart StartText(int k, const QString& cellText);

// The character the editor takes for a typed code: Backspace and every printable
// character pass; other control characters become 0 (refused).
int FilterKeyAscii(int keyAscii);

// The text an aggregate builder item leaves in column 2; an unknown key leaves it as is.
QString WrapInAggregate(const QString& key, const QString& text);

} // namespace EditGridRules
