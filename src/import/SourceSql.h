#pragma once

#include <QString>
#include <QStringList>

// The SQL the wizard writes over a source: the probe of a table and the SELECT of all its
// fields, laid out one field a line. Names that SQL cannot write bare are bracketed (file
// and ODBC kinds) or double-quoted (Oracle).
class SourceSql {
public:
    static QString TableRef(const QString& table, bool brackets);
    static QString FieldRef(const QString& field, bool brackets);
    // "select * from " and the table.
    static QString ProbeQuery(const QString& table, bool brackets);
    // "SELECT ", then each field on a line of its own after four blanks, "FROM " and the
    // table on the last line; CR LF between lines.
    static QString Select(const QString& table, const QStringList& fields, bool brackets);
    // True when query reads every field of table in order, as Select or ProbeQuery writes it
    // (blanks and letter case aside): a source may then stream the table itself.
    static bool ReadsWholeTable(const QString& query, const QString& table, const QStringList& fields, bool brackets);
    // The table a query of that shape reads, as written between its brackets or quotes;
    // empty when the query has another shape.
    static QString SingleTable(const QString& query);
};
