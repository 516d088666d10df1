#include "data/querybuilder/SchemaQueries.h"

namespace SchemaQueries {

QString OwnerList()
{
    return QStringLiteral("select username from all_users order by 1");
}

QString ObjectList(const QString& tabKey)
{
    if (tabKey == QLatin1String("SYNONYM"))
        return QStringLiteral("select  s.synonym_name from all_synonyms s, all_objects o where o.owner = s.table_owner "
                              "and o.object_name = s.table_name and o.object_type in ('TABLE','VIEW') and s.owner "
                              "=:owner and s.synonym_name like :object_name  order by  1");
    return QStringLiteral("select object_name from all_objects where object_type = :otype and owner = :owner and "
                          "object_name like :object_name order by 1 ");
}

QString ColumnList(bool synonym)
{
    if (synonym)
        return QStringLiteral("select column_name from  all_synonyms s, all_tab_columns c  where s.table_owner = "
                              "c.owner  and  s.table_name = c.table_name and s.owner =:owner and  s.synonym_name = "
                              ":table_name order by c.column_id ");
    return QStringLiteral("select column_name,data_type from all_tab_columns where table_name = :table_name and "
                          "owner=:owner order by column_id");
}

} // namespace SchemaQueries
