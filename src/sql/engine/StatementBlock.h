#pragma once

#include <QString>

// The statement at the caret: the run of lines around it that blank lines delimit.
class StatementBlock {
public:
    // caret: 0-based offset; start receives the 0-based offset of the block's first character.
    QString GetStatementAtCaret(const QString& text, int caret, int& start);
    int gBlockStart = 0;
    int gBlockEnd = 0;
};
