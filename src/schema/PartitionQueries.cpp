#include "schema/PartitionQueries.h"

namespace {
PanelQuery PartBound(const QString& sql, const QString& owner, const QString& name)
{
    return {sql, {{QStringLiteral("owner"), owner}, {QStringLiteral("name"), name}}};
}
} // namespace

PanelQuery PartitionQueries::TableMethod(const QString& owner, const QString& name)
{
    return PartBound(QStringLiteral("select partitioning_type, subpartitioning_type  from all_part_tables where owner =:owner  and   table_name = :name"),
                 owner, name);
}

PanelQuery PartitionQueries::IndexMethod(const QString& owner, const QString& name)
{
    return PartBound(QStringLiteral("select LOCALITY, PARTITIONING_TYPE,SUBPARTITIONING_TYPE from all_part_indexes where owner =:owner  and  index_name = :name"),
                 owner, name);
}

PanelQuery PartitionQueries::TableKeyColumns(const QString& owner, const QString& name, bool sub)
{
    return PartBound((sub ? QStringLiteral(" select p.column_name, c.data_type from all_subpart_key_columns  p, all_tab_columns c  ")
                      : QStringLiteral(" select p.column_name, c.data_type from all_part_key_columns  p, all_tab_columns c  "))
                     + QStringLiteral(" where trim(p.object_type)='TABLE'  and p.owner = c.owner and p.name = c.table_name and p.column_name = c.column_name ")
                     + QStringLiteral(" and p.owner=:owner  and p.name = :name order by  p.column_position "),
                 owner, name);
}

PanelQuery PartitionQueries::IndexKeyColumns(const QString& owner, const QString& name, bool sub)
{
    // "=": with LIKE an index name holding "_" would take in the key columns of its neighbours
    return PartBound(QStringLiteral(" select p.column_name from %1  p where trim(p.object_type)='INDEX'  and p.owner=:owner  and p.name = :name"
                                " order by  p.column_position ")
                     .arg(sub ? QStringLiteral("all_subpart_key_columns") : QStringLiteral("all_part_key_columns")),
                 owner, name);
}

PanelQuery PartitionQueries::TablePartitions(const QString& owner, const QString& name, bool sub)
{
    return PartBound(sub ? QStringLiteral("select  partition_name, subpartition_name, tablespace_name, high_value, subpartition_position from"
                                      " all_tab_subpartitions where table_owner= :owner and table_name=:name order by  partition_name,"
                                      " subpartition_position ")
                     : QStringLiteral("select  partition_name, partition_name, tablespace_name, high_value, partition_position, subpartition_count"
                                      " from all_tab_partitions where table_owner= :owner and table_name=:name order by partition_position "),
                 owner, name);
}

PanelQuery PartitionQueries::IndexPartitions(const QString& owner, const QString& name, bool sub)
{
    return PartBound(sub ? QStringLiteral("select  partition_name, subpartition_name, tablespace_name, high_value, subpartition_position, status"
                                      " from all_ind_subpartitions where index_owner= :owner and index_name=:name order by  partition_name,"
                                      " subpartition_position ")
                     : QStringLiteral("select  partition_name, partition_name, tablespace_name, high_value, partition_position,"
                                      " subpartition_count,status from all_ind_partitions where index_owner= :owner and index_name=:name"
                                      " order by partition_position "),
                 owner, name);
}

PanelQuery PartitionQueries::Attributes(bool index, bool sub, const QString& owner, const QString& name, const QString& part)
{
    const QString sql = index ? (sub ? QStringLiteral("select * from all_ind_subpartitions where index_owner=:owner and index_name=:name and"
                                                      " subpartition_name=:part")
                                     : QStringLiteral("select * from all_ind_partitions where index_owner=:owner and index_name=:name and"
                                                      " partition_name=:part"))
                              : (sub ? QStringLiteral("select * from all_tab_subpartitions where table_owner=:owner and table_name=:name and"
                                                      " subpartition_name=:part")
                                     : QStringLiteral("select * from all_tab_partitions where table_owner=:owner and table_name=:name and"
                                                      " partition_name=:part"));
    PanelQuery q = PartBound(sql, owner, name);
    q.binds.append({QStringLiteral("part"), part});
    return q;
}

QString PartitionQueries::Tablespaces()
{
    return QStringLiteral("select tablespace_name from sys.dba_tablespaces order by 1");
}
