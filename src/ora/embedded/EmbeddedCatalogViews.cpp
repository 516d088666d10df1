#include "ora/embedded/EmbeddedCatalogViews.h"

#include "ora/core/SqlQuote.h"
#include "ora/embedded/EmbeddedColumnVisibility.h"
#include "ora/embedded/EmbeddedDateTime.h"
#include "ora/embedded/EmbeddedGrantViews.h"
#include "ora/embedded/EmbeddedIndexViews.h"
#include "ora/embedded/EmbeddedInstanceViews.h"
#include "ora/embedded/EmbeddedObjectCacheViews.h"
#include "ora/embedded/EmbeddedSortUsageView.h"
#include "ora/embedded/EmbeddedMviewViews.h"
#include "ora/embedded/EmbeddedNestedTables.h"
#include "ora/embedded/EmbeddedObjectTimes.h"
#include "ora/embedded/EmbeddedParameters.h"
#include "ora/embedded/EmbeddedPartitionViews.h"
#include "ora/embedded/EmbeddedTempTables.h"
#include "ora/embedded/EmbeddedSessionViews.h"
#include "ora/embedded/EmbeddedSchemaFiles.h"
#include "ora/embedded/EmbeddedSegments.h"
#include "ora/embedded/EmbeddedTableKeys.h"
#include "ora/embedded/EmbeddedQuotaViews.h"
#include "ora/embedded/EmbeddedUserViews.h"
#include "ora/embedded/EmbeddedSqlAreaViews.h"
#include "ora/embedded/EmbeddedSessionHistoryView.h"
#include "ora/embedded/EmbeddedStatisticsViews.h"
#include "ora/embedded/EmbeddedRedoLog.h"
#include "ora/embedded/EmbeddedStorageViews.h"
#include "ora/embedded/EmbeddedViewConstraints.h"

#include <QRegularExpression>

namespace {
QString Union(const QStringList& schemas, const QStringList& dbs, const QString& part)
{
    QStringList parts;
    for (int i = 0; i < schemas.size(); ++i) {
        // A schema that is not attached is read through the schema's own connection.
        QString p = dbs[i].isEmpty() ? EmbeddedSchemaFiles::AsRead(part) : part;
        p.replace(QLatin1String("%S"), schemas[i]);
        p.replace(QLatin1String("%D"), dbs[i]);
        parts << p;
    }
    return parts.join(QStringLiteral(" UNION ALL "));
}
} // namespace

QStringList EmbeddedCatalogViews::Statements(const QStringList& s, const QStringList& d, const QString& user,
                                             bool dba, const QString& banner, const QString& version)
{
    QStringList out;
    auto view = [&](const QString& name, const QString& body, const QString& ownerCol, bool userView = true) {
        out << QStringLiteral("CREATE TEMP VIEW \"ALL_%1\" AS %2").arg(name, body);
        if (dba)
            out << QStringLiteral("CREATE TEMP VIEW \"DBA_%1\" AS SELECT * FROM \"ALL_%1\"").arg(name);
        if (userView)
            out << QStringLiteral("CREATE TEMP VIEW \"USER_%1\" AS SELECT * FROM \"ALL_%1\" WHERE %2 = '%3'")
                       .arg(name, ownerCol, user);
    };
    // Each object's own times. The indexes are those of ALL_INDEXES, the keys' too, named
    // as the server names them.
    const auto times = [](const QString& owner, const QString& name, const QString& type) {
        return EmbeddedObjectTimes::Column(QStringLiteral("created"), owner, name, type) + QStringLiteral(" AS CREATED, ")
               + EmbeddedObjectTimes::Column(QStringLiteral("last_ddl_time"), owner, name, type)
               + QStringLiteral(" AS LAST_DDL_TIME");
    };
    // A key's index is named as its key, unless the key was renamed after it was made.
    const QString indexName = EmbeddedTableKeys::IndexName(QStringLiteral("'%S'"));
    // The object's number; a table or index that is one segment also names its data by it
    // (a partitioned one keeps its data in its partitions).
    const auto id = [](const QString& owner, const QString& name, const QString& type) {
        return EmbeddedObjectTimes::Column(QStringLiteral("object_id"), owner, name, type);
    };
    const auto dataId = [&](const QString& owner, const QString& name, const char* kind) {
        return QStringLiteral("CASE %1 WHEN 'NO' THEN %2 END")
            .arg(EmbeddedPartitionViews::Partitioned(owner, name, kind), id(owner, name, QStringLiteral("'%1'").arg(QLatin1String(kind))));
    };
    const QString tableOrView = QStringLiteral("CASE m.type WHEN 'table' THEN 'TABLE' ELSE 'VIEW' END");
    QString objects = Union(s, d, QStringLiteral(
        "SELECT '%S' AS OWNER, tvk_name(m.name) AS OBJECT_NAME, NULL AS SUBOBJECT_NAME, %4 AS OBJECT_ID,"
        " CASE m.type WHEN 'table' THEN %5 END AS DATA_OBJECT_ID, %6 AS OBJECT_TYPE, %1,"
        " CASE m.type WHEN 'view' THEN tvk_view_status('%D', m.name) ELSE 'VALID' END AS STATUS,"
        " CASE m.type WHEN 'table' THEN @TEMPORARY@ ELSE 'N' END AS TEMPORARY, 'N' AS GENERATED"
        " FROM %D.sqlite_master m WHERE m.name NOT LIKE 'sqlite_%' AND m.type IN ('table', 'view')"
        " UNION ALL SELECT '%S', tvk_name(%2), NULL, %7, %8, 'INDEX', %3, 'VALID', 'N',"
        " CASE WHEN il.origin <> 'c' AND %2 LIKE 'SYS\\_C%' ESCAPE '\\' THEN 'Y' ELSE 'N' END"
        " FROM %D.sqlite_master m JOIN pragma_index_list(m.name, '%D') il WHERE m.type = 'table'")
        .replace(QLatin1String("@TEMPORARY@"), EmbeddedTempTables::TemporaryColumn(QStringLiteral("'%S'"), QStringLiteral("upper(m.name)")))
        .arg(times(QStringLiteral("'%S'"), QStringLiteral("upper(m.name)"), tableOrView),
             indexName, times(QStringLiteral("'%S'"), indexName, QStringLiteral("'INDEX'")),
             id(QStringLiteral("'%S'"), QStringLiteral("upper(m.name)"), tableOrView),
             dataId(QStringLiteral("'%S'"), QStringLiteral("upper(m.name)"), "TABLE"), tableOrView,
             id(QStringLiteral("'%S'"), indexName, QStringLiteral("'INDEX'")), dataId(QStringLiteral("'%S'"), indexName, "INDEX")));
    // The stored objects (sequences, synonyms, code, ...) can be many: their times are joined.
    objects += QStringLiteral(" UNION ALL SELECT o.owner, tvk_text(o.name), NULL, ot.object_id, NULL, o.type, ot.created AS CREATED,"
                              " ot.last_ddl_time AS LAST_DDL_TIME, o.status, 'N', 'N' FROM tvkcat.objects o")
               + EmbeddedObjectTimes::Join(QStringLiteral("ot"), QStringLiteral("o.owner"), QStringLiteral("o.name"), QStringLiteral("o.type"));
    objects += QStringLiteral(" UNION ALL ") + EmbeddedNestedTables::Objects();
    objects += QStringLiteral(" UNION ALL ") + EmbeddedPartitionViews::Objects();
    view(QStringLiteral("OBJECTS"), objects, QStringLiteral("OWNER"));

    // Oracle's columns in its order, the physical ones from the table's segment record, the
    // optimizer statistics those DBMS_STATS gathered (NULL until it has).
    const auto attribute = [](const char* column, const char* unset) { return EmbeddedSegments::Column(column, QLatin1String(unset)); };
    const QString tables = QStringLiteral("(") + Union(s, d, QStringLiteral(
        "SELECT '%S' AS OWNER, upper(m.name) AS TABLE_NAME, 'NO' AS NESTED FROM %D.sqlite_master m"
        " WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite_%'"
        // a table in the recycle bin is no table of its owner's any more
        " AND NOT EXISTS (SELECT 1 FROM tvkcat.recyclebin r WHERE r.owner = '%S' AND r.object_name = m.name)"))
        + QStringLiteral(" UNION ALL ") + EmbeddedNestedTables::Tables() + QStringLiteral(") t");
    const QString analyzed = QStringLiteral("CASE WHEN st.num_rows IS NOT NULL THEN 0 END");
    view(QStringLiteral("TABLES"), QStringLiteral(
        "SELECT t.OWNER, tvk_name(t.TABLE_NAME) AS TABLE_NAME, %1 AS TABLESPACE_NAME, NULL AS CLUSTER_NAME, NULL AS IOT_NAME,"
        " 'VALID' AS STATUS, %2 AS PCT_FREE, s.pct_used AS PCT_USED, %3 AS INI_TRANS, %4 AS MAX_TRANS, %5 AS INITIAL_EXTENT,"
        " %6 AS NEXT_EXTENT, %7 AS MIN_EXTENTS, %8 AS MAX_EXTENTS, s.pct_increase AS PCT_INCREASE, s.freelists AS FREELISTS,"
        " s.freelist_groups AS FREELIST_GROUPS, %9 AS LOGGING,")
        .arg(attribute("tablespace", "'USERS'"), attribute("pct_free", "10"), attribute("ini_trans", "1"),
             attribute("max_trans", "255"), attribute("initial_extent", "65536"), attribute("next_extent", "1048576"),
             attribute("min_extents", "1"), attribute("max_extents", "2147483645"),
             QStringLiteral("CASE %1 WHEN 'NO' THEN 'NO' ELSE 'YES' END").arg(attribute("logging", "'YES'")))
        + QStringLiteral(
        " 'N' AS BACKED_UP, st.num_rows AS NUM_ROWS, st.blocks AS BLOCKS, %3 AS EMPTY_BLOCKS, %3 AS AVG_SPACE, %3 AS CHAIN_CNT,"
        " st.avg_row_len AS AVG_ROW_LEN, NULL AS AVG_SPACE_FREELIST_BLOCKS, NULL AS NUM_FREELIST_BLOCKS, substr('          ' || %1, -10) AS DEGREE,"
        " '         1' AS INSTANCES, substr('     ' || %6, -5) AS CACHE, 'ENABLED' AS TABLE_LOCK, st.sample_size AS SAMPLE_SIZE, st.last_analyzed AS LAST_ANALYZED,"
        " %4 AS PARTITIONED, NULL AS IOT_TYPE, @TEMPORARY@ AS TEMPORARY, 'N' AS SECONDARY, t.NESTED, %2 AS BUFFER_POOL,"
        " 'DEFAULT' AS FLASH_CACHE, 'DEFAULT' AS CELL_FLASH_CACHE, %5 AS ROW_MOVEMENT, 'NO' AS GLOBAL_STATS,"
        " 'NO' AS USER_STATS, @DURATION@ AS DURATION, 'DISABLED' AS SKIP_CORRUPT, 'YES' AS MONITORING, NULL AS CLUSTER_OWNER,"
        " 'DISABLED' AS DEPENDENCIES, 'DISABLED' AS COMPRESSION, NULL AS COMPRESS_FOR, 'NO' AS DROPPED, 'NO' AS READ_ONLY,"
        " 'YES' AS SEGMENT_CREATED, 'DEFAULT' AS RESULT_CACHE FROM ")
        .replace(QLatin1String("@TEMPORARY@"), EmbeddedTempTables::TemporaryColumn(QStringLiteral("t.OWNER"), QStringLiteral("t.TABLE_NAME")))
        .replace(QLatin1String("@DURATION@"), EmbeddedTempTables::DurationColumn(QStringLiteral("t.OWNER"), QStringLiteral("t.TABLE_NAME")))
        .arg(attribute("degree", "'1'"), attribute("buffer_pool", "'DEFAULT'"), analyzed,
             EmbeddedPartitionViews::Partitioned(QStringLiteral("t.OWNER"), QStringLiteral("t.TABLE_NAME"), "TABLE"),
             EmbeddedPartitionViews::RowMovement(QStringLiteral("t.OWNER"), QStringLiteral("t.TABLE_NAME")),
             attribute("cache", "'N'"))
        + tables + EmbeddedSegments::Join(QStringLiteral("t.OWNER"), QStringLiteral("t.TABLE_NAME"), QStringLiteral("'TABLE'"))
        + QStringLiteral(" LEFT JOIN tvkcat.tab_stats st ON st.owner = t.OWNER AND st.table_name = t.TABLE_NAME"),
         QStringLiteral("OWNER"));

    // A DEFAULT of a long number is kept as ora_num of the text written.
    const QString cols = Union(s, d, QStringLiteral(
        "SELECT '%S' AS OWNER, tvk_name(m.name) AS TABLE_NAME, tvk_name(p.name) AS COLUMN_NAME, tvk_type(p.type, 0) AS DATA_TYPE,"
        " tvk_type(p.type, 1) AS DATA_LENGTH, tvk_type(p.type, 2) AS DATA_PRECISION, tvk_type(p.type, 3) AS DATA_SCALE,"
        " CASE WHEN p.\"notnull\" = 1 OR p.pk > 0 THEN 'N' WHEN m.type = 'view' THEN coalesce(tvk_view_column('%S', m.name, p.cid, 1), 'Y')"
        " ELSE 'Y' END AS NULLABLE, %COLUMN_ID% AS COLUMN_ID,"
        " CASE WHEN tvk_default_text(p.dflt_value) GLOB 'ora_num(''*'')' THEN substr(tvk_default_text(p.dflt_value), 10, length(tvk_default_text(p.dflt_value)) - 11) ELSE tvk_text(tvk_default_text(p.dflt_value)) END AS DATA_DEFAULT, tvk_type(p.type, 4) AS CHAR_LENGTH, tvk_type(p.type, 5) AS CHAR_USED,"
        " CASE WHEN tvk_type(p.type, 5) IS NOT NULL THEN tvk_type(p.type, 1) END AS CHAR_COL_DECL_LENGTH, %HIDDEN_COLUMN% AS HIDDEN_COLUMN,"
        " CASE WHEN p.dflt_value GLOB 'tvk_identity(*' THEN 'YES' ELSE 'NO' END AS IDENTITY_COLUMN,"
        " CASE WHEN EXISTS (SELECT 1 FROM tvkcat.identity_columns i WHERE i.owner = '%S' AND i.table_name = upper(m.name)"
        " AND i.column_name = upper(p.name) AND i.on_null = 1) OR tvk_on_null(m.sql, p.name) THEN 'YES' ELSE 'NO' END AS DEFAULT_ON_NULL,"
        " cs.num_distinct AS NUM_DISTINCT, cs.num_nulls AS NUM_NULLS,"
        " CASE WHEN cs.num_distinct > 0 THEN 1.0 / cs.num_distinct WHEN cs.num_distinct = 0 THEN 0 END AS DENSITY,"
        " cs.avg_col_len AS AVG_COL_LEN, cs.sample_size AS SAMPLE_SIZE, cs.last_analyzed AS LAST_ANALYZED,"
        " CASE WHEN p.hidden IN (2, 3) THEN 'YES' ELSE 'NO' END AS VIRTUAL_COLUMN, p.cid + 1 AS INTERNAL_COLUMN_ID"
        " FROM %D.sqlite_master m JOIN pragma_table_xinfo(m.name, '%D') p"
        " LEFT JOIN tvkcat.col_stats cs ON cs.owner = '%S' AND cs.table_name = upper(m.name) AND cs.column_name = upper(p.name)"
        " WHERE m.type IN ('table', 'view') AND m.name NOT LIKE 'sqlite_%'"
        " AND p.hidden <> 1") // virtual columns too
        .replace(QLatin1String("%COLUMN_ID%"), EmbeddedColumnVisibility::ColumnId())
        .replace(QLatin1String("%HIDDEN_COLUMN%"), EmbeddedColumnVisibility::HiddenColumn())
        // A view's column has the type its query gives it.
        .replace(QLatin1String("p.type"), QLatin1String("(CASE WHEN m.type = 'view'"
                                                         " THEN coalesce(tvk_view_column('%S', m.name, p.cid, 0), p.type) ELSE p.type END)")));
    // ALL_TAB_COLS has the columns ALL_TAB_COLUMNS leaves out of its list.
    view(QStringLiteral("TAB_COLS"), cols + QStringLiteral(" UNION ALL SELECT n.*, 'NO', n.attr_no FROM (") + EmbeddedNestedTables::Columns() + QStringLiteral(") n"),
         QStringLiteral("OWNER"));
    view(QStringLiteral("TAB_COLUMNS"), QStringLiteral(
        "SELECT OWNER, TABLE_NAME, COLUMN_NAME, DATA_TYPE, DATA_LENGTH, DATA_PRECISION, DATA_SCALE, NULLABLE, COLUMN_ID, DATA_DEFAULT,"
        " CHAR_LENGTH, CHAR_USED, CHAR_COL_DECL_LENGTH, HIDDEN_COLUMN, IDENTITY_COLUMN, DEFAULT_ON_NULL, NUM_DISTINCT, NUM_NULLS, DENSITY,"
        " AVG_COL_LEN, SAMPLE_SIZE, LAST_ANALYZED FROM \"ALL_TAB_COLS\" WHERE HIDDEN_COLUMN = 'NO'"), QStringLiteral("OWNER"));

    view(QStringLiteral("TAB_COMMENTS"), QStringLiteral(
        "SELECT o.OWNER, o.OBJECT_NAME AS TABLE_NAME, o.OBJECT_TYPE AS TABLE_TYPE, c.comments AS COMMENTS FROM \"ALL_OBJECTS\" o"
        " LEFT JOIN tvkcat.comments c ON c.owner = o.OWNER AND tvk_text(c.table_name) = o.OBJECT_NAME AND c.column_name = ''"
        " WHERE o.OBJECT_TYPE IN ('TABLE', 'VIEW')"), QStringLiteral("OWNER"));
    view(QStringLiteral("COL_COMMENTS"), QStringLiteral(
        "SELECT t.OWNER, t.TABLE_NAME, t.COLUMN_NAME, c.comments AS COMMENTS FROM \"ALL_TAB_COLUMNS\" t"
        " LEFT JOIN tvkcat.comments c ON c.owner = t.OWNER AND tvk_text(c.table_name) = t.TABLE_NAME AND tvk_text(c.column_name) = t.COLUMN_NAME"),
        QStringLiteral("OWNER"));

    out << EmbeddedIndexViews::Statements([&](const QString& part) { return Union(s, d, part); }, user, dba);
    out << EmbeddedPartitionViews::Statements(user, dba);
    out << EmbeddedSegments::Views(dba);

    // Oracle's columns in its order; keys, foreign keys, NOT NULL and CHECK constraints come from
    // the table's own text, named as the server names unnamed ones (SYS_C and a number), keys as
    // their indexes are. What the text cannot hold (a constraint disabled, or not validated, a
    // key's index that kept an old name, RELY, a deferrable key) is the catalogue's.
    const QString primaryKey = QStringLiteral(
        "tvk_key_name(%1.sql, %1.rowid, (SELECT pk.name FROM pragma_index_list(%1.name, '%D') pk WHERE pk.origin = 'pk'))");
    const QString foreignKeys = QStringLiteral("(SELECT count(DISTINCT f.id) FROM pragma_foreign_key_list(m.name, '%D') f)");
    const QString foreignKey = QStringLiteral("tvk_fk_name(m.sql, m.rowid, fk.id, %1)").arg(foreignKeys);
    const QString notNull = QStringLiteral(
        "coalesce(tvk_not_null_name(m.sql, p.name), 'SYS_C' || substr('0000000' || (m.rowid * 1000 + p.cid + 1), -7))");
    const QString check = QStringLiteral(
        "coalesce(tvk_check(m.sql, n.i, 1), 'SYS_C' || substr('0000000' || (m.rowid * 1000 + 500 + n.i), -7))");
    const QString checks = QStringLiteral(
        "(WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 32) SELECT i FROM k) n");
    const auto state = [](const QString& column, const QString& name, const QString& otherwise) {
        return QStringLiteral("coalesce((SELECT x.%1 FROM tvkcat.constraint_states x WHERE x.owner = '%S' AND x.name = %2), %3)")
            .arg(column, name, otherwise);
    };
    const auto lastChange = [](const QString& owner, const QString& name) {
        return EmbeddedObjectTimes::Column(QStringLiteral("last_ddl_time"), owner, name, QStringLiteral("'CONSTRAINT'"));
    };
    const auto generated = [](const QString& name) {
        return QStringLiteral("CASE WHEN %1 LIKE 'SYS\\_C%' ESCAPE '\\' THEN 'GENERATED NAME' ELSE 'USER NAME' END").arg(name);
    };
    const QString pk = primaryKey.arg(QStringLiteral("m"));
    const QString uk = QStringLiteral("tvk_key_name(m.sql, m.rowid, il.name)");
    QString keys = Union(s, d, QStringLiteral(
        "SELECT '%S' AS OWNER, tvk_name(%2) AS CONSTRAINT_NAME, 'P' AS CONSTRAINT_TYPE, tvk_name(m.name) AS TABLE_NAME,"
        " NULL AS SEARCH_CONDITION, NULL AS SEARCH_CONDITION_VC, NULL AS R_OWNER, NULL AS R_CONSTRAINT_NAME, NULL AS DELETE_RULE,"
        " 'ENABLED' AS STATUS, 'NOT DEFERRABLE' AS \"DEFERRABLE\", 'IMMEDIATE' AS \"DEFERRED\", %8 AS VALIDATED,"
        " %9 AS \"GENERATED\", NULL AS BAD, @R1@ AS RELY,"
        " @LC1@ AS LAST_CHANGE, '%S' AS INDEX_OWNER, tvk_name(%10) AS INDEX_NAME"
        " FROM %D.sqlite_master m WHERE m.type = 'table' AND EXISTS (SELECT 1 FROM pragma_table_info(m.name, '%D') p WHERE p.pk > 0)"
        " UNION ALL SELECT '%S', tvk_name(%11), 'U', tvk_name(m.name), NULL, NULL, NULL, NULL, NULL, 'ENABLED',"
        " 'NOT DEFERRABLE', 'IMMEDIATE', %12, %13, NULL, @R2@, @LC2@, '%S', tvk_name(%14)"
        " FROM %D.sqlite_master m JOIN pragma_index_list(m.name, '%D') il WHERE m.type = 'table' AND il.origin = 'u'"
        " UNION ALL SELECT DISTINCT '%S', tvk_name(%3), 'R', tvk_name(m.name), NULL, NULL, '%S',"
        // A key that refers to a unique key's columns refers to that key, else to the primary key.
        " (SELECT tvk_name(coalesce((SELECT tvk_key_name(r.sql, r.rowid, il.name) FROM pragma_index_list(r.name, '%D') il"
        " WHERE il.origin = 'u' AND (SELECT group_concat(upper(ii.name)) FROM (SELECT name FROM pragma_index_info(il.name, '%D')"
        " ORDER BY seqno) ii) = (SELECT group_concat(upper(f.\"to\")) FROM (SELECT \"to\" FROM pragma_foreign_key_list(m.name, '%D')"
        " WHERE id = fk.id ORDER BY seq) f)), %4))"
        " FROM %D.sqlite_master r WHERE r.type = 'table' AND upper(r.name) = upper(fk.\"table\")),"
        " CASE fk.on_delete WHEN 'CASCADE' THEN 'CASCADE' WHEN 'SET NULL' THEN 'SET NULL' ELSE 'NO ACTION' END, 'ENABLED',"
        " tvk_fk_part(m.sql, fk.id, %15, 'DEFERRABLE'), tvk_fk_part(m.sql, fk.id, %15, 'DEFERRED'), %16,"
        " %17, NULL, @R3@, @LC3@, NULL, NULL"
        " FROM %D.sqlite_master m JOIN pragma_foreign_key_list(m.name, '%D') fk WHERE m.type = 'table'"
        " UNION ALL SELECT '%S', tvk_name(%5), 'C', tvk_name(m.name),"
        " '\"' || tvk_name(p.name) || '\" IS NOT NULL', '\"' || tvk_name(p.name) || '\" IS NOT NULL', NULL, NULL, NULL, 'ENABLED',"
        " 'NOT DEFERRABLE', 'IMMEDIATE', %18, %19, NULL, @R4@, @LC4@, NULL, NULL"
        " FROM %D.sqlite_master m JOIN pragma_table_info(m.name, '%D') p WHERE m.type = 'table' AND p.\"notnull\" = 1 AND p.pk = 0"
        " UNION ALL SELECT '%S', tvk_name(%6), 'C', tvk_name(m.name),"
        " tvk_text(tvk_check(m.sql, n.i, 0)), tvk_text(tvk_check(m.sql, n.i, 0)), NULL, NULL, NULL, 'ENABLED', 'NOT DEFERRABLE', 'IMMEDIATE', %20,"
        " %21, NULL, @R5@, @LC5@, NULL, NULL"
        " FROM %D.sqlite_master m JOIN %7"
        " WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite_%' AND tvk_check(m.sql, n.i, 0) IS NOT NULL")
        .arg(pk, foreignKey, primaryKey.arg(QStringLiteral("r")), notNull, check, checks,
             state(QStringLiteral("validated"), pk, QStringLiteral("'VALIDATED'")), generated(pk))
        .arg(state(QStringLiteral("index_name"), pk, pk), uk, state(QStringLiteral("validated"), uk, QStringLiteral("'VALIDATED'")),
             generated(uk), state(QStringLiteral("index_name"), uk, uk), foreignKeys,
             state(QStringLiteral("validated"), foreignKey, QStringLiteral("'VALIDATED'")), generated(foreignKey),
             state(QStringLiteral("validated"), notNull, QStringLiteral("'VALIDATED'")))
        .arg(generated(notNull), state(QStringLiteral("validated"), check, QStringLiteral("'VALIDATED'")), generated(check))
        // Each constraint's own time of its last change.
        .replace(QLatin1String("@LC1@"), lastChange(QStringLiteral("'%S'"), pk))
        .replace(QLatin1String("@LC2@"), lastChange(QStringLiteral("'%S'"), uk))
        .replace(QLatin1String("@LC3@"), lastChange(QStringLiteral("'%S'"), foreignKey))
        .replace(QLatin1String("@LC4@"), lastChange(QStringLiteral("'%S'"), notNull))
        .replace(QLatin1String("@LC5@"), lastChange(QStringLiteral("'%S'"), check))
        .replace(QLatin1String("@R1@"), state(QStringLiteral("rely"), pk, QStringLiteral("NULL")))
        .replace(QLatin1String("@R2@"), state(QStringLiteral("rely"), uk, QStringLiteral("NULL")))
        .replace(QLatin1String("@R3@"), state(QStringLiteral("rely"), foreignKey, QStringLiteral("NULL")))
        .replace(QLatin1String("@R4@"), state(QStringLiteral("rely"), notNull, QStringLiteral("NULL")))
        .replace(QLatin1String("@R5@"), state(QStringLiteral("rely"), check, QStringLiteral("NULL"))));
    keys += QStringLiteral(
        " UNION ALL SELECT s.owner, tvk_text(s.name), s.type, tvk_text(s.table_name), tvk_text(s.search_condition), tvk_text(s.search_condition), s.r_owner, tvk_text(s.r_name),"
        " s.delete_rule, s.status, s.is_deferrable, s.is_deferred, coalesce(s.validated, 'VALIDATED'), %1, NULL, s.rely, %2,"
        // An enabled one here is a deferrable key (found by its own plain index) or CHECK.
        " CASE WHEN s.status = 'ENABLED' AND s.type IN ('P', 'U') THEN s.owner END,"
        " CASE WHEN s.status = 'ENABLED' AND s.type IN ('P', 'U') THEN tvk_text(coalesce(s.index_name, s.name)) END"
        " FROM tvkcat.constraint_states s WHERE s.status IN ('DISABLED', 'ENABLED')")
                .arg(generated(QStringLiteral("s.name")), lastChange(QStringLiteral("s.owner"), QStringLiteral("s.name")));
    keys += QStringLiteral(" UNION ALL ") + Union(s, d, EmbeddedViewConstraints::Rows());
    view(QStringLiteral("CONSTRAINTS"), keys, QStringLiteral("OWNER"));
    QString consColumns = Union(s, d, QStringLiteral(
        "SELECT '%S' AS OWNER, tvk_name(%1) AS CONSTRAINT_NAME, tvk_name(m.name) AS TABLE_NAME, tvk_name(p.name) AS COLUMN_NAME, p.pk AS POSITION"
        " FROM %D.sqlite_master m JOIN pragma_table_info(m.name, '%D') p WHERE m.type = 'table' AND p.pk > 0"
        " UNION ALL SELECT '%S', tvk_name(tvk_key_name(m.sql, m.rowid, il.name)), tvk_name(m.name), tvk_name(ii.name), ii.seqno + 1"
        " FROM %D.sqlite_master m JOIN pragma_index_list(m.name, '%D') il JOIN pragma_index_info(il.name, '%D') ii"
        " WHERE m.type = 'table' AND il.origin = 'u'"
        " UNION ALL SELECT '%S', tvk_name(%2), tvk_name(m.name), tvk_name(fk.\"from\"), fk.seq + 1"
        " FROM %D.sqlite_master m JOIN pragma_foreign_key_list(m.name, '%D') fk WHERE m.type = 'table'"
        // A NOT NULL or CHECK constraint lists each column it names, with no position.
        " UNION ALL SELECT '%S', tvk_name(%3), tvk_name(m.name), tvk_name(p.name), NULL"
        " FROM %D.sqlite_master m JOIN pragma_table_info(m.name, '%D') p WHERE m.type = 'table' AND p.\"notnull\" = 1 AND p.pk = 0"
        " UNION ALL SELECT '%S', tvk_name(%4), tvk_name(m.name), tvk_name(p.name), NULL"
        " FROM %D.sqlite_master m JOIN %5 JOIN pragma_table_info(m.name, '%D') p"
        " WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite_%' AND tvk_check(m.sql, n.i, 0) IS NOT NULL"
        " AND tvk_names_column(tvk_check(m.sql, n.i, 0), p.name)")
        .arg(pk, foreignKey, notNull, check, checks));
    consColumns += QStringLiteral(
        " UNION ALL SELECT s.owner, tvk_text(s.name), tvk_text(s.table_name), tvk_text(j.value), CASE WHEN s.type IN ('P', 'U', 'R') THEN j.key + 1 END"
        " FROM tvkcat.constraint_states s JOIN json_each(s.columns) j WHERE s.status IN ('DISABLED', 'ENABLED')");
    view(QStringLiteral("CONS_COLUMNS"), consColumns, QStringLiteral("OWNER"));

    view(QStringLiteral("VIEWS"), Union(s, d, QStringLiteral(
        "SELECT '%S' AS OWNER, tvk_name(m.name) AS VIEW_NAME, length(t.text) AS TEXT_LENGTH, tvk_text(t.text) AS TEXT"
        " FROM %D.sqlite_master m LEFT JOIN tvkcat.view_texts t ON t.owner = '%S' AND upper(t.name) = upper(m.name)"
        " WHERE m.type = 'view'")), QStringLiteral("OWNER"));
    // Which columns DML may write: every table's; a view's as its query allows.
    const QString updatable = QStringLiteral("CASE m.type WHEN 'table' THEN 'YES' ELSE coalesce(tvk_updatable('%S', '%D', m.name, p.cid, %1), 'NO') END");
    view(QStringLiteral("UPDATABLE_COLUMNS"), Union(s, d, QStringLiteral(
        "SELECT '%S' AS OWNER, tvk_name(m.name) AS TABLE_NAME, tvk_name(p.name) AS COLUMN_NAME, %1 AS UPDATABLE, %2 AS INSERTABLE,"
        " %3 AS DELETABLE FROM %D.sqlite_master m JOIN pragma_table_info(m.name, '%D') p"
        " WHERE m.type IN ('table', 'view') AND m.name NOT LIKE 'sqlite_%'")
        .arg(updatable.arg(0), updatable.arg(1), updatable.arg(2))), QStringLiteral("OWNER"));
    // Every trigger, the invalid ones too, with its head, WHEN condition and block as the
    // server splits them.
    view(QStringLiteral("TRIGGERS"), QStringLiteral(
        "SELECT p.owner AS OWNER, tvk_text(p.name) AS TRIGGER_NAME, p.trigger_type AS TRIGGER_TYPE, p.events AS TRIGGERING_EVENT,"
        " p.table_owner AS TABLE_OWNER, CASE WHEN p.trigger_type = 'INSTEAD OF' OR (p.trigger_type = 'COMPOUND' AND EXISTS (SELECT 1 FROM tvkcat.view_texts v"
        " WHERE v.owner = p.table_owner AND upper(v.name) = upper(p.table_name))) THEN 'VIEW' ELSE 'TABLE' END AS BASE_OBJECT_TYPE,"
        " tvk_text(p.table_name) AS TABLE_NAME, NULL AS COLUMN_NAME, coalesce(r.referencing, 'REFERENCING NEW AS NEW OLD AS OLD') AS REFERENCING_NAMES,"
        " tvk_text(p.when_clause) AS WHEN_CLAUSE, p.status AS STATUS, tvk_text(p.description) AS DESCRIPTION, CASE WHEN upper(ltrim(p.body)) LIKE 'CALL%' THEN 'CALL' ELSE 'PL/SQL     ' END AS ACTION_TYPE,"
        " tvk_text(p.body) AS TRIGGER_BODY, 'NO' AS CROSSEDITION,"
        // The timing points it fires at: a simple trigger's one, a compound trigger's sections.
        " CASE WHEN p.trigger_type = 'BEFORE STATEMENT' OR (p.trigger_type = 'COMPOUND' AND instr(tvk_trg_sections(p.body), '1') > 0) THEN 'YES' ELSE 'NO' END AS BEFORE_STATEMENT,"
        " CASE WHEN p.trigger_type = 'BEFORE EACH ROW' OR (p.trigger_type = 'COMPOUND' AND instr(tvk_trg_sections(p.body), '2') > 0) THEN 'YES' ELSE 'NO' END AS BEFORE_ROW,"
        " CASE WHEN p.trigger_type = 'AFTER EACH ROW' OR (p.trigger_type = 'COMPOUND' AND instr(tvk_trg_sections(p.body), '3') > 0) THEN 'YES' ELSE 'NO' END AS AFTER_ROW,"
        " CASE WHEN p.trigger_type = 'AFTER STATEMENT' OR (p.trigger_type = 'COMPOUND' AND instr(tvk_trg_sections(p.body), '4') > 0) THEN 'YES' ELSE 'NO' END AS AFTER_STATEMENT,"
        " CASE WHEN p.trigger_type = 'INSTEAD OF' OR (p.trigger_type = 'COMPOUND' AND instr(tvk_trg_sections(p.body), '5') > 0) THEN 'YES' ELSE 'NO' END AS INSTEAD_OF_ROW,"
        " 'YES' AS FIRE_ONCE, 'NO' AS APPLY_SERVER_ONLY"
        " FROM tvkcat.trigger_parts p LEFT JOIN tvkcat.trigger_refs r ON r.owner = p.owner AND r.name = p.name"), QStringLiteral("OWNER"));
    view(QStringLiteral("SOURCE"), QStringLiteral("SELECT owner AS OWNER, tvk_text(name) AS NAME, type AS TYPE, line AS LINE, tvk_text(text) AS TEXT FROM tvkcat.source"),
         QStringLiteral("OWNER"));
    view(QStringLiteral("ARGUMENTS"), QStringLiteral(
        "SELECT owner AS OWNER, tvk_text(object_name) AS OBJECT_NAME, tvk_text(package_name) AS PACKAGE_NAME, NULL AS OBJECT_ID, overload AS OVERLOAD,"
        " subprogram_id AS SUBPROGRAM_ID, tvk_text(argument_name) AS ARGUMENT_NAME, position AS POSITION, sequence AS SEQUENCE,"
        " 0 AS DATA_LEVEL, data_type AS DATA_TYPE, defaulted AS DEFAULTED, NULL AS DEFAULT_VALUE, NULL AS DEFAULT_LENGTH,"
        " in_out AS IN_OUT, data_length AS DATA_LENGTH, data_precision AS DATA_PRECISION, data_scale AS DATA_SCALE,"
        " CASE WHEN data_type IN ('NUMBER', 'FLOAT') THEN 10 END AS RADIX,"
        " CASE WHEN data_type IN ('CHAR', 'VARCHAR2', 'CLOB') THEN 'CHAR_CS'"
        " WHEN data_type IN ('NCHAR', 'NVARCHAR2', 'NCLOB') THEN 'NCHAR_CS' END AS CHARACTER_SET_NAME,"
        " type_owner AS TYPE_OWNER, tvk_text(type_name) AS TYPE_NAME, tvk_text(type_subname) AS TYPE_SUBNAME, NULL AS TYPE_LINK,"
        " CASE WHEN type_subname IS NOT NULL THEN 'PACKAGE' WHEN data_type = 'PL/SQL RECORD' AND type_name IS NOT NULL THEN 'TABLE'"
        " WHEN type_name IS NOT NULL THEN 'TYPE' END AS TYPE_OBJECT_TYPE, pls_type AS PLS_TYPE,"
        " CASE WHEN data_type IN ('CHAR', 'VARCHAR2', 'NCHAR', 'NVARCHAR2') THEN coalesce(data_length, 0) ELSE 0 END AS CHAR_LENGTH,"
        " CASE WHEN data_type IN ('CHAR', 'VARCHAR2', 'NCHAR', 'NVARCHAR2') THEN 'B' END AS CHAR_USED FROM tvkcat.arguments"),
         QStringLiteral("OWNER"));
    view(QStringLiteral("ERRORS"), QStringLiteral(
        "SELECT owner AS OWNER, tvk_text(name) AS NAME, type AS TYPE, sequence AS SEQUENCE, line AS LINE, position AS POSITION,"
        " tvk_text(text) AS TEXT, 'ERROR' AS ATTRIBUTE,"
        " CASE WHEN text GLOB 'PLS-[0-9][0-9][0-9][0-9][0-9]:*' THEN CAST(substr(text, 5, 5) AS INTEGER) ELSE 0 END AS MESSAGE_NUMBER"
        " FROM tvkcat.errors"), QStringLiteral("OWNER"));
    view(QStringLiteral("PLSQL_OBJECT_SETTINGS"), QStringLiteral(
        "SELECT o.owner AS OWNER, tvk_text(o.name) AS NAME, o.type AS TYPE,"
        " CASE WHEN s.debug = 1 THEN 1 ELSE 2 END AS PLSQL_OPTIMIZE_LEVEL, 'INTERPRETED' AS PLSQL_CODE_TYPE,"
        " CASE WHEN s.debug = 1 THEN 'TRUE' ELSE 'FALSE' END AS PLSQL_DEBUG, 'DISABLE:ALL' AS PLSQL_WARNINGS,"
        " 'BYTE' AS NLS_LENGTH_SEMANTICS, NULL AS PLSQL_CCFLAGS, 'IDENTIFIERS:NONE' AS PLSCOPE_SETTINGS"
        " FROM tvkcat.objects o LEFT JOIN tvkcat.plsql_settings s ON s.owner = o.owner AND s.name = o.name AND s.type = o.type"
        " WHERE o.type IN ('PROCEDURE', 'FUNCTION', 'PACKAGE', 'PACKAGE BODY', 'TRIGGER', 'TYPE', 'TYPE BODY')"),
         QStringLiteral("OWNER"));
    view(QStringLiteral("SEQUENCES"), QStringLiteral(
        "SELECT owner AS SEQUENCE_OWNER, tvk_text(name) AS SEQUENCE_NAME, ora_num(min_value) AS MIN_VALUE,"
        " ora_num(max_value) AS MAX_VALUE, increment_by AS INCREMENT_BY, cycle_flag AS CYCLE_FLAG, order_flag AS ORDER_FLAG,"
        " cache_size AS CACHE_SIZE, last_number AS LAST_NUMBER"
        " FROM tvkcat.sequences"), QStringLiteral("SEQUENCE_OWNER"));
    view(QStringLiteral("SYNONYMS"), QStringLiteral(
        "SELECT owner AS OWNER, tvk_text(synonym_name) AS SYNONYM_NAME, table_owner AS TABLE_OWNER, tvk_text(table_name) AS TABLE_NAME,"
        " (SELECT tvk_text(l.db_link) FROM tvkcat.synonym_links l WHERE l.owner = synonyms.owner AND l.synonym_name = synonyms.synonym_name) AS DB_LINK"
        " FROM tvkcat.synonyms"), QStringLiteral("OWNER"));
    view(QStringLiteral("MVIEWS"), EmbeddedMviewViews::Mviews(), QStringLiteral("OWNER"));
    view(QStringLiteral("SNAPSHOTS"), EmbeddedMviewViews::Snapshots(), QStringLiteral("OWNER"));
    view(QStringLiteral("REGISTERED_MVIEWS"), EmbeddedMviewViews::Registered(false), QStringLiteral("OWNER"));
    view(QStringLiteral("REGISTERED_SNAPSHOTS"), EmbeddedMviewViews::Registered(true), QStringLiteral("OWNER"));
    view(QStringLiteral("MVIEW_LOGS"), EmbeddedMviewViews::MviewLogs(), QStringLiteral("LOG_OWNER"));
    view(QStringLiteral("SNAPSHOT_LOGS"), EmbeddedMviewViews::SnapshotLogs(), QStringLiteral("LOG_OWNER"));
    out << EmbeddedUserViews::Statements(user, dba);
    out << EmbeddedQuotaViews::Statements(user, dba);

    const QString esc = QString(banner).replace(QLatin1String("'"), QLatin1String("''"));
    out << QStringLiteral("CREATE TEMP VIEW \"V$VERSION\" AS SELECT '%1' AS BANNER, '%1' AS BANNER_FULL, 0 AS CON_ID"
                          " UNION ALL SELECT 'PL/SQL Release %2 - Production', NULL, 0"
                          " UNION ALL SELECT 'CORE	%2	Production', NULL, 0"
                          " UNION ALL SELECT 'TNS for Linux: Version %2 - Production', NULL, 0"
                          " UNION ALL SELECT 'NLSRTL Version %2 - Production', NULL, 0").arg(esc, version);
    out << QStringLiteral("CREATE TEMP VIEW \"V$DATABASE\" AS SELECT 1 AS DBID, 'DEMO' AS NAME,"
                          " (SELECT created FROM tvkcat.users ORDER BY created LIMIT 1) AS CREATED, 'NOARCHIVELOG' AS LOG_MODE,"
                          " 'READ WRITE' AS OPEN_MODE, 'PRIMARY' AS DATABASE_ROLE, 'Linux x86 64-bit' AS PLATFORM_NAME");
    out << EmbeddedParameters::Views(version);
    // The database's character set is the one its texts are kept and measured in (LENGTHB, DUMP, ASCII, CHR).
    out << QStringLiteral("CREATE TEMP VIEW \"NLS_DATABASE_PARAMETERS\" AS SELECT 'NLS_LANGUAGE' AS PARAMETER, 'AMERICAN' AS VALUE"
                          " UNION ALL SELECT 'NLS_TERRITORY', 'AMERICA' UNION ALL SELECT 'NLS_CHARACTERSET', 'AL32UTF8'"
                          " UNION ALL SELECT 'NLS_CALENDAR', 'GREGORIAN' UNION ALL SELECT 'NLS_DATE_FORMAT', %1"
                          " UNION ALL SELECT 'NLS_DATE_LANGUAGE', 'AMERICAN' UNION ALL SELECT 'NLS_SORT', 'BINARY'"
                          " UNION ALL SELECT 'NLS_COMP', 'BINARY' UNION ALL SELECT 'NLS_LENGTH_SEMANTICS', 'BYTE'"
                          " UNION ALL SELECT 'NLS_NCHAR_CHARACTERSET', 'AL16UTF16' UNION ALL SELECT 'NLS_RDBMS_VERSION', '%2'")
               .arg(SqlQuote::Literal(EmbeddedDateTime::DateFormat()), version);
    out << QStringLiteral("CREATE TEMP TABLE \"DUAL\" (DUMMY VARCHAR2(1))");
    out << QStringLiteral("INSERT INTO \"DUAL\" VALUES ('X')");
    out << EmbeddedSessionViews::Statements(version);
    out << QStringLiteral("CREATE TEMP TABLE \"V$MYSTAT\" (SID NUMBER, \"STATISTIC#\" NUMBER, VALUE NUMBER)");
    out << EmbeddedStatisticsViews::Statements();
    out << EmbeddedSessionHistoryView::Statement();
    out << EmbeddedSqlAreaViews::Statements();
    out << EmbeddedInstanceViews::Statements(dba);
    out << EmbeddedObjectCacheViews::Statements();
    out << EmbeddedSortUsageView::Statements();
    out << EmbeddedStorageViews::Statements(dba);
    out << EmbeddedRedoLog::Statements();
    out << EmbeddedGrantViews::Statements(dba);
    out << EmbeddedNestedTables::Views(user, dba);
    // SYS.V_$name is the view behind the public V$name.
    static const QRegularExpression vdollar(QStringLiteral("^CREATE TEMP (?:VIEW|TABLE) \"V\\$(\\w+)\""));
    const QStringList made = out;
    for (const QString& s : made) {
        const auto m = vdollar.match(s);
        if (m.hasMatch())
            out << QStringLiteral("CREATE TEMP VIEW \"V_$%1\" AS SELECT * FROM \"V$%1\"").arg(m.captured(1));
    }
    return out;
}
