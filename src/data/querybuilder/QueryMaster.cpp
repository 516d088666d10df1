#include "data/querybuilder/QueryMaster.h"

#include "common/SqlNames.h"
#include "data/querybuilder/QueryModel.h"
#include "data/querybuilder/QuerySql.h"

namespace {

bool IsNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}

// The rows of a condition or order grid that belong to the box of alias a.
QList<int> RowsOf(const QueryModel& m, int grid, const QString& a)
{
    QList<int> rows;
    for (int n = 1; n < m.Rows(grid); ++n)
        if (QuerySql::UsedConditionRow(m, grid, n) && QueryMaster::isNameMatch(m.Cell(grid, n, 2), a))
            rows << n;
    return rows;
}

} // namespace

bool QueryMaster::isNameMatch(const QString& pColumnName, const QString& pAlias)
{
    if (pColumnName.isEmpty())
        return false;
    const QString col = pColumnName.toUpper();
    const QString key = pAlias.toUpper() + QLatin1Char('.');
    for (qsizetype p = col.indexOf(key); p >= 0; p = col.indexOf(key, p + 1))
        if (p == 0 || !IsNameChar(col[p - 1]))
            return true;
    return false;
}

QList<int> QueryMaster::TableOrder(const QueryModel& m)
{
    // A copy, so that the walk's visited marks leave the model alone.
    QList<QueryLink> links = m.Links();
    for (QueryLink& l : links)
        l.mark = 0;
    QList<int> order;
    auto place = [&order](int b) {
        if (!order.contains(b))
            order << b;
    };
    for (int row = QueryModel::RootLinkRow(links); row >= 0; row = QueryModel::RootLinkRow(links)) {
        // Breadth first; a box reached twice (two masters, only from a file) is placed once,
        // so the walk ends after at most one pass per box.
        int next = int(order.size());
        place(links[row].Index1);
        if (order.size() == next)
            next = int(order.indexOf(links[row].Index1));
        for (; next < order.size(); ++next) {
            const int b = order[next];
            for (int j = 0; j < links.size(); ++j) {
                if (links[j].mark != 0 || links[j].Index1 != b)
                    continue;
                const int d = links[j].Index2;
                for (int k = 0; k < links.size(); ++k)
                    if (links[k].Index1 == b && links[k].Index2 == d)
                        links[k].mark = 1;
                place(d);
            }
        }
    }
    for (const QueryBox* b : m.ActiveBoxes())
        place(b->index);
    // Links from a file may name boxes that are not on the workspace.
    QList<int> out;
    for (int b : order) {
        const QueryBox* box = m.Box(b);
        if (box && box->Active())
            out << b;
    }
    return out;
}

QString QueryMaster::GetSQLMaster(const QueryModel& m, bool withEnter)
{
    const QString sep = withEnter ? QStringLiteral("\r\n") : QStringLiteral(" ");
    QString result;
    for (int b : TableOrder(m)) {
        const QueryBox* box = m.Box(b);
        const QString A = box->GetAlias();

        QStringList select;
        for (int n = 1; n < m.Rows(QueryModel::Display); ++n) {
            const QString col = m.Cell(QueryModel::Display, n, 2), name = m.Cell(QueryModel::Display, n, 3);
            if (m.RowData(QueryModel::Display, n) == 0 || col.isEmpty() || !isNameMatch(col, A))
                continue;
            const QString quoted = QuoteIfNotPlain(name);
            if (col == A + QLatin1Char('.') + name || col == A + QLatin1Char('.') + quoted)
                select << quoted + QLatin1Char(' ');
            else
                select << col + QStringLiteral(" \"") + name + QStringLiteral("\" ");
        }
        const QString list = select.isEmpty() ? QStringLiteral(" * ") : select.join(QStringLiteral(", "));

        const QString connector = QStringLiteral("  ") + m.Cell(QueryModel::Where, 0, 0) + QLatin1Char(' ');
        QStringList conds;
        for (int n : RowsOf(m, QueryModel::Where, A)) {
            const QString col = m.Cell(QueryModel::Where, n, 2), op = m.Cell(QueryModel::Where, n, 3);
            if (op == QLatin1String(" IS NULL ") || op == QLatin1String(" IS NOT NULL "))
                conds << col + QLatin1Char(' ') + op + QLatin1Char(' ');
            else if (m.useBindVariables)
                conds << col + QLatin1Char(' ') + op + QStringLiteral(" :W") + QString::number(n);
            else
                conds << col + QLatin1Char(' ') + op + QLatin1Char(' ') + m.Cell(QueryModel::Where, n, 4);
        }

        QStringList filters;
        for (const QueryLink& l : m.Links()) {
            const QueryBox* master = m.Box(l.Index1);
            if (l.Index2 != b || !master)
                continue;
            filters << QLatin1Char(':') + master->GetAlias() + QStringLiteral("__") + master->Column(l.Item1) +
                           QStringLiteral(" = ") + QuoteIfNotPlain(box->Column(l.Item2));
        }

        QString where;
        const QString c = conds.join(connector), f = filters.join(QStringLiteral(" AND "));
        if (!c.isEmpty() && !f.isEmpty())
            where = QStringLiteral(" ( ") + c + QStringLiteral(" ) AND ( ") + f + QStringLiteral(" ) ");
        else
            where = c.isEmpty() ? f : c;

        QStringList order;
        for (int n : RowsOf(m, QueryModel::Order, A))
            order << m.Cell(QueryModel::Order, n, 2) + QLatin1Char(' ') + m.Cell(QueryModel::Order, n, 3);

        const QString name = QuoteIfNotPlain(box->TableName);
        const QString source = box->TableOwner == QLatin1String("PUBLIC")
                                   ? name + QLatin1Char(' ') + A
                                   : QuoteIfNotPlain(box->TableOwner) + QLatin1Char('.') + name + QLatin1Char(' ') + A;
        result += QStringLiteral("SELECT ") + list + sep + QStringLiteral("FROM ") + source;
        if (!where.isEmpty())
            result += sep + QStringLiteral("WHERE ") + where;
        if (!order.isEmpty())
            result += sep + QStringLiteral("ORDER BY ") + order.join(QStringLiteral(", "));
        result += sep + sep;
    }
    return result;
}
