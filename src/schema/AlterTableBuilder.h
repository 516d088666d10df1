#pragma once

#include "schema/TableColumnRow.h"
#include "schema/TableForm.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The RENAME and ALTER TABLE statements for what the user changed in the table editor, in
// the order they must run: the rename first, every later statement under the new name;
// dropped columns by the name they were loaded with, added ones, renamed ones before their
// MODIFY. Owner, table and loaded column names are written as SQL must write them (quoted
// when not plain), the names typed into the grid in double quotes as typed.
class AlterTableBuilder {
public:
    struct Script {
        QStringList statements; // without their ";"
        QString refusal;        // shown to the user; no statements then
        // Each statement with ";" and CR LF, as Show SQL lists them.
        QString Text() const;
    };

    // connected: the session's user, whose own tables are renamed by RENAME.
    static Script Build(const TableForm& form, const QVector<TableColumnRow>& columns, const QString& connected);

    // The definition after a column's quoted name: the type with its size and scale.
    static QString TypeText(const TableColumnRow& row);
};
