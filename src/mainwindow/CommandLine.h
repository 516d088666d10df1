#pragma once

#include <QString>

// The program's command line: "DEBUG", or user, server, window kind and an optional
// "DEBUG" separated by "/". No password is ever taken from it.
class CommandLine {
public:
    QString user;   // field 1
    QString server; // field 2
    QString type;   // field 3, a window-kind code
    bool debug = false;

    // Fields are not trimmed and empty fields count; fields after the fourth are ignored.
    // Debug mode follows the one rule of the start-up routine (letter case ignored), and a
    // lone "DEBUG" in any case is never a user name.
    static CommandLine Parse(const QString& text);

    // An automatic logon needs a user.
    bool AutoLogon() const { return !user.isEmpty(); }
};
