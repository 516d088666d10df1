#pragma once

#include <QString>
#include <QPair>
#include <QStringList>
#include <QVector>

struct sqlite3;

// The storage tables of nested table columns. The instance keeps a nested table's rows in
// its column; the table named by NESTED TABLE ... STORE AS is a table of the schema in the
// dictionary (ALL_TABLES with NESTED 'YES', ALL_OBJECTS, ALL_NESTED_TABLES, its columns in
// ALL_TAB_COLUMNS) that, as on the server, no statement reads or drops on its own.
class EmbeddedNestedTables {
public:
    static const char* CatalogTables();
    // ALL_NESTED_TABLES and its USER_ and DBA_ forms.
    static QStringList Views(const QString& user, bool dba);
    // The storage tables as rows of owner, table name and NESTED ('YES') for ALL_TABLES; the
    // parts of ALL_OBJECTS and ALL_TAB_COLUMNS (in their columns' order) that list them.
    static QString Tables();
    static QString Objects();
    static QString Columns();

    // The STORE AS names of a CREATE TABLE text (column, storage table).
    static QVector<QPair<QString, QString>> Clauses(const QString& sql);
    // ORA-00955 for a STORE AS name the schema holds or the statement names twice.
    static void CheckNames(sqlite3* db, const QString& owner, const QString& table, const QString& sql);
    // After CREATE TABLE: its storage tables; after ALTER TABLE: those of dropped columns go.
    static void Created(sqlite3* db, const QString& database, const QString& owner, const QString& table, const QString& sql);
    static void Altered(sqlite3* db, const QString& database, const QString& owner, const QString& table);
    static void Forget(sqlite3* db, const QString& owner, const QString& table);
    // A storage table named where a table is read or written: ORA-22812.
    static void CheckReference(sqlite3* db, const QString& owner, const QString& name);
    // DROP TABLE of a storage table: ORA-22914.
    static void CheckDrop(sqlite3* db, const QString& currentSchema, const QString& sql);
};
