#pragma once

#include <QString>

// The folder that holds every file the programs read or write: $TRELVIC_HOME, default
// ~/.local/share/trelvic. On first use it is seeded with the read-only data the install
// ships (help pages, wait-event classes, editor word lists, the default tnsnames.ora).
class ProgramFolder {
public:
    // Absolute path, without a trailing separator. Created when missing.
    static QString Path();
    // Joins a path written with "\" or "/" below the program folder.
    static QString File(const QString& relative);
    // The shipped data folder (share/trelvic of the install or of the source tree).
    static QString ShareDir();
    // Copies shipped files that the program folder does not have yet; never overwrites.
    static void Seed();
    // The folder for temporary files, emptied by ClearTemp (at exit).
    static QString TempDir();
    static void ClearTemp();
    // Forget cached paths so the environment is read again (tests set it per case).
    static void Reset();

    // Joins parts written with either separator; a trailing blank of the last part is
    // dropped, as the desktop this format comes from drops it from file names.
    static QString JoinPath(const QString& base, const QString& relative);
};
