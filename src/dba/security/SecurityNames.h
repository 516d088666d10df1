#pragma once

#include <QString>
#include <QStringList>

// How the user and role manager writes names and passwords into its statements: between
// double quotes, case kept. Oracle takes no double quote inside a quoted name or password, so
// one typed there is refused before anything is composed.
class SecurityNames {
public:
    static QString Quoted(const QString& text);
    // A name inside a PL/SQL string literal: its single quotes doubled.
    static QString InLiteral(const QString& text);
    // Why the texts cannot be written, or "" when they can.
    static QString Refusal(const QStringList& names, const QStringList& passwords = {});
};
