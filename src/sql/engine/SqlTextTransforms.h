#pragma once

#include <QString>

// Rewrites of one statement that leave quoted literals, quoted names and comments alone:
// case change of everything outside them, and merging onto one line.
class SqlTextTransforms {
public:
    // Same length, line breaks where they were.
    static QString ChangeCase(const QString& block, bool lower);
    // Line breaks become blanks everywhere; outside literals and comments runs of blanks
    // become one. Ends with CR LF.
    static QString MergeToLine(const QString& block);
};
