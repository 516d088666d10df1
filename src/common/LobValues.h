#pragma once

#include <QString>

class OraLob;
class QDateTime;

// Opening a LOB value in another program and saving it to a file, for the grids that show
// database values. An opened value is copied into a file of its own in the LOB temporary
// folder (emptied when the main window closes), named by the time and the value's name.
class LobValues {
public:
    // Mode 1 lets the user choose the program; any other mode opens the value with the
    // desktop's program when its type is one that only shows a document, and otherwise asks
    // whether to save it to a file or choose the program. Null and empty values are refused.
    static void OpenLobValue(const OraLob* lob, const QString& name, int mode);
    static void SaveLobToFile(const OraLob* lob);
    // A file name to save to, after "Overwrite ... ?" for an existing file; empty when cancelled.
    static QString AskSaveFileName();
    // An existing file to read; empty when cancelled or missing ("File ... not exists !").
    static QString AskOpenFileName();

    // Whether the file lies directly in the folder.
    static bool InsideFolder(const QString& file, const QString& folder);
    // The letters, digits and "_" of a value's name: a name from the database never picks the
    // opening program through a dangerous type, nor a path.
    static QString SafeExtension(const QString& name);
    // Whether the desktop may open a file of this extension directly (case ignored).
    static bool OpensDirectly(const QString& extension);
    // Creates a new empty file in the folder, MMDDhhmmss and the safe extension, with "v2",
    // "v3" ... after the time when that name is taken, and returns its path; empty when
    // none could be created.
    static QString CreateTempFile(const QString& folder, const QString& name, const QDateTime& at);
    // The LOB temporary folder.
    static QString TempFolder();
};
