#pragma once

#include "import/ColumnMapping.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The INSERT a run executes for every source row, built from the mapping: target names as
// quoted identifiers, a column for each included row that has a Source or a Function, the
// Function as written or else the source field's bind variable. A field whose name is a
// plain identifier binds under that name, so Functions can refer to it (":HIREDATE");
// any other field ("First Name") binds under a generated name, which ShowText lists.
class InsertStatement {
public:
    static InsertStatement Build(const QString& schema, const QString& table, const QVector<MappingRow>& rows,
                                 const QStringList& fields);
    // The bind names of a field list, in its order.
    static QStringList BindNamesOf(const QStringList& fields);
    // A name Oracle takes after ":": a letter, then letters, digits, "_", "$" or "#", 30 at
    // most, and no reserved word.
    static bool IsBindName(const QString& name);

    // Five lines joined by CR LF.
    const QString& Sql() const { return m_sql; }
    // Field i's bind name.
    const QStringList& BindNames() const { return m_bindNames; }
    // The fields the statement's placeholders name, in field order.
    QVector<int> BoundFields() const;
    // The statement, then a comment line for each field bound under a generated name.
    QString ShowText() const;

private:
    QString m_sql;
    QStringList m_fields;
    QStringList m_bindNames;
};
