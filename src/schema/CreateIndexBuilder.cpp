#include "schema/CreateIndexBuilder.h"

#include "schema/CreateTableBuilder.h"

namespace {
const QString kCrLf = QStringLiteral("\r\n");

QString Quoted(const QString& name)
{
    return u'"' + name + u'"';
}

QString Pair(const QString& owner, const QString& name)
{
    return Quoted(owner) + u'.' + Quoted(name);
}

QString PartitionClause(const IndexDesign& d)
{
    QString out;
    if (d.partitioning == IndexDesign::Global) {
        QString keys;
        for (const QString& k : d.keyColumns)
            if (!k.isEmpty())
                keys += Quoted(k) + QStringLiteral(", ");
        if (keys.size() > 2)
            keys.chop(2);
        if (keys.isEmpty())
            return QString();
        out = QStringLiteral(" GLOBAL PARTITION BY RANGE ( ") + keys + QStringLiteral(" ) ") + kCrLf + QStringLiteral(" ( ") + kCrLf;
    } else if (d.partitioning == IndexDesign::Local) {
        out = QStringLiteral(" LOCAL ") + kCrLf + QStringLiteral(" ( ") + kCrLf;
    } else {
        return QString();
    }
    for (const TablePartition& p : d.partitions) {
        if (p.name.isEmpty())
            continue;
        QString entry = QStringLiteral("PARTITION ") + Quoted(p.name);
        if (d.partitioning == IndexDesign::Global) {
            entry += QStringLiteral(" VALUES LESS THAN (") + p.values.join(u',') + QStringLiteral(") ");
        } else {
            entry += u' ';
        }
        if (!p.tablespace.isEmpty() && p.tablespace != QLatin1String("<DEFAULT>"))
            entry += QStringLiteral("TABLESPACE ") + CreateTableBuilder::PartitionTablespace(p.tablespace) + u' ';
        out += entry + u',' + kCrLf;
    }
    if (out.endsWith(u',' + kCrLf))
        out.chop(3);
    return out + QStringLiteral(" ) ");
}
} // namespace

QString CreateIndexBuilder::Refusal(const IndexDesign& d)
{
    QStringList names{d.owner, d.name, d.tableOwner, d.table};
    names << d.columns;
    if (d.partitioning == IndexDesign::Global)
        names << d.keyColumns;
    for (const TablePartition& p : d.partitions)
        names << p.name;
    for (const QString& n : names)
        if (n.contains(u'"'))
            return QStringLiteral("The name %1 holds a double quote, which no name can hold.").arg(n);
    return QString();
}

QString CreateIndexBuilder::Text(const IndexDesign& d)
{
    const QString kind = d.bitmap ? QStringLiteral("BITMAP") : d.unique ? QStringLiteral("UNIQUE") : QString();
    QString sql = QStringLiteral("CREATE ") + kind + QStringLiteral(" INDEX ") + Pair(d.owner, d.name) + kCrLf;
    sql += QStringLiteral(" ON ") + Pair(d.tableOwner, d.table) + QStringLiteral(" (") + kCrLf;
    QString columns;
    for (const QString& c : d.columns)
        if (!c.isEmpty())
            columns += Quoted(c) + u',' + kCrLf;
    if (columns.size() > 3)
        columns.chop(3);
    sql += columns + QStringLiteral(") ") + kCrLf;
    sql += CreateTableBuilder::PhysicalClause(d.storage, false);
    sql += PartitionClause(d) + kCrLf;
    sql += (d.reverse ? QStringLiteral(" REVERSE ") : QString()) + kCrLf;
    return sql;
}
