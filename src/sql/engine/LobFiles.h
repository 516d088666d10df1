#pragma once

#include <QString>

class OraLob;

// LOB values of bind variables written to files for the user.
class LobFiles {
public:
    // Copies the LOB into the program's "lobtemp" folder as MMDDhhmmss.extension and lets
    // the user pick the program to open it with (openWith 1) or opens it with the desktop's
    // program for the extension. Null and empty LOBs are refused with a message.
    static void OpenLobValue(const OraLob* lob, const QString& extension, int openWith);
    // Asks for a file and copies the LOB into it.
    static void SaveLobToFile(const OraLob* lob);
    // The file name OpenLobValue writes, for the time given.
    static QString TempFileName(const QString& extension, const class QDateTime& at);
};
