#include "objects/ObjOtherQueries.h"
#include "ora/core/SqlQuote.h"

namespace {
QVector<QPair<QString, QString>> OwnerName(const QString& owner, const QString& name)
{
    return {{QStringLiteral("owner"), owner}, {QStringLiteral("name"), name}};
}
} // namespace

PanelQuery ObjOtherQueries::Grants(bool selectAnyTable, const QString& owner, const QString& name)
{
    const QString sql = selectAnyTable
        ? QStringLiteral("SELECT GRANTEE,PRIVILEGE,GRANTABLE From DBA_TAB_PRIVS WHERE grantor = :owner AND   TABLE_NAME = :name "
                         " AND OWNER = :owner")
        : QStringLiteral("SELECT GRANTEE,PRIVILEGE,GRANTABLE From ALL_TAB_PRIVS WHERE grantor = :owner AND   TABLE_NAME = :name "
                         " AND TABLE_SCHEMA = :owner");
    return {sql, OwnerName(owner, name)};
}

PanelQuery ObjOtherQueries::Synonyms(const QString& owner, const QString& name)
{
    return {QStringLiteral("select OWNER, SYNONYM_NAME, DB_LINK from all_synonyms where table_owner=:owner and table_name=:name order by 1,2"),
            OwnerName(owner, name)};
}

PanelQuery ObjOtherQueries::Info(int kind, const QString& owner, const QString& name)
{
    QString sql;
    switch (kind) {
    case 6:
        sql = QStringLiteral("select * from all_triggers where owner=:owner and trigger_name=:name");
        break;
    case 7:
        sql = QStringLiteral("select * from all_constraints where owner=:owner and constraint_name =:name");
        break;
    case 8:
        sql = QStringLiteral("select MIN_VALUE,MAX_VALUE,INCREMENT_BY,CYCLE_FLAG,ORDER_FLAG,CACHE_SIZE,LAST_NUMBER from all_sequences "
                             " where sequence_owner=:owner and sequence_name= :name");
        break;
    case 9:
        // The body rows of a package or type are left out: a synonym names the package or type itself.
        sql = QStringLiteral("select s.owner || '.' || s.synonym_name \"SYNONYM NAME\", s.table_owner || '.' || s.table_name "
                             "\"SYNONYM OBJECT\", o.object_type \"OBJECT TYPE\" , s.db_link  from all_synonyms s , all_objects o "
                             " where o.owner = s.table_owner and o.object_name = s.table_name "
                             " and o.object_type not like '% BODY' and s.owner =:owner  and s.synonym_name = :name");
        break;
    default:
        return {};
    }
    return {sql, OwnerName(owner, name)};
}

PanelQuery ObjOtherQueries::TriggerColumns(const QString& owner, const QString& name)
{
    return {QStringLiteral("select COLUMN_NAME  ,TABLE_NAME ,TABLE_OWNER , COLUMN_USAGE From all_trigger_cols "
                           " where trigger_owner=:owner  and trigger_name =:name"),
            OwnerName(owner, name)};
}

PanelQuery ObjOtherQueries::ConstraintColumns(const QString& owner, const QString& name)
{
    return {QStringLiteral("select POSITION, TABLE_NAME, COLUMN_NAME from all_cons_columns  where owner=:owner and CONSTRAINT_NAME=:name"),
            OwnerName(owner, name)};
}

PanelQuery ObjOtherQueries::Errors(const QString& owner, const QString& name, const QString& type)
{
    return {QStringLiteral("select line, text  from sys.all_errors where owner=:owner and type=:type and name=:name order by 1,2"),
            {{QStringLiteral("owner"), owner}, {QStringLiteral("type"), type}, {QStringLiteral("name"), name}}};
}

QString ObjOtherQueries::Quoted(const QString& name)
{
    return SqlQuote::Name(name);
}

QString ObjOtherQueries::RevokeStatement(const QString& privilege, const QString& owner, const QString& object,
                                         const QString& grantee)
{
    return QStringLiteral("REVOKE ") + privilege + QStringLiteral(" ON ") + Quoted(owner) + u'.' + Quoted(object)
           + QStringLiteral(" FROM ") + Quoted(grantee);
}

QString ObjOtherQueries::RevokeAllScript(const QVector<QPair<QString, QString>>& grants, const QString& owner,
                                         const QString& object)
{
    QString script;
    for (const auto& g : grants)
        script += RevokeStatement(g.second, owner, object, g.first) + QStringLiteral(";\r\n");
    return script;
}
