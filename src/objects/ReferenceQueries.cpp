#include "objects/ReferenceQueries.h"

namespace {
QVector<QPair<QString, QString>> Binds(const QString& owner, const QString& name, const QString& type)
{
    return {{QStringLiteral("owner"), owner}, {QStringLiteral("name"), name}, {QStringLiteral("type"), type}};
}

QString Direction(const QString& desc)
{
    // only the two words ever reach the text
    return desc.compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0 ? QStringLiteral("DESC") : QStringLiteral("ASC");
}
} // namespace

PanelQuery ReferenceQueries::References(const QString& owner, const QString& name, const QString& type, int orderColumn,
                                        const QString& desc)
{
    QString sql = QStringLiteral(" select distinct   referenced_owner, referenced_name, referenced_type from sys.all_dependencies"
                                 " where owner = :owner and name = :name and type = :type "
                                 " and upper(referenced_type) in ('TABLE', 'VIEW', 'FUNCTION', 'PROCEDURE',    'PACKAGE', "
                                 "'PACKAGE BODY', 'TYPE', 'TYPE BODY', 'SEQUENCE', 'TRIGGER',   'SYNONYM', 'CLUSTER', 'LIBRARY',"
                                 " 'JAVA SOURCE')  order by ");
    static const char* const tails[] = {", 2,3", ", 1,3", ", 1,2"};
    if (orderColumn >= 1 && orderColumn <= 3)
        sql += QString::number(orderColumn) + u' ' + Direction(desc) + QLatin1String(tails[orderColumn - 1]);
    else
        sql += QStringLiteral("1,2,3 ");
    return {sql, Binds(owner, name, type)};
}

PanelQuery ReferenceQueries::ReferencedBy(const QString& owner, const QString& name, const QString& type, int orderColumn,
                                          const QString& desc)
{
    QString sql = QStringLiteral(" select distinct  owner , name , type  from sys.all_dependencies where referenced_owner = :owner "
                                 " and referenced_name = :name   and referenced_type = :type  order by ");
    static const char* const tails[] = {", 2, 3", ", 1, 3", ", 1, 2"};
    if (orderColumn >= 1 && orderColumn <= 3)
        sql += QString::number(orderColumn) + u' ' + Direction(desc) + QLatin1String(tails[orderColumn - 1]);
    else
        sql += QStringLiteral("1,2,3 ");
    return {sql, Binds(owner, name, type)};
}

QString ReferenceQueries::NextDirection(const QString& sortImage)
{
    return sortImage == QLatin1String("ASC") ? QStringLiteral("DESC") : QStringLiteral("ASC");
}
