#pragma once

#include <QStringList>

// The SQL*Plus command words of the worksheet, in the order it tries them: full words with
// their abbreviations right after them.
class SqlPlusCommandWords {
public:
    // The 82 words, index 0 to 81.
    static const QStringList& Words();
    // The 26 words that a script run handles or sends on itself, so they stay out of the
    // list of names it passes over.
    static const QStringList& HandledByScriptRun();
    // Fills gSqlPlusCmds, gSqlPlusCmdNames and gSqlPlusCmdMax.
    static void Fill();
};
