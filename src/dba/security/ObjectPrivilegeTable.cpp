#include "dba/security/ObjectPrivilegeTable.h"

#include "dba/security/SecurityNames.h"

#include <QHash>

namespace {
QHash<QString, QStringList> BuildTable()
{
    const QStringList execute{QStringLiteral("EXECUTE")};
    const QStringList code{QStringLiteral("EXECUTE"), QStringLiteral("DEBUG")};
    return {
        {QStringLiteral("DIRECTORY"), {QStringLiteral("READ"), QStringLiteral("WRITE")}},
        {QStringLiteral("FUNCTION"), code},
        {QStringLiteral("INDEXTYPE"), execute},
        {QStringLiteral("LIBRARY"), execute},
        {QStringLiteral("JAVA CLASS"), execute},
        {QStringLiteral("JAVA SOURCE"), execute},
        {QStringLiteral("MATERIALIZED VIEW"),
         {QStringLiteral("DELETE"), QStringLiteral("FLASHBACK"), QStringLiteral("INSERT"), QStringLiteral("SELECT"),
          QStringLiteral("UPDATE")}},
        {QStringLiteral("OPERATOR"), execute},
        {QStringLiteral("PACKAGE"), code},
        {QStringLiteral("PROCEDURE"), code},
        {QStringLiteral("QUEUE"), {QStringLiteral("ENQUEUE"), QStringLiteral("DEQUEUE")}},
        {QStringLiteral("SEQUENCE"), {QStringLiteral("ALTER"), QStringLiteral("SELECT")}},
        {QStringLiteral("TABLE"),
         {QStringLiteral("ALTER"), QStringLiteral("DELETE"), QStringLiteral("DEBUG"), QStringLiteral("FLASHBACK"),
          QStringLiteral("INDEX"), QStringLiteral("INSERT"), QStringLiteral("ON COMMIT REFRESH"),
          QStringLiteral("QUERY REWRITE"), QStringLiteral("REFERENCES"), QStringLiteral("SELECT"),
          QStringLiteral("UPDATE")}},
        {QStringLiteral("TYPE"), {QStringLiteral("EXECUTE"), QStringLiteral("DEBUG"), QStringLiteral("UNDER")}},
        {QStringLiteral("VIEW"),
         {QStringLiteral("DELETE"), QStringLiteral("DEBUG"), QStringLiteral("FLASHBACK"), QStringLiteral("INSERT"),
          QStringLiteral("REFERENCES"), QStringLiteral("SELECT"), QStringLiteral("UNDER"), QStringLiteral("UPDATE")}},
    };
}

const QHash<QString, QStringList>& Table()
{
    static const QHash<QString, QStringList> table = BuildTable();
    return table;
}
} // namespace

const QStringList& ObjectPrivilegeTable::Types()
{
    static const QStringList types{
        QStringLiteral("DIRECTORY"), QStringLiteral("FUNCTION"),    QStringLiteral("INDEXTYPE"),
        QStringLiteral("LIBRARY"),   QStringLiteral("JAVA CLASS"),  QStringLiteral("JAVA SOURCE"),
        QStringLiteral("MATERIALIZED VIEW"), QStringLiteral("OPERATOR"), QStringLiteral("PACKAGE"),
        QStringLiteral("PROCEDURE"), QStringLiteral("QUEUE"),       QStringLiteral("SEQUENCE"),
        QStringLiteral("TABLE"),     QStringLiteral("TYPE"),        QStringLiteral("VIEW")};
    return types;
}

QStringList ObjectPrivilegeTable::Privileges(const QString& type) { return Table().value(type); }

QStringList ObjectPrivilegeTable::TabPrivileges(const QString& type)
{
    QStringList privileges = Privileges(type);
    if (type == QLatin1String("TABLE"))
        privileges.removeAll(QStringLiteral("DEBUG"));
    return privileges;
}

QString ObjectPrivilegeTable::Target(const QString& type, const QString& schema, const QString& object)
{
    if (type == QLatin1String("DIRECTORY"))
        return QStringLiteral("DIRECTORY ") + SecurityNames::Quoted(object);
    return SecurityNames::Quoted(schema) + u'.' + SecurityNames::Quoted(object);
}
