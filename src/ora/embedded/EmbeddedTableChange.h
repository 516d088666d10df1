#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The changes of a table the server spells otherwise than the engine: ALTER TABLE ... DROP
// COLUMN c, DROP (a, b), SET UNUSED COLUMN c, SET UNUSED (a, b), DROP UNUSED COLUMNS, and
// RENAME t TO t2 (or ALTER TABLE t RENAME TO t2). A column set unused is gone from the table and its dictionary as soon as
// the statement ends, as it is on the server; here it is dropped at once.
class EmbeddedTableChange {
public:
    struct Steps {
        QString table;          // as written, with its owner
        QString renamedTo;      // RENAME: the new name as written
        bool alterTable = false; // written ALTER TABLE ... RENAME TO
        QStringList statements; // the engine's, in order; none for DROP UNUSED COLUMNS
        QStringList dropped;    // the columns dropped, as the dictionary names them
    };
    // nullopt when the statement is none of these.
    static std::optional<Steps> Parse(const QString& sql);
};
