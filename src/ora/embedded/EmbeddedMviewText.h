#pragma once

#include "ora/embedded/EmbeddedLexer.h"

#include <QString>
#include <QStringList>
#include <QVector>

struct sqlite3;

// What the statements of materialized views and their logs share: names as written, a
// quoted owner.name, a piece of the statement's text and the master's key.
class EmbeddedMviewText {
public:
    using Token = EmbeddedLexer::Token;
    // A name token as the dictionary holds it: quoted as written, else upper-cased.
    static QString NameOf(const Token& t);
    static QString Quoted(const QString& owner, const QString& name);
    // The statement's text from token from up to token to (either may be past the end).
    static QString Between(const QString& sql, const QVector<Token>& t, int from, int to);
    // The table's primary key columns, in key order; empty without one.
    static QStringList PrimaryKey(sqlite3* db, const QString& owner, const QString& table);
};
