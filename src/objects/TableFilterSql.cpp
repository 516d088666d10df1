#include "objects/TableFilterSql.h"
#include "ora/core/SqlQuote.h"

#include "common/SqlNames.h"

#include <QRegularExpression>

namespace {
const QString kBreak = QStringLiteral("\r\n");

bool TakesPart(const TableFilterSql::Row& r)
{
    return r.ticked && !r.column.trimmed().isEmpty();
}

// A name the grids offer is a column; anything else was typed and stays as it is.
QString ColumnText(const QString& cell, const QStringList& columns)
{
    const QString c = cell.trimmed();
    return columns.contains(c) ? QuoteIfNotPlain(c) : c;
}
} // namespace

const QStringList& TableFilterSql::Operators()
{
    static const QStringList ops{QString(),
                                 QStringLiteral("="),
                                 QStringLiteral(">"),
                                 QStringLiteral("<"),
                                 QStringLiteral(">="),
                                 QStringLiteral("<="),
                                 QStringLiteral("<>"),
                                 QStringLiteral("IN"),
                                 QStringLiteral("LIKE"),
                                 QStringLiteral("NOT LIKE"),
                                 QStringLiteral("IS NULL"),
                                 QStringLiteral("IS NOT NULL")};
    return ops;
}

bool TableFilterSql::IsNumber(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?$"));
    return number.match(text).hasMatch();
}

QString TableFilterSql::CellLiteral(const QString& value)
{
    return IsNumber(value) ? value : SqlQuote::Literal(value);
}

QString TableFilterSql::Condition(const Row& row, const QStringList& columns)
{
    if (!TakesPart(row))
        return QString();
    const QString column = ColumnText(row.column, columns);
    const QString op = row.second.trimmed().toUpper();
    QString value = row.value.trimmed();
    if (op.isEmpty())
        return column;
    if (op == QLatin1String("IS NULL") || op == QLatin1String("IS NOT NULL"))
        return column + u' ' + op;
    if (op == QLatin1String("IN")) {
        if (!value.startsWith(u'('))
            value = u'(' + value + u')';
    } else if (!IsNumber(value) && !value.startsWith(u'\'')) {
        value = u'\'' + value + u'\'';
    }
    return column + u' ' + op + u' ' + value;
}

QString TableFilterSql::Build(const QString& owner, const QString& name, const QStringList& columns,
                              const QVector<Row>& select, const QVector<Row>& where, const QVector<Row>& order)
{
    QStringList shown;
    for (const Row& r : select)
        if (TakesPart(r))
            shown << ColumnText(r.column, columns);
    QStringList conditions;
    for (const Row& r : where) {
        const QString c = Condition(r, columns);
        if (!c.isEmpty())
            conditions << c;
    }
    QStringList sort;
    for (const Row& r : order)
        if (TakesPart(r))
            sort << ColumnText(r.column, columns)
                        + (r.second.trimmed().toUpper() == QLatin1String("DESC") ? QStringLiteral(" DESC") : QString());

    const QString from = owner.toUpper() == QLatin1String("PUBLIC") ? QuoteIfNotPlain(name)
                                                                    : QuoteIfNotPlain(owner) + u'.' + QuoteIfNotPlain(name);
    QString sql = QStringLiteral("SELECT") + kBreak + QStringLiteral("    ") + shown.join(QStringLiteral(", ")) + kBreak
                  + QStringLiteral("FROM") + kBreak + QStringLiteral("    ") + from + kBreak;
    if (!conditions.isEmpty())
        sql += QStringLiteral("WHERE") + kBreak + QStringLiteral("    ")
               + conditions.join(kBreak + QStringLiteral("    AND ")) + kBreak;
    if (!sort.isEmpty())
        sql += QStringLiteral("ORDER BY") + kBreak + QStringLiteral("    ") + sort.join(QStringLiteral(", ")) + kBreak;
    return sql;
}
