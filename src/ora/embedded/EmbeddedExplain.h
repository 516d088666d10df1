#pragma once

#include <QMap>
#include <QSet>
#include <QString>
#include <QVector>

class EmbeddedConnection;

// EXPLAIN PLAN on the demo instance: SQLite's query plan of the statement, turned into
// Oracle's plan lines (an access path per table, joins as nested loops, sorts, views,
// filters and set operations) and written into PLAN_TABLE under the statement id.
class EmbeddedExplain {
public:
    // One line of SQLite's EXPLAIN QUERY PLAN.
    struct EqpRow {
        int id = 0;
        int parent = 0;
        QString detail;
    };
    struct TableRef {
        QString owner;
        QString table;
    };
    // One Oracle plan line.
    struct Line {
        int id = 0;
        int parentId = -1; // -1: NULL (the root)
        int depth = 0;
        int position = 1;
        QString operation, options, objectOwner, objectName, objectType, optimizer;
    };
    struct Catalog {
        // upper-case name or alias as the statement writes it -> table
        QMap<QString, TableRef> names;
        // "OWNER.INDEX" of the unique indexes
        QSet<QString> uniqueIndexes;
        // "OWNER.INDEX" as SQLite names a key's index (upper case) -> as the dictionary names it;
        // "OWNER.TABLE" -> the name of a table's rowid key
        QMap<QString, QString> indexNames;
        QMap<QString, QString> rowidKeys;
    };

    // The session's own plan table, as Oracle's global temporary PLAN_TABLE.
    static QString CreatePlanTableStatement();
    // Answers "EXPLAIN PLAN [SET STATEMENT_ID = '...'] [INTO table] FOR statement".
    static void Run(EmbeddedConnection& conn, const QString& sql);

    // The plan lines for SQLite's plan of a statement whose first word is given.
    static QVector<Line> Convert(const QVector<EqpRow>& rows, const QString& statementWord,
                                 const TableRef& target, const Catalog& catalog);
    // Table names and aliases of the statement, for the tables the schemas hold
    // (owner -> upper-case table names; ownSchema first when a name is not qualified).
    static QMap<QString, TableRef> Aliases(const QString& statement, const QMap<QString, QSet<QString>>& tables,
                                           const QString& ownSchema);
};
