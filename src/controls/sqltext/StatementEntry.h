#pragma once

#include <QString>

// One statement of a worksheet text as the statement list shows it.
struct StatementEntry {
    QString preview; // its tokens on one line
    QString comment; // the comments written above it, on one line
    QString icon;    // "SELECT", "INSERT", "UPDATE", "DELETE", "ALTER" or "NONE"
    qint32 start = 0; // 1-based position where it starts (its first comment, if any)
    qint32 end = 0;   // 1-based end of the empty lines that close it, or of the text
};
