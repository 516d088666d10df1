#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include "ora/embedded/EmbeddedLexer.h"

#include <functional>

struct sqlite3;

// DEFAULT ON NULL columns: an INSERT of NULL takes the default, an UPDATE to NULL is refused
// (ORA-01407), and the column is NOT NULL. The engine keeps the column as NOT NULL ON CONFLICT
// REPLACE, which puts the default in place of a NULL written.
class EmbeddedDefaultOnNull {
public:
    // CREATE TABLE with each DEFAULT ON NULL as the engine's clause.
    static QString CreateTable(const QString& ddl);
    // The columns of a stored CREATE TABLE text that take their default for a NULL.
    static QStringList Columns(const QString& tableSql);
    // After CREATE TABLE: the triggers that refuse an UPDATE to NULL. database: the engine's
    // name of an owner's schema.
    static void TableMade(sqlite3* db, const std::function<QString(const QString& owner)>& database, const QString& currentSchema,
                          const QString& ddl);
    // ALTER TABLE with a DEFAULT ON NULL: ORA-03001, which the demo does not run.
    static void RefuseInAlter(const QVector<EmbeddedLexer::Token>& t);
    // tvk_on_null(table sql, column): 1 for such a column.
    static void Register(sqlite3* db);
};
