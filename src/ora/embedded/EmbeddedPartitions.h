#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <optional>

struct sqlite3;

// Partitioned tables and indexes of the demo instance. The rows of a partitioned table stay
// in its one SQLite table; which partition (and subpartition) a row belongs to follows from
// its key and the bounds the catalog keeps, so a split, a merge or an added hash partition
// needs no row to move. Inserts that map to no partition and updates that would move a row
// are refused by the table's engine triggers. Each partition is a segment of its own,
// measured from the rows it holds.
class EmbeddedPartitions {
public:
    struct Session {
        sqlite3* db = nullptr;
        QString user;
        QString currentSchema;
        bool dba = false;
        std::function<QString(const QString& owner)> database; // empty: the session lacks the schema
        std::function<QString(const QString& query)> translate;
    };

    static const char* CatalogTables();
    // The engine functions the routing uses; on every connection.
    static void Register(sqlite3* db);

    // A CREATE TABLE with a PARTITION BY clause: the statement without it (every other
    // character where it was) and the clause's text; nullopt for any other statement.
    struct CreateTable {
        QString withoutClause;
        QString owner, name; // as written, unquoted
        QString clause;
    };
    static std::optional<CreateTable> ReadCreateTable(const QString& sql, const QString& schema);
    // Checks the clause against the table just made and records its partitions. Throws the
    // server's error (the caller then drops the table again).
    static void TableMade(const Session& s, const CreateTable& c);
    // Any other CREATE TABLE that ran: its ROW MOVEMENT clause kept.
    static void PlainTableMade(const Session& s, const QString& sql);

    // ALTER TABLE and ALTER INDEX partition clauses, CREATE INDEX ... LOCAL or GLOBAL
    // PARTITION BY; false for any other statement.
    static bool Run(const Session& s, const QString& sql);
    // Whether sql is an ALTER TABLE partition clause, which Run takes.
    static bool Claims(const QString& sql);

    // A query with [SUB]PARTITION (name) after a table: the table read as that piece's rows.
    static QString Extended(const Session& s, const QString& sql);

    // A partitioned table renamed keeps its partitions (from, to: the engine's names).
    static void TableRenamed(const Session& s, const QString& owner, const QString& from, const QString& to);

    // Drops the catalog's rows of objects that are gone.
    static void ForgetGone(const Session& s, const QString& owner);

    // The segments of owner's partitioned objects, measured: one row per partition or
    // subpartition as DBA_SEGMENTS shows it after OWNER (SEGMENT_NAME, PARTITION_NAME,
    // SEGMENT_TYPE, bytes). Also the names of the objects whose own segment is not shown.
    struct Segment {
        QString name, partition, type;
        qint64 bytes = 0;
    };
    static QVector<Segment> Segments(sqlite3* db, const QString& owner, const QString& database, qint64 blockSize,
                                     QStringList& partitioned);
};
