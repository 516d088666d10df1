#pragma once

#include <QString>

#include <functional>

struct sqlite3;

// Column DEFAULTs as the server keeps them: an expression evaluated for each row written
// (SYSDATE, USER, arithmetic with Oracle's meaning), set by CREATE TABLE, ALTER TABLE ... ADD
// and ALTER TABLE ... MODIFY (column DEFAULT ...). A literal stays as written; any other
// expression is held as the engine's SQL in parentheses. Raises OraError.
class EmbeddedColumnDefaults {
public:
    // An Oracle expression as the engine's SQL; raises OraError (ORA-00984 for a column).
    using Translate = std::function<QString(const QString& oracleExpression)>;
    // Runs one statement of Oracle's dialect on the engine.
    using Run = std::function<void(const QString& sql)>;

    // CREATE TABLE with each DEFAULT that is more than a literal as the engine's expression.
    static QString CreateTable(const QString& ddl, const Translate& translate);
    // ALTER TABLE [owner.]table ADD (column ...[, ...]) or ADD column ..., and MODIFY (column
    // DEFAULT ...[, ...]): done, true; false for the other forms (constraints, a MODIFY without
    // DEFAULT). ownSchema: the user's, whose tables are the engine's main ones. Rows already in
    // the table take an added column's default, as on the server.
    static bool Alter(sqlite3* db, const QString& ddl, const QString& ownSchema, const Translate& translate, const Run& run);
};
