#include "schema/ConstraintBuilder.h"

#include "schema/CreateTableBuilder.h"

#include <QStringList>

namespace {
const QString kConstraintLineEnd = QStringLiteral("\r\n");

QString ConstraintColumnList(const QVector<ConstraintName>& cells)
{
    QStringList names;
    for (const ConstraintName& c : cells)
        if (!c.text.isEmpty())
            names << ConstraintBuilder::Quoted(c);
    return names.join(u',');
}

} // namespace

QString ConstraintBuilder::Written(const ConstraintName& n)
{
    return n.picked ? n.text : CreateTableBuilder::NormalName(n.text);
}

const QString ConstraintBuilder::kSystemName = QStringLiteral("<SYSTEM>");

QString ConstraintBuilder::Quoted(const ConstraintName& name)
{
    return u'"' + Written(name) + u'"';
}

QString ConstraintBuilder::GeneratedName(const QString& type, const QDateTime& now)
{
    return type.left(2) + u'_' + now.toString(QStringLiteral("yyddMMHHmmss"));
}

QString ConstraintBuilder::Refusal(const ConstraintDesign& d)
{
    if (d.name.isEmpty())
        return QStringLiteral("Please enter Constraint Name.");
    QVector<ConstraintName> names{d.schema, d.table, d.refSchema, d.refTable};
    if (d.name != kSystemName)
        names << ConstraintName{d.name, false};
    names << d.columns << d.refColumns;
    for (const ConstraintName& n : names)
        if (Written(n).contains(u'"'))
            return QStringLiteral("The name %1 holds a double quote, which no name can hold.").arg(n.text.trimmed());
    return QString();
}

QString ConstraintBuilder::Text(const ConstraintDesign& d, const QDateTime& now)
{
    QString sql = QStringLiteral("ALTER TABLE ") + Quoted(d.schema) + u'.' + Quoted(d.table) + QStringLiteral(" ADD ") + kConstraintLineEnd
                  + QStringLiteral("( CONSTRAINT ") + kConstraintLineEnd;
    const QString name = d.name == kSystemName ? GeneratedName(d.type, now) : CreateTableBuilder::NormalName(d.name);
    sql += u'"' + name + QStringLiteral("\" ");

    bool known = true;
    if (d.type == QLatin1String("UNIQUE"))
        sql += QStringLiteral(" UNIQUE(") + ConstraintColumnList(d.columns) + QStringLiteral(") ");
    else if (d.type == QLatin1String("PRIMARY"))
        sql += QStringLiteral(" PRIMARY KEY(") + ConstraintColumnList(d.columns) + QStringLiteral(") ");
    else if (d.type == QLatin1String("CHECK"))
        sql += QStringLiteral(" CHECK(") + d.checkCondition + QStringLiteral(") ");
    else if (d.type == QLatin1String("FOREIGN"))
        sql += QStringLiteral(" FOREIGN KEY(") + ConstraintColumnList(d.columns) + QStringLiteral(") REFERENCES ") + Quoted(d.refSchema)
               + u'.' + Quoted(d.refTable) + u'(' + ConstraintColumnList(d.refColumns) + QStringLiteral(") ");
    else
        known = false;

    if (known) {
        if (d.type == QLatin1String("FOREIGN") && d.cascade)
            sql += kConstraintLineEnd + QStringLiteral(" ON DELETE CASCADE ");
        if (d.deferrable)
            sql += kConstraintLineEnd + QStringLiteral(" DEFERRABLE ");
        if (d.initiallyDeferred)
            sql += kConstraintLineEnd + QStringLiteral(" INITIALLY DEFERRED ");
        if (d.rely)
            sql += kConstraintLineEnd + QStringLiteral(" RELY ");
        if (d.disabled)
            sql += kConstraintLineEnd + QStringLiteral(" DISABLE ");
        if (d.noValidate && !d.disabled)
            sql += kConstraintLineEnd + QStringLiteral(" NOVALIDATE ");
        else if (!d.noValidate && d.disabled)
            sql += kConstraintLineEnd + QStringLiteral(" VALIDATE ");
        sql += kConstraintLineEnd;
    }
    return sql + u')' + kConstraintLineEnd;
}
