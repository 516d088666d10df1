#pragma once

#include <QString>

struct sqlite3;

// Oracle tells a quoted name from an unquoted one by its case ("Emp" and EMP are two
// objects); the engine compares names without regard to ASCII case, the instance's own
// reading of them without regard to any case. So the engine's name of a quoted name holds
// each lower-case letter as a character of the private use area (a as U+E061 ... z as U+E07A,
// those of U+0080 to U+17FF from U+E100 on), which no folding touches; every other character,
// and the ASCII letter case of unquoted names (as they were written, their other letters in
// capitals), stay as they are. What leaves the instance (headings, the dictionary, error
// texts) is Oracle's again.
class EmbeddedNames {
public:
    // The statement with every quoted name in the engine's form; string literals, comments,
    // bind names and passwords (after IDENTIFIED) as written.
    static QString Statement(const QString& sql);
    // The engine's name of an Oracle name, as a dictionary query or a package's argument
    // gives it ('Emp').
    static QString Engine(const QString& oracleName);
    // Oracle's name of a name the engine keeps, whose ASCII case means nothing: in capitals
    // but for the letters quoted in lower case.
    static QString Oracle(const QString& engineName);
    // A text with the engine's letters turned back (an error message, a view's query).
    static QString Decoded(const QString& text);
    static bool HoldsEngineLetters(const QString& text);
    // A regular expression's pattern whose \w and \b take the engine's letters as letters of
    // a word, as they take the ASCII ones.
    static QString Pattern(const QString& pattern);
    // tvk_name(engine name), tvk_text(text) and tvk_engine(Oracle's name) for the dictionary's
    // views and what reads them.
    static void Register(sqlite3* db);
};
