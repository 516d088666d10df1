#include "valuesearch/ValueSearchSql.h"
#include "ora/core/SqlQuote.h"

#include "common/TextTrim.h"

#include <QStringList>

QString ValueSearchSql::MatchPattern(int mode, const QString& text)
{
    const QString t = TrimSpaces(text);
    const QString any = QStringLiteral("%");
    switch (mode) {
    case StartWith:
        return t + any;
    case EndBy:
        return any + t;
    case MatchExactly:
        return t;
    default:
        return any + t + any;
    }
}

QString ValueSearchSql::OwnerFilter(const QString& ownerBox)
{
    return ownerBox == QLatin1String("<All>") ? QStringLiteral("%") : ownerBox;
}

QString ValueSearchSql::ObjectsSql(bool tables, bool views)
{
    // A partitioned table is listed once, as TABLE: its partitions are searched with it.
    QString kinds;
    if (tables && views)
        kinds = QStringLiteral("'TABLE','VIEW'");
    else if (views)
        kinds = QStringLiteral("'VIEW'");
    else
        kinds = QStringLiteral("'TABLE'");
    return QStringLiteral("select distinct owner, object_name, object_type from all_objects where object_type in (")
           + kinds + QStringLiteral(") ") + QStringLiteral(" and owner like :owner order by 1,2 ");
}

QString ValueSearchSql::ColumnListSql()
{
    // ALL_TAB_COLUMNS covers exactly the objects ALL_OBJECTS lists, for any user.
    return QStringLiteral(" select column_name,data_type from all_tab_columns where owner=:owner and table_name =:table_name and ")
           + QStringLiteral(" data_type in ('FLOAT','NUMBER','CHAR','VARCHAR2','NCHAR','NVARCHAR2') ");
}

QString ValueSearchSql::QuoteIdentifier(const QString& name)
{
    return SqlQuote::Name(name);
}

QString ValueSearchSql::Predicate(const QVector<Column>& columns)
{
    QStringList parts;
    for (const Column& c : columns) {
        const QString name = QuoteIdentifier(c.name);
        if (c.dataType == QLatin1String("FLOAT") || c.dataType == QLatin1String("NUMBER"))
            parts << QStringLiteral("TO_CHAR(") + name + QStringLiteral(") LIKE :search_pattern");
        else if (c.dataType == QLatin1String("NCHAR") || c.dataType == QLatin1String("NVARCHAR2"))
            parts << name + QStringLiteral(" LIKE TO_NCHAR(:search_pattern)");
        else
            parts << name + QStringLiteral(" LIKE :search_pattern");
    }
    return parts.join(QStringLiteral(" OR "));
}

QString ValueSearchSql::CountSql(const QString& owner, const QString& object, const QString& predicate)
{
    if (predicate.isEmpty())
        return QString();
    return QStringLiteral("SELECT COUNT(*) FROM ") + QuoteIdentifier(owner) + QLatin1Char('.') + QuoteIdentifier(object)
           + QStringLiteral(" WHERE ") + predicate;
}

QString ValueSearchSql::RowsSql(const QString& owner, const QString& object, const QString& predicate)
{
    if (predicate.isEmpty())
        return QString();
    return QStringLiteral("SELECT * FROM ") + QuoteIdentifier(owner) + QLatin1Char('.') + QuoteIdentifier(object)
           + QStringLiteral(" WHERE ") + predicate;
}

bool ValueSearchSql::CellMatches(const QString& cell, const QString& text, int mode)
{
    switch (mode) {
    case StartWith:
        return cell.startsWith(text, Qt::CaseSensitive);
    case EndBy:
        return cell.endsWith(text, Qt::CaseSensitive);
    case MatchExactly:
        return cell == text;
    default:
        return cell.contains(text, Qt::CaseSensitive);
    }
}
