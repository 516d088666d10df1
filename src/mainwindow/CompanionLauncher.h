#pragma once

#include <QString>
#include <QStringList>

// Starts a companion program on a connection: user, server and, for the import and report
// programs, a code as separate arguments; the password as the first line of its standard
// input, never as an argument. The companion runs on its own: nothing waits for it.
class CompanionLauncher {
public:
    // The arguments for a start. Empty (the companion asks for its own logon) with Open As
    // or without a user: an empty user is no connection to log on with.
    static QStringList Arguments(const QString& user, const QString& server, bool withCode, const QString& code,
                                 bool openAs);
    // The program file of that name beside the running program.
    static QString ProgramPath(const QString& name);
    // Starts the program; with arguments the password line goes to its standard input.
    // False, with the reason as the desktop's shell would give it, when it cannot start.
    static bool Start(const QString& program, const QStringList& arguments, const QString& password,
                      QString* failure);
    // "Error: <program> <arguments> \r\n<reason>": what the user is shown for a failed start.
    static QString FailureText(const QString& program, const QStringList& arguments, const QString& reason);
};
