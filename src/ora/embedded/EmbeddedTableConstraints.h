#pragma once

#include <QString>
#include <QStringList>

#include <functional>

struct sqlite3;

// ALTER TABLE ... ADD [CONSTRAINT name] CHECK (condition) as the server runs it: the rows the
// table holds are checked first, then the condition is kept with the table's others.
class EmbeddedTableConstraints {
public:
    // Oracle's query as the engine's SQL; raises OraError.
    using Translate = std::function<QString(const QString& oracleQuery)>;
    // CHECK conditions of a CREATE TABLE statement as the instance keeps them.
    using Conditions = std::function<QString(const QString& createTable)>;

    // Done, true; false for another statement. ownSchema: the user's, whose tables are the
    // engine's main ones. Raises ORA-02293 when a row breaks the condition, nothing changed;
    // without validate the rows there stay unchecked (ENABLE NOVALIDATE).
    static bool AddCheck(sqlite3* db, const QString& ddl, const QString& ownSchema, const Translate& translate,
                         const Conditions& conditions, bool validate = true);
    // ALTER TABLE ... DROP CONSTRAINT name of a CHECK: done, true; false for another
    // statement. Raises ORA-02443 when the table has no constraint of that name. The made-up
    // names of the CHECKs after it stay as they were.
    static bool DropCheck(sqlite3* db, const QString& ddl, const QString& ownSchema);
    // Puts the table's new text in the engine's schema (the rows stay as they are).
    static void StoreTableText(sqlite3* db, const QString& database, const QString& table, const QString& text);
    // Runs UPDATEs of database's sqlite_master as one change of its schema, which every
    // connection reads again.
    static void EditSchema(sqlite3* db, const QString& database, const QStringList& updates);
};
