#pragma once

#include <QString>
#include <QStringList>

// What a statement means, as far as layout may not change it: its tokens other than blank
// runs, in order. Literals and quoted names are whole, across line ends, with doubled quotes
// inside them, and so are q-quoted literals; comments and the rest are cut as the editor's
// lexer cuts them. Kept apart from the formatter's own cut, so that one checks the other.
class SqlTokenSequence {
public:
    static QStringList Of(const QString& text);
};
