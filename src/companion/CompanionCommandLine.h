#pragma once

#include <QString>
#include <QStringList>

#include <cstdio>

// What a companion was started with: one argument per token (user, server, an optional
// code), each taken whole, and the password as one line of standard input. The password
// never comes from the arguments or the environment and is never written anywhere.
class CompanionCommandLine {
public:
    // Takes the arguments (without the program's own name); with a connection on them the
    // password line is read from in.
    static CompanionCommandLine Read(const QStringList& arguments, FILE* in = stdin);

    // The tokens as given; the monitor reads its "DEBUG" here.
    const QStringList& Tokens() const { return m_tokens; }
    // Any argument but "DEBUG" alone brings a connection; none means the logon window.
    bool HasConnection() const;
    QString User() const { return m_tokens.value(0); }
    QString Server() const { return m_tokens.value(1); }
    // Empty when there is none or it is empty.
    QString Code() const { return m_tokens.value(2); }
    const QString& Password() const { return m_password; }

    // One line as UTF-8 with its CR LF or LF dropped; a terminal does not echo it.
    static QString ReadPasswordLine(FILE* in);

private:
    QStringList m_tokens;
    QString m_password;
};
