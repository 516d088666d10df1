#pragma once

#include <QStringList>

// The SQL*Plus command words a script piece may start with, upper case, in the order the
// splitter tries them. The main window fills the program's list at start-up; until it has,
// the splitter loads this default.
class SqlPlusCommands {
public:
    static QStringList DefaultWords();
    // Fills gSqlPlusCmds with the default words when nobody has filled it yet.
    static void EnsureLoaded();
};
