#pragma once

#include <QString>
#include <QStringList>

// CREATE TABLE's constraints as the demo instance makes them: the engine's text keeps those it
// can hold as written, and the others go through ALTER TABLE ... ADD once the table is made
// (each foreign key, and each constraint written with a state: ENABLE, DISABLE, VALIDATE,
// NOVALIDATE, RELY, NORELY, DEFERRABLE, INITIALLY), with the errors and states of that path.
class EmbeddedCreateTableConstraints {
public:
    struct Created {
        QString sql;       // the statement as the engine takes it
        QStringList later; // ALTER TABLE statements to run through EmbeddedTableKeys::Alter in their order
        QString owner;     // as written; empty for the user's own schema
        QStringList names; // of the constraints the text keeps, as the dictionary holds them
    };
    // schema: the one a table named without one is made in. A NOT NULL keeps the states it
    // has anyway; another one is refused (ORA-03001).
    static Created Split(const QString& sql, const QString& schema);
};
