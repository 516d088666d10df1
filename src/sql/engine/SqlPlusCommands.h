#pragma once

#include <QStringList>

// The SQL*Plus command words a script piece may start with, upper case, in the order the
// splitter tries them. The main window may replace the list at start-up.
class SqlPlusCommands {
public:
    static const QStringList& Words();
    static void SetWords(const QStringList& words);
    static QStringList DefaultWords();
};
