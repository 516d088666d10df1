#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

struct sqlite3;

// CREATE INDEX and ALTER INDEX on the demo instance, and the index's DDL as DBMS_METADATA
// writes it. An index is a SQLite index of its table's schema file; what SQLite does not
// keep (BITMAP, REVERSE, the physical attributes, the expressions as the server writes
// them) is the catalog's. Statements the instance does not run are refused with ORA-03001,
// the others get the server's own errors.
class EmbeddedIndexDdl {
public:
    // What the statements need of the session that runs them.
    struct Session {
        sqlite3* db = nullptr;
        QString user;          // the logon
        QString currentSchema; // where names without an owner resolve
        bool dba = false;
        // The database a schema is attached under; empty for a schema the session lacks.
        std::function<QString(const QString& owner)> database;
        // A query of Oracle SQL as the engine runs it.
        std::function<QString(const QString& query)> translate;
    };

    // The catalog's table of index expressions, made with the instance.
    static const char* CatalogTables();

    // Runs sql when it is a CREATE [UNIQUE|BITMAP] INDEX or an ALTER INDEX; false for any
    // other statement. Throws the server's error.
    static bool Run(const Session& s, const QString& sql);

    // DBMS_METADATA.GET_DDL('INDEX', name, owner) under the session's transform parameters
    // (missing ones at their defaults); empty when the session sees no such index.
    static QString Ddl(sqlite3* db, const QString& owner, const QString& name, const QHash<QString, bool>& transforms);

    // An expression as the dictionary keeps it: names of the table's columns quoted, other
    // words in capitals, blanks only between words.
    static QString ExpressionText(const QString& expression, const QStringList& columns);
};
