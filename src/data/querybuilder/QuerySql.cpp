#include "data/querybuilder/QuerySql.h"

#include "common/SqlNames.h"
#include "data/querybuilder/QueryModel.h"

namespace {

bool IsNullTest(const QString& op)
{
    return op == QLatin1String(" IS NULL ") || op == QLatin1String(" IS NOT NULL ");
}

QList<int> UsedRows(const QueryModel& m, int grid)
{
    QList<int> rows;
    for (int n = 1; n < m.Rows(grid); ++n)
        if (QuerySql::UsedConditionRow(m, grid, n))
            rows << n;
    return rows;
}

QStringList UsedColumns(const QueryModel& m, int grid, bool withDirection)
{
    QStringList items;
    for (int n : UsedRows(m, grid))
        items << (withDirection ? m.Cell(grid, n, 2) + QLatin1Char(' ') + m.Cell(grid, n, 3) : m.Cell(grid, n, 2));
    return items;
}

// A value typed as one quoted literal ('O''Brien'): its content; otherwise the text itself.
QString BindText(const QString& value)
{
    const QString t = value.trimmed();
    if (t.size() < 2 || !t.startsWith(QLatin1Char('\'')) || !t.endsWith(QLatin1Char('\'')))
        return value;
    QString inner = t.mid(1, t.size() - 2);
    if (QString(inner).remove(QStringLiteral("''")).contains(QLatin1Char('\'')))
        return value;
    return inner.replace(QStringLiteral("''"), QStringLiteral("'"));
}

} // namespace

bool QuerySql::UsedConditionRow(const QueryModel& m, int grid, int row)
{
    return m.RowData(grid, row) == 1 && !m.Cell(grid, row, 2).trimmed().isEmpty();
}

QString QuerySql::Conditions(const QueryModel& m, int grid, const QList<int>& rows, const QString& mark)
{
    const QString connector = QStringLiteral("  ") + m.Cell(grid, 0, 0) + QLatin1Char(' ');
    QStringList parts;
    for (int n : rows) {
        const QString expr = m.Cell(grid, n, 2), op = m.Cell(grid, n, 3);
        if (IsNullTest(op))
            parts << expr + QLatin1Char(' ') + op + QLatin1Char(' ');
        else if (m.useBindVariables)
            parts << expr + QLatin1Char(' ') + op + mark + QString::number(n);
        else
            parts << expr + QLatin1Char(' ') + op + QLatin1Char(' ') + m.Cell(grid, n, 4);
    }
    return parts.join(connector);
}

QString QuerySql::SelectItem(const QString& expr, const QString& name, const QString& alias)
{
    const QString quoted = QuoteIfNotPlain(name);
    if (!alias.isEmpty() && (expr == alias + QLatin1Char('.') + name || expr == alias + QLatin1Char('.') + quoted))
        return quoted + QLatin1Char(' ');
    return expr + QStringLiteral(" \"") + name + QStringLiteral("\" ");
}

QString QuerySql::GetSQLNormal(const QueryModel& m, bool lineBreaks)
{
    const QString E = lineBreaks ? QStringLiteral("\r\n") : QStringLiteral(" ");
    const QString indent = QStringLiteral("    ");
    const QList<const QueryBox*> boxes = m.ActiveBoxes();
    const int cnt = int(boxes.size());
    const QString lastAlias = cnt ? boxes.last()->alias : QString();

    QStringList select;
    for (int n = 1; n < m.Rows(QueryModel::Display); ++n) {
        const QString expr = m.Cell(QueryModel::Display, n, 2), name = m.Cell(QueryModel::Display, n, 3);
        if (m.RowData(QueryModel::Display, n) == 0 || expr.isEmpty())
            continue;
        select << SelectItem(expr, name, cnt == 1 ? lastAlias : QString());
    }
    // A box with nothing chosen still gives a runnable statement.
    if (select.isEmpty() && cnt > 0)
        select << QStringLiteral("* ");

    QStringList from;
    for (const QueryBox* b : boxes) {
        const QString name = QuoteIfNotPlain(b->TableName);
        if (b->TableOwner == QLatin1String("PUBLIC"))
            from << name + QLatin1Char(' ') + b->alias;
        else if (cnt == 1 && b->TableName == b->alias)
            from << QuoteIfNotPlain(b->TableOwner) + QLatin1Char('.') + name + QLatin1Char(' ');
        else
            from << QuoteIfNotPlain(b->TableOwner) + QLatin1Char('.') + name + QLatin1Char(' ') + b->alias;
    }

    QStringList joins;
    for (const QueryLink& l : m.Links()) {
        const QueryBox* b1 = m.Box(l.Index1);
        const QueryBox* b2 = m.Box(l.Index2);
        if (!b1 || !b2)
            continue;
        const QString left = b1->alias + QLatin1Char('.') + QuoteIfNotPlain(b1->Column(l.Item1));
        const QString right = b2->alias + QLatin1Char('.') + QuoteIfNotPlain(b2->Column(l.Item2));
        if (l.Join == QLatin1String("1"))
            joins << left + QStringLiteral(" = ") + right + QStringLiteral(" (+) ");
        else if (l.Join == QLatin1String("2"))
            joins << left + QStringLiteral(" (+)  = ") + right;
        else if (l.Join == QLatin1String("3"))
            joins << left + QStringLiteral(" (+) = ") + right + QStringLiteral(" (+) ");
        else
            joins << left + QStringLiteral(" = ") + right;
    }

    const QString where = Conditions(m, QueryModel::Where, UsedRows(m, QueryModel::Where), QStringLiteral(" :W"));
    const QString having = Conditions(m, QueryModel::Having, UsedRows(m, QueryModel::Having), QStringLiteral(" :H"));
    const QStringList order = UsedColumns(m, QueryModel::Order, true);
    const QStringList group = UsedColumns(m, QueryModel::Group, false);

    QString sql;
    if (!select.isEmpty())
        sql += QStringLiteral("SELECT ") + E + indent + select.join(QStringLiteral(", ")) + E;
    if (!from.isEmpty())
        sql += QStringLiteral("FROM ") + (lineBreaks ? E + indent : QString()) + from.join(QStringLiteral(", ")) + E;
    if (!joins.isEmpty())
        sql += QStringLiteral("WHERE ") + E + indent + QStringLiteral("( ") + joins.join(QStringLiteral(" AND ")) +
               QStringLiteral(" ) ") + E;
    if (!where.isEmpty()) {
        sql += joins.isEmpty() ? QStringLiteral("WHERE ") + E + indent : QStringLiteral(" AND ") + E;
        sql += QStringLiteral("( ") + where + QStringLiteral(" ) ") + E;
    }
    if (!group.isEmpty())
        sql += QStringLiteral("GROUP BY ") + E + indent + group.join(QStringLiteral(", ")) + E;
    if (!having.isEmpty())
        sql += QStringLiteral("HAVING ") + E + indent + having + E;
    if (!order.isEmpty())
        sql += QStringLiteral("ORDER BY ") + E + indent + order.join(QStringLiteral(", ")) + E;
    return sql;
}

QList<QueryBindVariable> QuerySql::BindVariables(const QueryModel& m)
{
    QList<QueryBindVariable> out;
    if (!m.useBindVariables)
        return out;
    for (const auto& [grid, prefix] : {std::pair{int(QueryModel::Where), QLatin1Char('W')},
                                       std::pair{int(QueryModel::Having), QLatin1Char('H')}})
        for (int n : UsedRows(m, grid))
            out.append({QString(prefix) + QString::number(n), BindText(m.Cell(grid, n, 4))});
    return out;
}
