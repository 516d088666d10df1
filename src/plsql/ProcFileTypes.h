#pragma once

#include <QString>

// File names of the procedure window: the extension of each kind of stored code, the
// pattern the file dialogs preselect their filter by, and a tab's caption from a path.
class ProcFileTypes {
public:
    // ".fun", ".pro", ".pks", ".pkb", ".tgr", ".tys", ".tyb"; ".sql" for anything else.
    static QString GetFileExtension(const QString& objectType);
    // "*." and the last three characters in lower case ("*." for an empty name).
    static QString DialogPattern(const QString& fileName);
    // The part after the last separator ("\" or "/"), the whole name without one.
    static QString FileNameOf(const QString& path);
};
