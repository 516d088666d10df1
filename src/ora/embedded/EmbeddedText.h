#pragma once

#include <QChar>
#include <QRegularExpression>
#include <QStringList>

// Small text tools the demo instance's statement handling shares.
class EmbeddedText {
public:
    // A case-insensitive pattern in which "." also matches line breaks and \w the letters of
    // quoted names in the engine's form (EmbeddedNames); patterns are literals, each compiled
    // once per thread rather than once per statement.
    static const QRegularExpression& Re(const char* pattern);
    // The parts of text between separators outside string literals, quoted names and
    // parentheses, each trimmed; a blank last part is dropped.
    static QStringList SplitTopLevel(const QString& text, QChar separator);
    // Where the parenthesis that closes the one at open stands, outside string literals and
    // quoted names; -1 when none does.
    static int ClosingParenthesis(const QString& text, int open);
};
