#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

class EmbeddedConnection;
struct sqlite3;

// The optimizer statistics of the demo instance's tables, their columns and indexes.
// Gathered figures are kept in the catalogue (tvkcat.tab_stats, col_stats and ind_stats,
// the rows DBMS_STATS writes) and shown by ALL_TABLES, ALL_TAB_COLUMNS and ALL_INDEXES;
// a table never gathered is measured from its rows when the plan estimate asks, as the
// server samples a table without statistics.
class EmbeddedTableStatistics {
public:
    static const char* CatalogTables();

    struct Column {
        QString name, type;
        qint64 distinct = 0, nulls = 0;
        int avgLen = 0; // bytes, with the length byte, as AVG_COL_LEN
        // The lowest and highest value of a NUMBER (as a number) or DATE (days since 1970).
        std::optional<double> low, high;
    };
    struct Index {
        QString name;
        QStringList columns;
        bool unique = false;
        bool gathered = false;
        int blevel = 0;
        qint64 leafBlocks = 1, distinctKeys = 0, clusteringFactor = 0, rows = 0;
    };
    struct Table {
        QString owner, name;
        bool gathered = false;
        qint64 rows = 0, blocks = 1;
        int avgRowLen = 0;
        QVector<Column> columns;
        QVector<Index> indexes;
        const Column* Find(const QString& column) const;
        const Index* FindIndex(const QString& index) const;
    };

    // DBMS_STATS.GATHER_TABLE_STATS (names as Oracle spells them; the others take the engine's):
    // the table's, its columns' and its indexes' figures,
    // computed from every row and kept with the time they were taken.
    static void GatherTable(EmbeddedConnection& conn, const QString& owner, const QString& table);
    // DBMS_STATS.GATHER_INDEX_STATS: one index's figures.
    static void GatherIndex(EmbeddedConnection& conn, const QString& owner, const QString& index);
    // DBMS_STATS.DELETE_TABLE_STATS: the table is unanalyzed again, its indexes too.
    static void DeleteTable(sqlite3* db, const QString& owner, const QString& table);
    // A dropped table's figures go with it, and a dropped index's.
    static void Forget(sqlite3* db, const QString& owner, const QString& table);
    static void ForgetIndex(sqlite3* db, const QString& owner, const QString& index);

    // What the estimate reads: the gathered figures, else the table measured now (past
    // kSample rows from a sample, scaled to the whole). nullopt when no such table.
    static std::optional<Table> Read(EmbeddedConnection& conn, const QString& owner, const QString& table);

    static constexpr qint64 kSample = 100000;
    // Room for rows in a block of 8K with PCTFREE 10, and in an index leaf block.
    static constexpr int kBlockBytes = 7372;
};
