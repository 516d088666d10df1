#pragma once

#include <QString>

// The user, password and server of a CONNECT or CONN statement written
// user/password@server. The user and server are upper-cased as the logon window does; the
// password keeps its case, since servers compare it exactly.
class ConnectText {
public:
    struct Parts {
        QString user, password, server;
    };
    // False for any other first word, a second word without "/" or with nothing on either
    // side of it.
    static bool Parse(const QString& statement, Parts& out);
    static QString FailedText() { return QStringLiteral("Connection Failed!"); }
};
