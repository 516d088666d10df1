#include "ora/embedded/EmbeddedTableDdl.h"

#include "ora/core/OraError.h"
#include "ora/core/SqlQuote.h"
#include "ora/embedded/EmbeddedText.h"

namespace {
// Whether an entry of a column list is a table constraint rather than a column.
bool IsTableConstraint(const QString& entry)
{
    return EmbeddedText::Re("^(?:CONSTRAINT|PRIMARY|UNIQUE|CHECK|FOREIGN)\\b").match(entry).hasMatch();
}
} // namespace

std::optional<EmbeddedTableDdl::AsQuery> EmbeddedTableDdl::ParseAsQuery(const QString& sql)
{
    const auto head = EmbeddedText::Re("^\\s*CREATE\\s+TABLE\\s+((?:\"[^\"]+\"|[\\w$#]+)(?:\\s*\\.\\s*(?:\"[^\"]+\"|[\\w$#]+))?)\\s*")
                          .match(sql);
    if (!head.hasMatch())
        return std::nullopt;
    AsQuery a;
    a.name = head.captured(1);
    int at = head.capturedEnd();
    if (at < sql.size() && sql.at(at) == QLatin1Char('(')) {
        const int close = EmbeddedText::ClosingParenthesis(sql, at);
        if (close < 0)
            return std::nullopt;
        a.entries = EmbeddedText::SplitTopLevel(sql.mid(at + 1, close - at - 1), QLatin1Char(','));
        at = close + 1;
    }
    const auto m = EmbeddedText::Re("\\G\\s*AS\\s+(?=SELECT\\b|WITH\\b|\\()").match(sql, at);
    if (!m.hasMatch())
        return std::nullopt;
    a.queryAt = m.capturedEnd();
    return a;
}

QString EmbeddedTableDdl::ColumnType(EmbeddedSqlTree::Type type, const QString& declared)
{
    using T = EmbeddedSqlTree::Type;
    if (type == T::Null)
        throw OraError::Server(1723, QStringLiteral("zero-length columns are not allowed"));
    if (!declared.isEmpty())
        return declared.simplified().toUpper();
    switch (type) {
    case T::Number:
        return QStringLiteral("NUMBER");
    case T::Date:
        return QStringLiteral("DATE");
    case T::Timestamp:
        return QStringLiteral("TIMESTAMP(6)");
    case T::Interval:
        return QStringLiteral("INTERVAL DAY(2) TO SECOND(6)");
    case T::Clob:
        return QStringLiteral("CLOB");
    case T::Blob:
        return QStringLiteral("BLOB");
    case T::Raw:
        return QStringLiteral("RAW(2000)");
    case T::RowId:
        return QStringLiteral("ROWID");
    default:
        // A text of no known length, or what the query's describe shows as one.
        return QStringLiteral("VARCHAR2(4000)");
    }
}

QString EmbeddedTableDdl::CreateText(const AsQuery& a, const QVector<Column>& columns)
{
    QStringList columnEntries, constraints;
    for (const QString& e : a.entries)
        (IsTableConstraint(e) ? constraints : columnEntries) << e;
    if (!a.entries.isEmpty() && columnEntries.size() != columns.size())
        throw OraError::Server(1730, QStringLiteral("invalid number of column names specified"));
    QStringList defs;
    for (int i = 0; i < columns.size(); ++i) {
        const Column& c = columns[i];
        QString def;
        if (!columnEntries.isEmpty()) {
            // name [column constraint ...]
            const auto m = EmbeddedText::Re("^(\"[^\"]+\"|[\\w$#]+)\\s*(.*)$").match(columnEntries[i]);
            const QString rest = m.captured(2);
            if (!m.hasMatch()
                || (!rest.isEmpty()
                    && !EmbeddedText::Re("^(?:CONSTRAINT|PRIMARY|UNIQUE|CHECK|REFERENCES|NOT|NULL|DEFAULT)\\b").match(rest).hasMatch()))
                throw OraError::Server(1773, QStringLiteral("may not specify column datatypes in this CREATE TABLE"));
            def = m.captured(1) + u' ' + c.type + (c.notNull ? QStringLiteral(" NOT NULL") : QString())
                  + (rest.isEmpty() ? QString() : u' ' + rest);
        } else {
            if (c.name.isEmpty())
                throw OraError::Server(998, QStringLiteral("must name this expression with a column alias"));
            def = SqlQuote::Name(c.name) + u' ' + c.type + (c.notNull ? QStringLiteral(" NOT NULL") : QString());
        }
        defs << def;
    }
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(a.name, (defs + constraints).join(QStringLiteral(", ")));
}

QString EmbeddedTableDdl::ColumnsFirst(const QString& sql)
{
    if (!EmbeddedText::Re("^\\s*CREATE\\s+TABLE\\b").match(sql).hasMatch())
        return sql;
    const int open = int(sql.indexOf(QLatin1Char('(')));
    const int close = open < 0 ? -1 : EmbeddedText::ClosingParenthesis(sql, open);
    if (close < 0)
        return sql;
    QStringList columns, constraints;
    bool columnAfterConstraint = false;
    for (const QString& e : EmbeddedText::SplitTopLevel(sql.mid(open + 1, close - open - 1), QLatin1Char(','))) {
        const bool constraint = IsTableConstraint(e);
        columnAfterConstraint = columnAfterConstraint || (!constraint && !constraints.isEmpty());
        (constraint ? constraints : columns) << e;
    }
    if (!columnAfterConstraint)
        return sql;
    return sql.left(open + 1) + (columns + constraints).join(QStringLiteral(", ")) + sql.mid(close);
}
