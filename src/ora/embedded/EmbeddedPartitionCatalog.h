#pragma once

#include "ora/embedded/EmbeddedPartitionDdl.h"
#include "ora/embedded/EmbeddedPartitions.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

struct sqlite3;
struct sqlite3_context;
struct sqlite3_value;

// The demo instance's record of partitioned objects (tvkcat.part_objects, part_key_columns,
// partitions): reading and writing it, routing a row's key to its piece, the tables' engine
// triggers, the pieces' segments and the index statuses the partition operations leave.
class EmbeddedPartitionCatalog {
public:
    using Token = EmbeddedLexer::Token;
    using Attributes = EmbeddedPhysicalClause::Attributes;
    using Piece = EmbeddedPartitionDdl::Piece;
    using Session = EmbeddedPartitions::Session;

    static inline const QChar kSep = QChar(0x1f);

    static QString Bare(const QString& database);

    static void HashFunction(sqlite3_context* c, int argc, sqlite3_value** argv);

    // The engine's value of an Oracle literal or expression, as an SQL literal; "MAXVALUE",
    // "DEFAULT" and "NULL" stay words.
    static QString EngineLiteral(const EmbeddedPartitions::Session& s, const QString& value);

    static QStringList EngineBound(const EmbeddedPartitions::Session& s, const QStringList& values);

    // a < b for two range bounds, MAXVALUE above everything.
    static bool Below(sqlite3* db, const QStringList& a, const QStringList& b);

    static QString ListCondition(const QString& key, const QStringList& values);

    // One level's pieces as the catalog keeps them.
    struct Part {
        QString name;
        int position = 0;
        QStringList bound;
        QString highValue;
        QString status;
    };

    struct Object {
        QString owner, name, type, table, method, subMethod, locality;
        QStringList keys, subKeys; // SQLite's column names
        bool rowMovement = false;
    };

    static std::optional<Object> FindObject(sqlite3* db, const QString& owner, const QString& name, const QString& type);

    static QVector<Part> Parts(sqlite3* db, const Object& o, const QString& parent = QString(), bool subs = false);

    static QStringList Qualified(const QString& prefix, const QStringList& columns);

    static QString Route(sqlite3* db, const Object& o, const QString& prefix);

    static QString SubRoute(sqlite3* db, const Object& o, const QString& prefix);

    struct TableRef {
        QString database, key; // SQLite's
        QStringList columns;
    };

    static TableRef FindTable(const EmbeddedPartitions::Session& s, const QString& owner, const QString& name);

    // The table's engine triggers, made again for the partitions it has now.
    static void Guard(const EmbeddedPartitions::Session& s, const Object& o, const TableRef& t);

    static void Record(sqlite3* db, const Object& o, const QString& partition, const QString& sub, int position, const QString& highValue,
                const QStringList& bound, const Attributes& a, const Attributes& inherited = {});

    static void Forget(sqlite3* db, const Object& o, const QString& name, bool sub);

    // Runs steps as one: all of them or, on a throw, none.
    static void AsOne(sqlite3* db, const std::function<void()>& steps);

    // A name the server makes, taken by no partition of the instance.
    static QString SysName(sqlite3* db, const char* prefix);

    static QStringList Keys(const QStringList& written, const TableRef& t, const QVector<Token>& tokens);

    static void SaveObject(sqlite3* db, const Object& o);

    // A table that is not partitioned keeps its ROW MOVEMENT here; a partitioned one in its object.
    static void KeepRowMovement(sqlite3* db, const QString& owner, const QString& table, bool enabled);

    // Checks the bounds of one level and records its pieces.
    static void RecordLevel(const EmbeddedPartitions::Session& s, const Object& o, const QString& method, int keyCount, const QVector<Piece>& pieces,
                     const QString& parent, const Attributes& inherited, std::function<void(const Piece&, const QString&, const Attributes&)> below);

    static void RecordSubpartitions(const EmbeddedPartitions::Session& s, const Object& o, const Piece& p, const QString& name, int defaultCount,
                             const Attributes& a);

    // The rows of a table that lie in one piece: its own rows' condition.
    static QString InPiece(sqlite3* db, const Object& table, const QString& name, bool sub);

    static qint64 Delete(const EmbeddedPartitions::Session& s, const TableRef& t, const QString& condition);

    static qint64 Count(const EmbeddedPartitions::Session& s, const TableRef& t, const QString& condition);

    static void SetStatus(sqlite3* db, const Object& index, const QString& status, const QString& partition = QString());

    // Rows moved or went without UPDATE GLOBAL INDEXES: the global indexes go unusable.
    static void GlobalIndexesUnusable(const EmbeddedPartitions::Session& s, const QString& owner, const TableRef& t, const QString& table);

    static QVector<Object> LocalIndexes(sqlite3* db, const QString& owner, const QString& table);

    struct Located {
        QString partition; // the partition, or the subpartition's parent
        bool sub = false;
        Part part;
    };

    static Located Locate(sqlite3* db, const Object& o, const QString& name, bool sub);

    static void Renumber(sqlite3* db, const Object& o, const QString& parent);

    static void Shift(sqlite3* db, const Object& o, int from, int by);

    static Attributes AttributesOf(sqlite3* db, const Object& o, const QString& name, bool sub);

    static void RenamePiece(sqlite3* db, const Object& o, const QString& from, const QString& to, bool sub);

    static void Alter(sqlite3* db, const Object& o, const QString& name, bool sub, const Attributes& a);

    // The piece of a local index that stands for a piece of its table: the one in its place (a
    // piece renamed in the table keeps its name in the index).
    static QString Mapped(sqlite3* db, const Object& table, const Object& index, const QString& name, bool sub);

    // A local index's partitions follow the table's: one for each, named after it.
    static void LocalAdded(sqlite3* db, const Object& table, const Object& index, const QString& partition, const QString& status);

    static void SyncLocalPositions(sqlite3* db, const Object& table, const Object& index);

    struct IndexRef {
        QString owner, name, table; // the table as the catalog names it
        QStringList columns;        // SQLite's
    };

    static std::optional<IndexRef> FindIndex(const EmbeddedPartitions::Session& s, const QString& owner, const QString& name);

private:
    // Oracle's linear hashing: the bucket of a hash among n partitions.
    static qint64 Bucket(quint64 h, qint64 n);

    static bool Truth(sqlite3* db, const QString& expression);

    // Whether the key columns (SQL) lie below the bound.
    static QString BelowCondition(const QStringList& keys, const QStringList& bound);

    // Which piece of one level a row's key falls in, as an SQL expression; NULL for none.
    static QString LevelRoute(const QString& method, const QStringList& keys, const QVector<Part>& parts);

    static QString Trigger(const TableRef& t, const char* event);

    static QString SegmentName(const QString& object, const QString& part);

    static QString SegmentType(const Object& o, bool sub);

    static QVector<Object> IndexesOf(sqlite3* db, const QString& owner, const QString& table);

    // The table's plain (not partitioned) indexes, by the names the dictionary gives them.
    static QStringList PlainIndexes(const EmbeddedPartitions::Session& s, const QString& owner, const TableRef& t);
};
