#include "schema/IndexQueries.h"

namespace {
PanelQuery Bound(const QString& sql, const QString& owner, const QString& name)
{
    return {sql, {{QStringLiteral("owner"), owner}, {QStringLiteral("name"), name}}};
}
} // namespace

PanelQuery IndexQueries::IndexType(const QString& owner, const QString& name)
{
    return Bound(QStringLiteral("select index_type from all_indexes where owner=:owner and index_name=:name "), owner, name);
}

PanelQuery IndexQueries::Columns(const QString& owner, const QString& name, bool functionBased)
{
    // the expressions of a multi-column index in key order, not as the server happens to return them
    if (functionBased)
        return Bound(QStringLiteral("select column_expression,'' from ALL_IND_EXPRESSIONS where index_name = :name and index_owner=:owner"
                                    " order by column_position"),
                     owner, name);
    return Bound(QStringLiteral(" select i.column_name, t.data_type from all_ind_columns i, all_tab_columns t  ")
                     + QStringLiteral(" where i.table_owner = t.owner and i.table_name = t.table_name  and i.column_name = t.column_name ")
                     + QStringLiteral(" and i.index_owner = :owner and i.index_name = :name order by i.column_position "),
                 owner, name);
}

PanelQuery IndexQueries::Partitioning(const QString& owner, const QString& name)
{
    return Bound(QStringLiteral("select LOCALITY, PARTITIONING_TYPE,SUBPARTITIONING_TYPE from all_part_indexes where owner =:owner  and"
                                "  index_name = :name"),
                 owner, name);
}

PanelQuery IndexQueries::Definition(const QString& owner, const QString& name)
{
    return Bound(QStringLiteral(" select *  from all_indexes where owner=:owner and index_name =:name "), owner, name);
}

PanelQuery IndexQueries::Info(const QString& owner, const QString& name)
{
    return Bound(QStringLiteral("select * from all_indexes where owner=:owner and index_name=:name"), owner, name);
}

QString IndexQueries::Tablespaces()
{
    return QStringLiteral("select tablespace_name from sys.dba_tablespaces order by 1");
}
