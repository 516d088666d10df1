#pragma once

#include "ora/OraPtr.h"

#include <QString>

// The window's server-output (DBMS_OUTPUT) switch. It reads on only after the server took
// the enable call, and sizes reach the call only as a checked whole number.
class ServerOutputSwitch {
public:
    // The server's limits for an explicit buffer size.
    static constexpr qint64 MinBuffer = 2000;
    static constexpr qint64 MaxBuffer = 1000000;

    bool isDBMSOutputOn = false;
    QString OutputBuffer = QStringLiteral("1000000");

    // Digits only (blanks around allowed), within the limits.
    static bool ValidBufferSize(const QString& text);
    static QString InvalidSizeText() { return QStringLiteral("Invalid buffer size !"); }

    // Switches output on (with pBuffer, or the remembered size when it is empty) or off.
    // Returns empty text, or the reason the output is not on.
    QString SetOutput(const OraDatabasePtr& db, bool pFlag, const QString& pBuffer);
};
