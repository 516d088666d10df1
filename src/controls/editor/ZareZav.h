#pragma once

#include "ora/OraPtr.h"

#include <QList>
#include <QString>

class EditorLanguage;

// The editor's completion: what the word before the caret may become, from the language's
// keyword groups, the library names and the data dictionary of the host's database.
class ZareZav {
public:
    // One entry of the "DYN" list: the text put in (name and a blank), the name shown and
    // the image that tells its kind.
    struct Entry {
        QString text;
        QString name;
        int image = 0;
        bool operator==(const Entry& o) const { return text == o.text && name == o.name && image == o.image; }
    };
    enum Image { Keyword = 19, Library = 4, Table = 1, View = 20, User = 2, Column = 17 };

    // How long one dictionary look-up may take before it is given up (milliseconds).
    static int LookupLimitMs();
    static void SetLookupLimitMs(int ms);

    // The delimiters before the caret that leave nothing to complete.
    static bool IsDelimiter(QChar c);
    // True when the key is to insert its tab text: caret at 0 or 1, inside a word, after
    // white space or a delimiter, or on a number (wordAtCaret is the control's word there).
    static bool CompletionBlocked(const QString& text, int caret, const QString& wordAtCaret);
    // The candidates for the word before the caret, in the order they are offered.
    static QList<Entry> BuildCompletionList(const QString& text, int caret, const EditorLanguage* language,
                                            const OraDatabasePtr& db);
    // The table an alias (or name) q stands for in the statement around the caret.
    static void ResolveTableAlias(const QString& text, int caret, const QString& q, QString& owner, QString& table);
};
