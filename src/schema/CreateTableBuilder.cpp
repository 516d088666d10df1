#include "schema/CreateTableBuilder.h"

#include <QRegularExpression>

namespace {
const QString kCrLf = QStringLiteral("\r\n");

QString Quoted(const QString& name)
{
    return u'"' + CreateTableBuilder::NormalName(name) + u'"';
}

bool Yes(const QString& flag)
{
    return flag == QLatin1String("Yes");
}

QString Unit(const QString& unit)
{
    if (unit == QLatin1String("KBytes"))
        return QStringLiteral("K");
    if (unit == QLatin1String("MBytes"))
        return QStringLiteral("M");
    return QString();
}

void Item(QString& out, const char* word, const QString& value)
{
    if (!value.isEmpty())
        out += u' ' + QLatin1String(word) + u' ' + value + u' ';
}

bool IsKnownType(const QString& type)
{
    return type == QLatin1String("PRIMARY") || type == QLatin1String("UNIQUE") || type == QLatin1String("FOREIGN")
        || type == QLatin1String("CHECK");
}

QString ColumnList(const QVector<ColumnPair>& pairs, bool referenced)
{
    QStringList names;
    for (const ColumnPair& p : pairs) {
        const QString& n = referenced ? p.refColumn : p.column;
        if (!n.isEmpty())
            names << Quoted(n);
    }
    return names.join(u',');
}
} // namespace

QString CreateTableBuilder::PartitionTablespace(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Z][A-Z0-9_$#]*$"));
    return plain.match(name).hasMatch() ? name : u'"' + name + u'"';
}

QString CreateTableBuilder::NormalName(const QString& typed)
{
    const QString t = typed.trimmed();
    if (t.size() >= 2 && t.startsWith(u'"') && t.endsWith(u'"'))
        return t.mid(1, t.size() - 2);
    return t.toUpper();
}

QString CreateTableBuilder::Refusal(const TableDesign& d)
{
    auto holdsQuote = [](const QString& name) { return NormalName(name).contains(u'"'); };
    QStringList names{d.schema, d.name};
    for (const TableColumn& c : d.columns)
        names << c.name;
    for (const TableConstraint& c : d.constraints) {
        if (c.name.isEmpty())
            continue;
        if (c.name != QLatin1String("<SYSTEM>"))
            names << c.name;
        names << c.refSchema << c.refTable;
        for (const ColumnPair& p : c.pairs)
            names << p.column << p.refColumn;
    }
    for (const QString& k : d.partitioning.keyColumns)
        names << k;
    for (const TablePartition& p : d.partitioning.partitions)
        names << p.name;
    for (const QString& n : names) {
        if (holdsQuote(n))
            return QStringLiteral("The name %1 holds a double quote, which no name can hold.").arg(n.trimmed());
    }
    for (int i = 0; i < d.constraints.size(); ++i) {
        const TableConstraint& c = d.constraints[i];
        if (!c.name.isEmpty() && !IsKnownType(c.type))
            return QStringLiteral("Constraint %1 (row %2) has no type: choose UNIQUE, PRIMARY, FOREIGN or CHECK.")
                .arg(c.name)
                .arg(i + 1);
    }
    return QString();
}

QString CreateTableBuilder::Text(const TableDesign& d)
{
    QString sql = QStringLiteral("CREATE TABLE ") + Quoted(d.schema) + u'.' + Quoted(d.name) + kCrLf + u'(' + kCrLf;

    QString columns;
    for (const TableColumn& c : d.columns) {
        if (c.name.isEmpty())
            continue;
        QString line = Quoted(c.name) + u' ' + c.datatype;
        if (!c.size.isEmpty() || !c.scale.isEmpty()) {
            line += u'(' + c.size;
            if (!c.scale.isEmpty())
                line += u',' + c.scale;
            line += u')';
        }
        if (!c.defaultValue.isEmpty())
            line += QStringLiteral(" DEFAULT ") + c.defaultValue + u' ';
        if (Yes(c.notNull))
            line += QStringLiteral(" NOT NULL");
        columns += line + u',' + kCrLf;
    }
    if (columns.size() > 3)
        columns.chop(3);
    sql += columns + kCrLf;

    for (const TableConstraint& c : d.constraints) {
        if (c.name.isEmpty())
            continue;
        QString line = c.name == QLatin1String("<SYSTEM>") ? QStringLiteral(", ")
                                                          : QStringLiteral(", CONSTRAINT ") + Quoted(c.name) + u' ';
        if (c.type == QLatin1String("PRIMARY")) {
            line += QStringLiteral(" PRIMARY KEY(") + ColumnList(c.pairs, false) + QStringLiteral(") ");
        } else if (c.type == QLatin1String("UNIQUE")) {
            line += QStringLiteral(" UNIQUE(") + ColumnList(c.pairs, false) + QStringLiteral(") ");
        } else if (c.type == QLatin1String("CHECK")) {
            line += QStringLiteral(" CHECK(") + c.checkCondition + QStringLiteral(") ");
        } else if (c.type == QLatin1String("FOREIGN")) {
            line += QStringLiteral(" FOREIGN KEY(") + ColumnList(c.pairs, false) + QStringLiteral(") REFERENCES ")
                + Quoted(c.refSchema) + u'.' + Quoted(c.refTable) + u'(' + ColumnList(c.pairs, true) + QStringLiteral(") ");
            if (Yes(c.cascade))
                line += QStringLiteral(" ON DELETE CASCADE ");
        } else {
            continue; // Refusal names such a row before anything is built
        }
        if (Yes(c.deferrable))
            line += QStringLiteral(" DEFERRABLE ");
        if (Yes(c.initiallyDeferred))
            line += QStringLiteral(" INITIALLY DEFERRED ");
        if (Yes(c.rely))
            line += QStringLiteral(" RELY ");
        if (Yes(c.disable))
            line += QStringLiteral(" DISABLE ");
        if (Yes(c.noValidate) && c.disable.isEmpty())
            line += kCrLf + QStringLiteral(" NOVALIDATE ");
        else if (!Yes(c.noValidate) && Yes(c.disable))
            line += kCrLf + QStringLiteral(" VALIDATE ");
        sql += line + kCrLf;
    }
    sql += u')' + kCrLf;
    sql += PhysicalClause(d.storage, true);
    if (d.partitioning.kind != PartitionDesign::None)
        sql += PartitionClause(d.partitioning) + kCrLf;
    return sql;
}

QString CreateTableBuilder::PhysicalClause(const StorageOptions& s, bool withCache)
{
    QString out;
    if (!s.tablespace.isEmpty() && s.tablespace != QLatin1String("<DEFAULT>"))
        out += QStringLiteral(" TABLESPACE ") + Quoted(s.tablespace) + u' ' + kCrLf;

    QString attributes;
    Item(attributes, "PCTFREE", s.pctFree);
    Item(attributes, "PCTUSED", s.pctUsed);
    Item(attributes, "INITRANS", s.iniTrans);
    Item(attributes, "MAXTRANS", s.maxTrans);
    if (!attributes.isEmpty())
        out += attributes + kCrLf;

    QString storage;
    if (!s.initial.isEmpty())
        storage += QStringLiteral(" INITIAL ") + s.initial + Unit(s.initialUnit) + u' ';
    if (!s.next.isEmpty())
        storage += QStringLiteral(" NEXT ") + s.next + Unit(s.nextUnit) + u' ';
    Item(storage, "MINEXTENTS", s.minExtents);
    if (s.unlimited)
        storage += QStringLiteral(" MAXEXTENTS UNLIMITED ");
    else
        Item(storage, "MAXEXTENTS", s.maxExtents);
    Item(storage, "PCTINCREASE", s.pctIncrease);
    Item(storage, "FREELISTS", s.freeLists);
    Item(storage, "FREELIST GROUPS", s.freeListGroups);
    if (!s.bufferPool.isEmpty() && s.bufferPool != QLatin1String("DEFAULT"))
        Item(storage, "BUFFER_POOL", s.bufferPool);
    if (!storage.isEmpty())
        out += QStringLiteral("STORAGE") + kCrLf + u'(' + kCrLf + storage + kCrLf + u')' + kCrLf;

    if (s.parallel) {
        out += s.parallelDefault ? QStringLiteral(" PARALLEL (DEGREE DEFAULT) ")
                                 : QStringLiteral(" PARALLEL (DEGREE ") + s.parallelValue + QStringLiteral(") ");
        out += kCrLf;
    }
    if (s.logging)
        out += QStringLiteral(" LOGGING ");
    if (s.noLogging)
        out += QStringLiteral(" NOLOGGING ");
    if (withCache && s.cache)
        out += QStringLiteral(" CACHE ");
    if (withCache && s.noCache)
        out += QStringLiteral(" NOCACHE ");
    return out;
}

QString CreateTableBuilder::PartitionClause(const PartitionDesign& p)
{
    QString keys;
    for (const QString& k : p.keyColumns) {
        if (!k.isEmpty())
            keys += Quoted(k) + QStringLiteral(", ");
    }
    if (keys.size() > 2)
        keys.chop(2);
    if (keys.isEmpty() || p.kind == PartitionDesign::None)
        return QString();
    const char* kind = p.kind == PartitionDesign::Range ? "RANGE" : p.kind == PartitionDesign::Hash ? "HASH" : "LIST";
    QString out = QStringLiteral(" PARTITION BY ") + QLatin1String(kind) + QStringLiteral(" ( ") + keys + QStringLiteral(" ) ")
        + kCrLf + QStringLiteral(" ( ") + kCrLf;
    for (const TablePartition& part : p.partitions) {
        if (part.name.isEmpty())
            continue;
        QString values = part.values.join(u',');
        out += QStringLiteral("PARTITION ") + Quoted(part.name);
        if (p.kind == PartitionDesign::Range)
            out += QStringLiteral(" VALUES LESS THAN (") + values + QStringLiteral(") ");
        else if (p.kind == PartitionDesign::List)
            out += QStringLiteral(" VALUES (") + values + QStringLiteral(") ");
        else
            out += u' ';
        if (!part.tablespace.isEmpty() && part.tablespace != QLatin1String("<DEFAULT>"))
            out += QStringLiteral("TABLESPACE ") + PartitionTablespace(part.tablespace) + u' ';
        out += u',' + kCrLf;
    }
    if (out.endsWith(u',' + kCrLf))
        out.chop(3);
    return out + QStringLiteral(" ) ");
}
