#pragma once

#include <QString>
#include <QStringList>

// The SQL*Plus command words that the main window fills at start-up and the worksheet
// reads. gSqlPlusCmds holds every word a statement may start with; gSqlPlusCmdNames holds
// the same word at the same index, or empty text for the words a script run handles or
// sends on itself. Readers run from index 0 to gSqlPlusCmdMax.
constexpr int kSqlPlusCmdSlots = 201;

extern QString gSqlPlusCmds[kSqlPlusCmdSlots];
extern QString gSqlPlusCmdNames[kSqlPlusCmdSlots];
extern int gSqlPlusCmdMax;

// The 82 command words in the order they are tried, full words with their abbreviations
// right after them; the 26 that a script run handles or sends on itself; and the fill of
// gSqlPlusCmds, gSqlPlusCmdNames and gSqlPlusCmdMax from them.
const QStringList& SqlPlusCommandWordList();
const QStringList& SqlPlusScriptHandledWords();
void FillSqlPlusCmds();

// Whether the text at pos (0-based, blanks of code 32 or below skipped first) starts a
// SQL*Plus command, which runs to the end of its line. SET ROLE, SET TRANSACTION and
// SET CONSTRAINT(S) are SQL and end at their terminator.
bool StartsSqlPlusCommand(const QString& text, int pos = 0);
// Whether a script run passes the statement over: its first word is a listed name, or
// begins with "--".
bool IsPassedOverSqlPlusCommand(const QString& statement);
