#include "schema/MViewLogBuilder.h"

#include "common/TextTrim.h"
#include "schema/ConstraintBuilder.h"

#include <algorithm>

namespace {
const QString kLogCrLf = QStringLiteral("\r\n");

QString LogColumnList(const QStringList& columns)
{
    QStringList quoted;
    for (const QString& c : columns)
        quoted << u'"' + c + u'"';
    return quoted.join(u',');
}

QString LogHeader(const char* verb, const MViewLogDesign& d)
{
    return QLatin1String(verb) + ConstraintBuilder::Quoted(d.schema) + u'.' + ConstraintBuilder::Quoted(d.table) + u' ';
}
} // namespace

QString MViewLogBuilder::WithLine(const MViewLogDesign& d)
{
    QString items;
    if (d.rowId)
        items += QStringLiteral("ROWID ");
    if (d.primaryKey)
        items += d.rowId ? QStringLiteral(", PRIMARY KEY ") : QStringLiteral("PRIMARY KEY ");
    if (!d.filterColumns.isEmpty())
        items += QStringLiteral(" (") + LogColumnList(d.filterColumns) + QStringLiteral(") ");
    if (d.sequence)
        items += items.isEmpty() ? QStringLiteral("SEQUENCE ") : QStringLiteral(", SEQUENCE ");
    return items.isEmpty() ? QString() : QStringLiteral("WITH ") + items;
}

QString MViewLogBuilder::Refusal(const MViewLogDesign& d)
{
    for (const ConstraintName& n : {d.schema, d.table, d.tablespace})
        if (ConstraintBuilder::Written(n).contains(u'"'))
            return QStringLiteral("The name %1 holds a double quote, which no name can hold.").arg(n.text.trimmed());
    return QString();
}

QString MViewLogBuilder::CreateText(const MViewLogDesign& d)
{
    QString sql = LogHeader("CREATE MATERIALIZED VIEW LOG ON ", d) + kLogCrLf;
    if (d.tablespace.text != QLatin1String(MViewDesign::kDefault))
        sql += QStringLiteral("TABLESPACE ") + ConstraintBuilder::Quoted(d.tablespace) + u' ' + kLogCrLf;
    if (!d.storage.isEmpty())
        sql += d.storage + kLogCrLf;
    if (!d.options.isEmpty())
        sql += d.options + kLogCrLf;
    if (const QString with = WithLine(d); !with.isEmpty())
        sql += with + kLogCrLf;
    sql += (d.newValues ? QStringLiteral("INCLUDING NEW VALUES ") : QStringLiteral("EXCLUDING NEW VALUES ")) + kLogCrLf;
    return TrimSpaces(sql);
}

QString MViewLogBuilder::AlterText(const MViewLogDesign& d, const MViewLogLoadedState& loaded)
{
    QString sql;
    if (!d.storage.isEmpty())
        sql += d.storage + kLogCrLf;
    if (!d.options.isEmpty())
        sql += d.options + kLogCrLf;
    bool added = false;
    if (d.primaryKey != loaded.primaryKey) {
        sql += QStringLiteral("ADD PRIMARY KEY ");
        added = true;
    }
    if (d.rowId != loaded.rowId) {
        // one ADD takes both keys, as the server reads it
        sql += added ? QStringLiteral(", ROWID ") : QStringLiteral("ADD ROWID ");
        added = true;
    }
    QStringList columns;
    for (const QString& c : d.filterColumns)
        if (!loaded.filterColumns.contains(c))
            columns << c;
    if (!columns.isEmpty())
        sql += (added ? QStringLiteral(" (") : QStringLiteral(" ADD (")) + LogColumnList(columns) + QStringLiteral(") ");
    if (d.newValues != loaded.newValues)
        sql += d.newValues ? QStringLiteral(" INCLUDING NEW VALUES ") : QStringLiteral(" EXCLUDING NEW VALUES ");
    if (sql.isEmpty())
        return QString();
    return TrimSpaces(LogHeader("ALTER MATERIALIZED VIEW LOG ON ", d) + kLogCrLf + sql);
}

void MViewLogBuilder::MoveSelected(QStringList& from, QStringList& to, QVector<int> selected)
{
    std::sort(selected.begin(), selected.end());
    for (int i = int(selected.size()) - 1; i >= 0; --i) {
        const int row = selected[i];
        if (row < 0 || row >= from.size() || (i + 1 < selected.size() && selected[i + 1] == row))
            continue;
        to << from.takeAt(row);
    }
}
