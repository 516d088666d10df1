#include "ora/embedded/EmbeddedPartitionViews.h"

#include "ora/embedded/EmbeddedObjectTimes.h"
#include "ora/embedded/EmbeddedSegments.h"

namespace {
QString Col(const char* column, const char* unset)
{
    return EmbeddedSegments::Column(column, QLatin1String(unset));
}

// The physical columns of a partition's segment record s, as the partition views show them.
QString Physical(bool table)
{
    QString out = QStringLiteral("%1 AS TABLESPACE_NAME, %2 AS PCT_FREE, ").arg(Col("tablespace", "'USERS'"), Col("pct_free", "10"));
    if (table)
        out += QStringLiteral("s.pct_used AS PCT_USED, ");
    return out + QStringLiteral("%1 AS INI_TRANS, %2 AS MAX_TRANS, %3 AS INITIAL_EXTENT, %4 AS NEXT_EXTENT, %5 AS MIN_EXTENT,"
                                " %6 AS MAX_EXTENT, 2147483645 AS MAX_SIZE, s.pct_increase AS PCT_INCREASE, s.freelists AS FREELISTS,"
                                " s.freelist_groups AS FREELIST_GROUPS, %7 AS LOGGING, ")
                     .arg(Col("ini_trans", table ? "1" : "2"), Col("max_trans", "255"), Col("initial_extent", "65536"),
                          Col("next_extent", "1048576"), Col("min_extents", "1"), Col("max_extents", "2147483645"),
                          QStringLiteral("CASE %1 WHEN 'NO' THEN 'NO' ELSE 'YES' END").arg(Col("logging", "'YES'")));
}

QString Join(const char* type)
{
    return EmbeddedSegments::Join(QStringLiteral("p.owner"),
                                  QStringLiteral("p.object_name || '\"' || CASE p.subpartition_name WHEN '' THEN p.partition_name"
                                                 " ELSE p.subpartition_name END"),
                                  QStringLiteral("'%1'").arg(QLatin1String(type)));
}

const char* kTableStats = " NULL AS NUM_ROWS, NULL AS BLOCKS, NULL AS EMPTY_BLOCKS, NULL AS AVG_SPACE, NULL AS CHAIN_CNT,"
                          " NULL AS AVG_ROW_LEN, NULL AS SAMPLE_SIZE, NULL AS LAST_ANALYZED, ";
const char* kIndexStats = " NULL AS BLEVEL, NULL AS LEAF_BLOCKS, NULL AS DISTINCT_KEYS, NULL AS AVG_LEAF_BLOCKS_PER_KEY,"
                          " NULL AS AVG_DATA_BLOCKS_PER_KEY, NULL AS CLUSTERING_FACTOR, NULL AS NUM_ROWS, NULL AS SAMPLE_SIZE,"
                          " NULL AS LAST_ANALYZED, ";
const char* kPool = "coalesce(s.buffer_pool, 'DEFAULT') AS BUFFER_POOL, 'DEFAULT' AS FLASH_CACHE, 'DEFAULT' AS CELL_FLASH_CACHE, ";
} // namespace

QStringList EmbeddedPartitionViews::Statements(const QString& user, bool dba)
{
    QStringList out;
    const auto view = [&](const QString& name, const QString& body, const QString& ownerColumn) {
        out << QStringLiteral("CREATE TEMP VIEW \"ALL_%1\" AS %2").arg(name, body);
        if (dba)
            out << QStringLiteral("CREATE TEMP VIEW \"DBA_%1\" AS SELECT * FROM \"ALL_%1\"").arg(name);
        out << QStringLiteral("CREATE TEMP VIEW \"USER_%1\" AS SELECT * FROM \"ALL_%1\" WHERE %2 = '%3'").arg(name, ownerColumn, user);
    };
    // Only the objects the session sees: those of ALL_TABLES and ALL_INDEXES.
    const QString count = QStringLiteral("(SELECT count(*) FROM tvkcat.partitions p WHERE p.owner = o.owner AND p.object_name = o.name"
                                         " AND p.type = o.type AND p.subpartition_name = '')");
    const QString keys = QStringLiteral("(SELECT count(*) FROM tvkcat.part_key_columns k WHERE k.owner = o.owner AND k.name = o.name"
                                        " AND k.object_type = o.type AND k.sub = %1)");
    const QString defSubs = QStringLiteral("CASE WHEN o.sub_method = '' THEN 0 ELSE (SELECT count(*) FROM tvkcat.partitions p"
                                           " WHERE p.owner = o.owner AND p.object_name = o.name AND p.type = o.type AND p.subpartition_name <> ''"
                                           " AND p.partition_name = (SELECT min(q.partition_name) FROM tvkcat.partitions q WHERE q.owner = o.owner"
                                           " AND q.object_name = o.name AND q.type = o.type AND q.position = 1 AND q.subpartition_name = '')) END");
    const QString subType = QStringLiteral("CASE o.sub_method WHEN '' THEN 'NONE' ELSE o.sub_method END");
    view(QStringLiteral("PART_TABLES"), QStringLiteral(
        "SELECT o.owner AS OWNER, tvk_name(o.name) AS TABLE_NAME, o.method AS PARTITIONING_TYPE, %1 AS SUBPARTITIONING_TYPE,"
        " %2 AS PARTITION_COUNT, %3 AS DEF_SUBPARTITION_COUNT, %4 AS PARTITIONING_KEY_COUNT, %5 AS SUBPARTITIONING_KEY_COUNT,"
        " 'VALID' AS STATUS, 'USERS' AS DEF_TABLESPACE_NAME, 10 AS DEF_PCT_FREE, NULL AS DEF_PCT_USED, 1 AS DEF_INI_TRANS,"
        " 255 AS DEF_MAX_TRANS, 'DEFAULT' AS DEF_INITIAL_EXTENT, 'DEFAULT' AS DEF_NEXT_EXTENT, 'DEFAULT' AS DEF_MIN_EXTENTS,"
        " 'DEFAULT' AS DEF_MAX_EXTENTS, 'DEFAULT' AS DEF_MAX_SIZE, 'DEFAULT' AS DEF_PCT_INCREASE, NULL AS DEF_FREELISTS,"
        " NULL AS DEF_FREELIST_GROUPS, 'NONE' AS DEF_LOGGING, 'NONE' AS DEF_COMPRESSION, NULL AS DEF_COMPRESS_FOR,"
        " 'DEFAULT' AS DEF_BUFFER_POOL, 'DEFAULT' AS DEF_FLASH_CACHE, 'DEFAULT' AS DEF_CELL_FLASH_CACHE,"
        " NULL AS REF_PTN_CONSTRAINT_NAME, NULL AS \"INTERVAL\", 'NO' AS AUTOLIST, NULL AS INTERVAL_SUBPARTITION,"
        " 'NO' AS AUTOLIST_SUBPARTITION, 'NO' AS IS_NESTED, 'NONE' AS DEF_SEGMENT_CREATION, 'ON' AS DEF_INDEXING"
        " FROM tvkcat.part_objects o WHERE o.type = 'TABLE'"
        " AND EXISTS (SELECT 1 FROM \"ALL_TABLES\" t WHERE t.OWNER = o.owner AND t.TABLE_NAME = tvk_name(o.name))")
        .arg(subType, count, defSubs, keys.arg(0), keys.arg(1)), QStringLiteral("OWNER"));
    view(QStringLiteral("PART_INDEXES"), QStringLiteral(
        "SELECT o.owner AS OWNER, tvk_name(o.name) AS INDEX_NAME, tvk_name(o.table_name) AS TABLE_NAME, o.method AS PARTITIONING_TYPE,"
        " %1 AS SUBPARTITIONING_TYPE, %2 AS PARTITION_COUNT, %3 AS DEF_SUBPARTITION_COUNT, %4 AS PARTITIONING_KEY_COUNT,"
        " %5 AS SUBPARTITIONING_KEY_COUNT, o.locality AS LOCALITY,"
        " CASE WHEN o.locality = 'GLOBAL' OR (SELECT k.column_name FROM tvkcat.part_key_columns k WHERE k.owner = o.owner"
        " AND k.name = o.name AND k.object_type = 'INDEX' AND k.sub = 0 AND k.column_position = 1)"
        " = (SELECT upper(c.COLUMN_NAME) FROM \"ALL_IND_COLUMNS\" c WHERE c.INDEX_OWNER = o.owner AND c.INDEX_NAME = tvk_name(o.name)"
        " AND c.COLUMN_POSITION = 1) THEN 'PREFIXED' ELSE 'NON_PREFIXED' END AS ALIGNMENT,"
        " 'USERS' AS DEF_TABLESPACE_NAME, 10 AS DEF_PCT_FREE, 2 AS DEF_INI_TRANS, 255 AS DEF_MAX_TRANS, 'DEFAULT' AS DEF_INITIAL_EXTENT,"
        " 'DEFAULT' AS DEF_NEXT_EXTENT, 'DEFAULT' AS DEF_MIN_EXTENTS, 'DEFAULT' AS DEF_MAX_EXTENTS, 'DEFAULT' AS DEF_MAX_SIZE,"
        " 'DEFAULT' AS DEF_PCT_INCREASE, NULL AS DEF_FREELISTS, NULL AS DEF_FREELIST_GROUPS, 'NONE' AS DEF_LOGGING,"
        " 'DEFAULT' AS DEF_BUFFER_POOL, 'DEFAULT' AS DEF_FLASH_CACHE, 'DEFAULT' AS DEF_CELL_FLASH_CACHE, NULL AS DEF_PARAMETERS,"
        " NULL AS \"INTERVAL\", 'NO' AS AUTOLIST, NULL AS INTERVAL_SUBPARTITION, 'NO' AS AUTOLIST_SUBPARTITION"
        " FROM tvkcat.part_objects o WHERE o.type = 'INDEX'"
        " AND EXISTS (SELECT 1 FROM \"ALL_INDEXES\" i WHERE i.OWNER = o.owner AND i.INDEX_NAME = tvk_name(o.name))")
        .arg(subType, count, defSubs, keys.arg(0), keys.arg(1)), QStringLiteral("OWNER"));
    const QString keyColumns = QStringLiteral(
        "SELECT k.owner AS OWNER, tvk_name(k.name) AS NAME, k.object_type AS OBJECT_TYPE, tvk_name(k.column_name) AS COLUMN_NAME,"
        " k.column_position AS COLUMN_POSITION, NULL AS COLLATED_COLUMN_ID FROM tvkcat.part_key_columns k"
        " WHERE k.sub = %1 AND EXISTS (SELECT 1 FROM tvkcat.part_objects o WHERE o.owner = k.owner AND o.name = k.name AND o.type = k.object_type)");
    view(QStringLiteral("PART_KEY_COLUMNS"), keyColumns.arg(0), QStringLiteral("OWNER"));
    view(QStringLiteral("SUBPART_KEY_COLUMNS"), keyColumns.arg(1), QStringLiteral("OWNER"));

    const QString partPosition = QStringLiteral("(SELECT q.position FROM tvkcat.partitions q WHERE q.owner = p.owner AND q.object_name = p.object_name"
                                                " AND q.type = p.type AND q.partition_name = p.partition_name AND q.subpartition_name = '')");
    const QString subCount = QStringLiteral("(SELECT count(*) FROM tvkcat.partitions q WHERE q.owner = p.owner AND q.object_name = p.object_name"
                                            " AND q.type = p.type AND q.partition_name = p.partition_name AND q.subpartition_name <> '')");
    const QString seen = QStringLiteral(" AND EXISTS (SELECT 1 FROM \"ALL_PART_%1\" v WHERE v.OWNER = p.owner AND v.%2 = tvk_name(p.object_name))");
    view(QStringLiteral("TAB_PARTITIONS"), QStringLiteral(
        "SELECT p.owner AS TABLE_OWNER, tvk_name(p.object_name) AS TABLE_NAME, CASE o.sub_method WHEN '' THEN 'NO' ELSE 'YES' END AS COMPOSITE,"
        " p.partition_name AS PARTITION_NAME, %1 AS SUBPARTITION_COUNT, p.high_value AS HIGH_VALUE, length(p.high_value) AS HIGH_VALUE_LENGTH,"
        " p.position AS PARTITION_POSITION, ")
        .arg(subCount) + Physical(true) + QStringLiteral("'DISABLED' AS COMPRESSION, NULL AS COMPRESS_FOR,") + QLatin1String(kTableStats)
        + QLatin1String(kPool)
        + QStringLiteral("'NO' AS GLOBAL_STATS, 'NO' AS USER_STATS, 'NO' AS IS_NESTED, NULL AS PARENT_TABLE_PARTITION, 'NO' AS \"INTERVAL\","
                         " 'YES' AS SEGMENT_CREATED, 'ON' AS INDEXING, 'NO' AS READ_ONLY"
                         " FROM tvkcat.partitions p JOIN tvkcat.part_objects o ON o.owner = p.owner AND o.name = p.object_name AND o.type = p.type")
        + Join("TABLE PARTITION") + QStringLiteral(" WHERE p.type = 'TABLE' AND p.subpartition_name = ''")
        + seen.arg(QStringLiteral("TABLES"), QStringLiteral("TABLE_NAME")),
         QStringLiteral("TABLE_OWNER"));
    view(QStringLiteral("TAB_SUBPARTITIONS"), QStringLiteral(
        "SELECT p.owner AS TABLE_OWNER, tvk_name(p.object_name) AS TABLE_NAME, p.partition_name AS PARTITION_NAME,"
        " p.subpartition_name AS SUBPARTITION_NAME, p.high_value AS HIGH_VALUE, length(p.high_value) AS HIGH_VALUE_LENGTH,"
        " %1 AS PARTITION_POSITION, p.position AS SUBPARTITION_POSITION, ")
        .arg(partPosition) + Physical(true) + QStringLiteral("'DISABLED' AS COMPRESSION, NULL AS COMPRESS_FOR,") + QLatin1String(kTableStats)
        + QLatin1String(kPool)
        + QStringLiteral("'NO' AS GLOBAL_STATS, 'NO' AS USER_STATS, 'NO' AS \"INTERVAL\", 'YES' AS SEGMENT_CREATED, 'ON' AS INDEXING,"
                         " 'NO' AS READ_ONLY FROM tvkcat.partitions p")
        + Join("TABLE SUBPARTITION") + QStringLiteral(" WHERE p.type = 'TABLE' AND p.subpartition_name <> ''")
        + seen.arg(QStringLiteral("TABLES"), QStringLiteral("TABLE_NAME")),
         QStringLiteral("TABLE_OWNER"));
    view(QStringLiteral("IND_PARTITIONS"), QStringLiteral(
        "SELECT p.owner AS INDEX_OWNER, tvk_name(p.object_name) AS INDEX_NAME, CASE o.sub_method WHEN '' THEN 'NO' ELSE 'YES' END AS COMPOSITE,"
        " p.partition_name AS PARTITION_NAME, %1 AS SUBPARTITION_COUNT, p.high_value AS HIGH_VALUE, length(p.high_value) AS HIGH_VALUE_LENGTH,"
        " p.position AS PARTITION_POSITION, CASE WHEN o.sub_method <> '' THEN 'N/A' ELSE p.status END AS STATUS, ")
        .arg(subCount) + Physical(false) + QStringLiteral("'DISABLED' AS COMPRESSION,") + QLatin1String(kIndexStats) + QLatin1String(kPool)
        + QStringLiteral("'NO' AS USER_STATS, NULL AS PCT_DIRECT_ACCESS, 'NO' AS GLOBAL_STATS, NULL AS DOMIDX_OPSTATUS, NULL AS PARAMETERS,"
                         " 'NO' AS \"INTERVAL\", 'YES' AS SEGMENT_CREATED, 'NO' AS ORPHANED_ENTRIES"
                         " FROM tvkcat.partitions p JOIN tvkcat.part_objects o ON o.owner = p.owner AND o.name = p.object_name AND o.type = p.type")
        + Join("INDEX PARTITION") + QStringLiteral(" WHERE p.type = 'INDEX' AND p.subpartition_name = ''")
        + seen.arg(QStringLiteral("INDEXES"), QStringLiteral("INDEX_NAME")),
         QStringLiteral("INDEX_OWNER"));
    view(QStringLiteral("IND_SUBPARTITIONS"), QStringLiteral(
        "SELECT p.owner AS INDEX_OWNER, tvk_name(p.object_name) AS INDEX_NAME, p.partition_name AS PARTITION_NAME,"
        " p.subpartition_name AS SUBPARTITION_NAME, p.high_value AS HIGH_VALUE, length(p.high_value) AS HIGH_VALUE_LENGTH,"
        " %1 AS PARTITION_POSITION, p.position AS SUBPARTITION_POSITION, p.status AS STATUS, ")
        .arg(partPosition) + Physical(false) + QStringLiteral("'DISABLED' AS COMPRESSION,") + QLatin1String(kIndexStats) + QLatin1String(kPool)
        + QStringLiteral("'NO' AS USER_STATS, 'NO' AS GLOBAL_STATS, 'NO' AS \"INTERVAL\", 'YES' AS SEGMENT_CREATED FROM tvkcat.partitions p")
        + Join("INDEX SUBPARTITION") + QStringLiteral(" WHERE p.type = 'INDEX' AND p.subpartition_name <> ''")
        + seen.arg(QStringLiteral("INDEXES"), QStringLiteral("INDEX_NAME")),
         QStringLiteral("INDEX_OWNER"));
    return out;
}

QString EmbeddedPartitionViews::Objects()
{
    return QStringLiteral(
        "SELECT p.owner, tvk_name(p.object_name), CASE p.subpartition_name WHEN '' THEN p.partition_name ELSE p.subpartition_name END,"
        // A partition split in subpartitions keeps its data in them.
        " p.object_id, CASE WHEN p.subpartition_name = '' AND EXISTS (SELECT 1 FROM tvkcat.partitions s WHERE s.owner = p.owner"
        " AND s.object_name = p.object_name AND s.type = p.type AND s.partition_name = p.partition_name"
        " AND s.subpartition_name <> '') THEN NULL ELSE p.object_id END, p.type || CASE p.subpartition_name WHEN '' THEN ' PARTITION' ELSE ' SUBPARTITION' END,"
        " pt.created, pt.last_ddl_time, 'VALID', 'N', 'N' FROM tvkcat.partitions p")
        // a partition has the times of its table or index
        + EmbeddedObjectTimes::Join(QStringLiteral("pt"), QStringLiteral("p.owner"), QStringLiteral("p.object_name"), QStringLiteral("p.type"));
}

QString EmbeddedPartitionViews::Partitioned(const QString& owner, const QString& name, const char* type)
{
    return QStringLiteral("CASE WHEN EXISTS (SELECT 1 FROM tvkcat.part_objects po WHERE po.owner = %1 AND po.name = %2 AND po.type = '%3')"
                          " THEN 'YES' ELSE 'NO' END")
        .arg(owner, name, QLatin1String(type));
}

QString EmbeddedPartitionViews::RowMovement(const QString& owner, const QString& name)
{
    return QStringLiteral("CASE WHEN EXISTS (SELECT 1 FROM tvkcat.part_objects po WHERE po.owner = %1 AND po.name = %2 AND po.type = 'TABLE'"
                          " AND po.row_movement = 1) OR EXISTS (SELECT 1 FROM tvkcat.row_movement rm WHERE rm.owner = %1 AND rm.table_name = %2)"
                          " THEN 'ENABLED' ELSE 'DISABLED' END")
        .arg(owner, name);
}

QString EmbeddedPartitionViews::IndexStatus(const QString& owner, const QString& name)
{
    return QStringLiteral("CASE WHEN EXISTS (SELECT 1 FROM tvkcat.part_objects po WHERE po.owner = %1 AND po.name = %2 AND po.type = 'INDEX')"
                          " THEN 'N/A' ELSE coalesce((SELECT us.status FROM tvkcat.index_status us WHERE us.owner = %1 AND us.index_name = %2),"
                          " 'VALID') END")
        .arg(owner, name);
}
