#include "ora/embedded/EmbeddedIndexViews.h"

#include "ora/embedded/EmbeddedPartitionViews.h"
#include "ora/embedded/EmbeddedSegments.h"
#include "ora/embedded/EmbeddedTableKeys.h"

QStringList EmbeddedIndexViews::Statements(const std::function<QString(const QString&)>& eachSchema, const QString& user,
                                           bool dba)
{
    QStringList out;
    const auto twins = [&](const QString& name, const QString& ownerColumn) {
        if (dba)
            out << QStringLiteral("CREATE TEMP VIEW \"DBA_%1\" AS SELECT * FROM \"ALL_%1\"").arg(name);
        out << QStringLiteral("CREATE TEMP VIEW \"USER_%1\" AS SELECT * FROM \"ALL_%1\" WHERE %2 = '%3'").arg(name, ownerColumn, user);
    };
    // Every index of the schema with what SQLite knows of it.
    const QString indexes = QStringLiteral(
        "(SELECT '%S' AS OWNER, %1 AS INDEX_NAME, upper(m.name) AS TABLE_NAME, m.name AS table_key, il.name AS index_key,"
        " il.\"unique\" AS is_unique, il.origin AS origin"
        " FROM %D.sqlite_master m JOIN pragma_index_list(m.name, '%D') il WHERE m.type = 'table') i")
                                .arg(EmbeddedTableKeys::IndexName(QStringLiteral("'%S'")));
    const QString functionBased = QStringLiteral(
        "EXISTS (SELECT 1 FROM tvkcat.index_expressions e WHERE e.owner = i.OWNER AND e.index_name = i.INDEX_NAME)");
    const auto col = [](const char* column, const char* unset) { return EmbeddedSegments::Column(column, QLatin1String(unset)); };
    out << QStringLiteral("CREATE TEMP VIEW \"ALL_INDEXES\" AS ") + eachSchema(QStringLiteral(
        "SELECT i.OWNER, tvk_name(i.INDEX_NAME) AS INDEX_NAME,"
        " CASE WHEN %1 THEN 'FUNCTION-BASED ' ELSE '' END || coalesce(s.index_type, 'NORMAL') AS INDEX_TYPE,"
        " i.OWNER AS TABLE_OWNER, tvk_name(i.TABLE_NAME) AS TABLE_NAME, 'TABLE' AS TABLE_TYPE,"
        " CASE i.is_unique WHEN 1 THEN 'UNIQUE' ELSE 'NONUNIQUE' END AS UNIQUENESS, 'DISABLED' AS COMPRESSION,"
        " NULL AS PREFIX_LENGTH, %2 AS TABLESPACE_NAME, %3 AS INI_TRANS, %4 AS MAX_TRANS, %5 AS INITIAL_EXTENT,"
        " %6 AS NEXT_EXTENT, %7 AS MIN_EXTENTS, %8 AS MAX_EXTENTS, s.pct_increase AS PCT_INCREASE, NULL AS PCT_THRESHOLD,"
        " NULL AS INCLUDE_COLUMN, s.freelists AS FREELISTS, s.freelist_groups AS FREELIST_GROUPS, %9 AS PCT_FREE,")
        .arg(functionBased, col("tablespace", "'USERS'"), col("ini_trans", "2"), col("max_trans", "255"),
             col("initial_extent", "65536"), col("next_extent", "1048576"), col("min_extents", "1"),
             col("max_extents", "2147483645"), col("pct_free", "10"))
        + QStringLiteral(
        " %1 AS LOGGING, si.blevel AS BLEVEL, si.leaf_blocks AS LEAF_BLOCKS, si.distinct_keys AS DISTINCT_KEYS,"
        " CASE WHEN si.distinct_keys > 0 THEN max(1, si.leaf_blocks / si.distinct_keys) END AS AVG_LEAF_BLOCKS_PER_KEY,"
        " CASE WHEN si.distinct_keys > 0 THEN max(1, si.clustering_factor / si.distinct_keys) END AS AVG_DATA_BLOCKS_PER_KEY,"
        " si.clustering_factor AS CLUSTERING_FACTOR, %5 AS STATUS, si.num_rows AS NUM_ROWS, si.sample_size AS SAMPLE_SIZE,"
        " si.last_analyzed AS LAST_ANALYZED, %2 AS DEGREE, '1' AS INSTANCES, %6 AS PARTITIONED, 'N' AS TEMPORARY,"
        " CASE WHEN i.origin <> 'c' AND i.INDEX_NAME LIKE 'SYS\\_C%' ESCAPE '\\' THEN 'Y' ELSE 'N' END AS GENERATED,"
        " 'N' AS SECONDARY, %3 AS BUFFER_POOL, 'DEFAULT' AS FLASH_CACHE, 'DEFAULT' AS CELL_FLASH_CACHE, 'NO' AS USER_STATS,"
        " NULL AS DURATION, NULL AS PCT_DIRECT_ACCESS, NULL AS ITYP_OWNER, NULL AS ITYP_NAME, NULL AS PARAMETERS,"
        " 'NO' AS GLOBAL_STATS, NULL AS DOMIDX_STATUS, NULL AS DOMIDX_OPSTATUS,"
        " CASE WHEN %4 THEN 'ENABLED' END AS FUNCIDX_STATUS, 'NO' AS JOIN_INDEX, 'NO' AS IOT_REDUNDANT_PKEY_ELIM,"
        " 'NO' AS DROPPED, 'VISIBLE' AS VISIBILITY, NULL AS DOMIDX_MANAGEMENT, 'YES' AS SEGMENT_CREATED,"
        " 'NO' AS ORPHANED_ENTRIES, 'FULL' AS INDEXING, 'NO' AS AUTO FROM ")
        .arg(col("logging", "'YES'"), col("degree", "'1'"), col("buffer_pool", "'DEFAULT'"), functionBased,
             EmbeddedPartitionViews::IndexStatus(QStringLiteral("i.OWNER"), QStringLiteral("i.INDEX_NAME")),
             EmbeddedPartitionViews::Partitioned(QStringLiteral("i.OWNER"), QStringLiteral("i.INDEX_NAME"), "INDEX"))
        + indexes + EmbeddedSegments::Join(QStringLiteral("i.OWNER"), QStringLiteral("i.INDEX_NAME"), QStringLiteral("'INDEX'"))
        + QStringLiteral(" LEFT JOIN tvkcat.ind_stats si ON si.owner = i.OWNER AND si.index_name = i.INDEX_NAME"
                         " AND si.table_name = i.TABLE_NAME"));
    twins(QStringLiteral("INDEXES"), QStringLiteral("OWNER"));

    // An expression's place holds the hidden column the server makes for it.
    out << QStringLiteral("CREATE TEMP VIEW \"ALL_IND_COLUMNS\" AS ") + eachSchema(QStringLiteral(
        "SELECT i.OWNER AS INDEX_OWNER, tvk_name(i.INDEX_NAME) AS INDEX_NAME, i.OWNER AS TABLE_OWNER, tvk_name(i.TABLE_NAME) AS TABLE_NAME,"
        " tvk_name(coalesce(e.column_name, ii.name)) AS COLUMN_NAME, ii.seqno + 1 AS COLUMN_POSITION,"
        " (SELECT tvk_type(p.type, 1) FROM pragma_table_info(i.table_key, '%D') p WHERE p.name = ii.name) AS COLUMN_LENGTH,"
        " (SELECT coalesce(tvk_type(p.type, 4), 0) FROM pragma_table_info(i.table_key, '%D') p WHERE p.name = ii.name) AS CHAR_LENGTH,"
        " CASE ii.\"desc\" WHEN 1 THEN 'DESC' ELSE 'ASC' END AS DESCEND, NULL AS COLLATED_COLUMN_ID FROM ")
        + indexes
        + QStringLiteral(" JOIN pragma_index_xinfo(i.index_key, '%D') ii ON ii.key = 1"
                         " LEFT JOIN tvkcat.index_expressions e ON e.owner = i.OWNER AND e.index_name = i.INDEX_NAME"
                         " AND e.column_position = ii.seqno + 1"));
    twins(QStringLiteral("IND_COLUMNS"), QStringLiteral("INDEX_OWNER"));

    out << QStringLiteral(
        "CREATE TEMP VIEW \"ALL_IND_EXPRESSIONS\" AS SELECT e.owner AS INDEX_OWNER, tvk_text(e.index_name) AS INDEX_NAME,"
        " i.TABLE_OWNER, i.TABLE_NAME, tvk_text(e.column_expression) AS COLUMN_EXPRESSION, e.column_position AS COLUMN_POSITION"
        " FROM tvkcat.index_expressions e JOIN \"ALL_INDEXES\" i ON i.OWNER = e.owner AND i.INDEX_NAME = tvk_text(e.index_name)");
    twins(QStringLiteral("IND_EXPRESSIONS"), QStringLiteral("INDEX_OWNER"));

    return out;
}
