#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct sqlite3;

// Identity columns: GENERATED ALWAYS | BY DEFAULT [ON NULL] AS IDENTITY [(options)] in CREATE
// TABLE and ALTER TABLE ... ADD. Each takes its values from a sequence of its table's owner
// named ISEQ$$_n, which the column's default draws from in the engine (an explicit NULL takes
// the default too where ON NULL says so); ALWAYS refuses a value given to it (ORA-32795) or
// set by UPDATE (ORA-32796). The catalogue keeps which column draws from which sequence, for
// USER_TAB_IDENTITY_COLS, and the sequence goes with its table or column.
class EmbeddedIdentityColumns {
public:
    // A CREATE TABLE's identity column, its sequence named and the statement written with the
    // engine's default in place of the clause.
    struct Plan {
        QString owner, table, column;
        bool always = true, onNull = false;
        QString sequence;
        QString options; // the sequence's, upper-cased
        QString sql;
    };

    static const char* CatalogTables();
    static QStringList Views(const QString& user, bool dba);
    // nullopt for a statement without an identity column. Raises ORA-30669, ORA-30675 and the
    // sequence options' errors.
    static std::optional<Plan> ForCreate(sqlite3* db, const QString& schema, const QString& sql);
    // After the table is made: its sequence, its catalogue row, and the triggers of ALWAYS
    // and ON NULL. database: the engine's name of the owner's schema.
    static void Made(sqlite3* db, const QString& database, const Plan& plan, qint64 taken = 0);
    // ALTER TABLE ... ADD of an identity column: the rows there take the sequence's first
    // values in their order (a MODIFY of one is refused). run: a statement of Oracle's dialect
    // on the engine. Done, true; false for another statement.
    static bool AlterAdd(sqlite3* db, const QString& user, bool dba, const QString& sql, const std::function<void(const QString&)>& run);
    // Whether the owner's sequence is an identity column's (ORA-32794 for DROP SEQUENCE).
    static bool OwnsSequence(sqlite3* db, const QString& owner, const QString& sequence);
    static void TableDropped(sqlite3* db, const QString& owner, const QString& table);
    static void TableRenamed(sqlite3* db, const QString& owner, const QString& from, const QString& to);
    // Before the column is dropped: its triggers, sequence and catalogue row go.
    static void ColumnDropping(sqlite3* db, const QString& database, const QString& owner, const QString& table, const QString& column);
};
