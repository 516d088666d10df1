#include "ora/embedded/EmbeddedMviewViews.h"

namespace {
// Whether the log on the view's master is there, for what a fast refresh can read.
const char* kLogged = "EXISTS (SELECT 1 FROM tvkcat.mview_logs l WHERE v.masters = '|' || l.owner || '.' || upper(l.master) || '|')";
} // namespace

QString EmbeddedMviewViews::Mviews()
{
    return QStringLiteral(
               "SELECT v.owner AS OWNER, tvk_name(v.name) AS MVIEW_NAME, tvk_name(v.name) AS CONTAINER_NAME, v.query AS QUERY,"
               " length(v.query) AS QUERY_LEN, CASE v.updatable WHEN 1 THEN 'Y' ELSE 'N' END AS UPDATABLE, NULL AS UPDATE_LOG,"
               " v.master_rollback_seg AS MASTER_ROLLBACK_SEG, NULL AS MASTER_LINK, CASE v.rewrite WHEN 1 THEN 'Y' ELSE 'N' END AS REWRITE_ENABLED,"
               " 'GENERAL' AS REWRITE_CAPABILITY, CASE v.refresh_mode WHEN 'PERIODIC' THEN 'DEMAND' ELSE v.refresh_mode END AS REFRESH_MODE,"
               " v.refresh_method AS REFRESH_METHOD, v.build_mode AS BUILD_MODE,"
               " CASE WHEN v.fast_ok = 1 AND v.with_rowid = 0 AND %1 THEN 'DML' ELSE 'NO' END AS FAST_REFRESHABLE,"
               " v.last_refresh_type AS LAST_REFRESH_TYPE, v.last_refresh_date AS LAST_REFRESH_DATE, v.last_refresh_date AS LAST_REFRESH_END_TIME,"
               " v.state AS STALENESS, CASE WHEN v.fast_ok = 1 THEN v.state ELSE 'NA' END AS AFTER_FAST_REFRESH,"
               " CASE v.build_mode WHEN 'PREBUILT' THEN 'Y' ELSE 'N' END AS UNKNOWN_PREBUILT, 'N' AS UNKNOWN_PLSQL_FUNC,"
               " 'N' AS UNKNOWN_EXTERNAL_TABLE, 'N' AS UNKNOWN_CONSIDER_FRESH, 'N' AS UNKNOWN_IMPORT, 'N' AS UNKNOWN_TRUSTED_FD,"
               " 'VALID' AS COMPILE_STATE, CASE v.use_no_index WHEN 1 THEN 'Y' ELSE 'N' END AS USE_NO_INDEX, v.stale_since AS STALE_SINCE,"
               " 0 AS NUM_PCT_TABLES, NULL AS NUM_FRESH_PCT_REGIONS, NULL AS NUM_STALE_PCT_REGIONS, 'YES' AS SEGMENT_CREATED,"
               " NULL AS EVALUATION_EDITION, NULL AS UNUSABLE_BEFORE, NULL AS UNUSABLE_BEGINNING, 'USING_NLS_COMP' AS DEFAULT_COLLATION,"
               " 'N' AS ON_QUERY_COMPUTATION FROM tvkcat.mviews v")
        .arg(QLatin1String(kLogged));
}

QString EmbeddedMviewViews::Snapshots()
{
    return QStringLiteral(
               "SELECT v.owner AS OWNER, tvk_name(v.name) AS NAME, tvk_name(v.name) AS TABLE_NAME, NULL AS MASTER_VIEW,"
               " v.master_owner AS MASTER_OWNER, tvk_name(v.master) AS MASTER, NULL AS MASTER_LINK,"
               " CASE WHEN v.fast_ok = 1 AND %1 THEN 'YES' ELSE 'NO' END AS CAN_USE_LOG, CASE v.updatable WHEN 1 THEN 'YES' ELSE 'NO' END AS UPDATABLE,"
               " CASE WHEN v.with_rowid = 1 THEN 'ROWID' WHEN v.fast_ok = 1 THEN 'PRIMARY KEY' ELSE 'COMPLEX' END AS REFRESH_METHOD,"
               " v.last_refresh_date AS LAST_REFRESH, 0 AS ERROR, 'REGENERATE' AS FR_OPERATIONS, 'REGENERATE' AS CR_OPERATIONS,"
               " v.refresh_method AS TYPE, v.next AS NEXT, v.start_with AS START_WITH, NULL AS REFRESH_GROUP, NULL AS UPDATE_TRIG,"
               " NULL AS UPDATE_LOG, v.query AS QUERY, v.master_rollback_seg AS MASTER_ROLLBACK_SEG,"
               " CASE v.state WHEN 'UNUSABLE' THEN 'UNUSABLE' ELSE 'VALID' END AS STATUS, v.refresh_mode AS REFRESH_MODE,"
               " CASE v.build_mode WHEN 'PREBUILT' THEN 'YES' ELSE 'NO' END AS PREBUILT FROM tvkcat.mviews v")
        .arg(QLatin1String(kLogged));
}

QString EmbeddedMviewViews::Registered()
{
    return QStringLiteral(
               "SELECT v.owner AS OWNER, tvk_name(v.name) AS NAME, 'DEMO' AS MVIEW_SITE,"
               " CASE WHEN v.fast_ok = 1 AND %1 THEN 'YES' ELSE 'NO' END AS CAN_USE_LOG, CASE v.updatable WHEN 1 THEN 'YES' ELSE 'NO' END AS UPDATABLE,"
               " CASE WHEN v.with_rowid = 1 THEN 'ROWID' WHEN v.fast_ok = 1 THEN 'PRIMARY KEY' ELSE 'COMPLEX' END AS REFRESH_METHOD,"
               " v.rowid AS MVIEW_ID, 'ORACLE 8 MATERIALIZED VIEW' AS VERSION, v.query AS QUERY_TXT FROM tvkcat.mviews v")
        .arg(QLatin1String(kLogged));
}

QString EmbeddedMviewViews::MviewLogs()
{
    return QStringLiteral(
        "SELECT l.owner AS LOG_OWNER, tvk_name(l.master) AS MASTER, tvk_name('MLOG$_' || substr(l.master, 1, 20)) AS LOG_TABLE,"
        " NULL AS LOG_TRIGGER, CASE l.rowids WHEN 1 THEN 'YES' ELSE 'NO' END AS ROWIDS,"
        " CASE l.primary_key WHEN 1 THEN 'YES' ELSE 'NO' END AS PRIMARY_KEY, 'NO' AS OBJECT_ID,"
        " CASE WHEN coalesce(l.filter, '') <> '' THEN 'YES' ELSE 'NO' END AS FILTER_COLUMNS,"
        " CASE l.sequence WHEN 1 THEN 'YES' ELSE 'NO' END AS SEQUENCE, CASE l.new_values WHEN 1 THEN 'YES' ELSE 'NO' END AS INCLUDE_NEW_VALUES,"
        " 'NO' AS PURGE_ASYNCHRONOUS, 'NO' AS PURGE_DEFERRED, NULL AS PURGE_START, NULL AS PURGE_INTERVAL, NULL AS LAST_PURGE_DATE,"
        " NULL AS LAST_PURGE_STATUS, NULL AS NUM_ROWS_PURGED, 'NO' AS COMMIT_SCN_BASED, 'NO' AS STAGING_LOG FROM tvkcat.mview_logs l");
}

QString EmbeddedMviewViews::SnapshotLogs()
{
    // A row for each view that reads the log, as the server registers them; one without.
    return QStringLiteral(
        "SELECT l.owner AS LOG_OWNER, tvk_name(l.master) AS MASTER, tvk_name('MLOG$_' || substr(l.master, 1, 20)) AS LOG_TABLE,"
        " NULL AS LOG_TRIGGER, CASE l.rowids WHEN 1 THEN 'YES' ELSE 'NO' END AS ROWIDS,"
        " CASE l.primary_key WHEN 1 THEN 'YES' ELSE 'NO' END AS PRIMARY_KEY,"
        " CASE WHEN coalesce(l.filter, '') <> '' THEN 'YES' ELSE 'NO' END AS FILTER_COLUMNS, 'NO' AS OBJECT_ID,"
        " CASE l.sequence WHEN 1 THEN 'YES' ELSE 'NO' END AS SEQUENCE, CASE l.new_values WHEN 1 THEN 'YES' ELSE 'NO' END AS INCLUDE_NEW_VALUES,"
        " v.last_refresh_date AS CURRENT_SNAPSHOTS, v.rowid AS SNAPSHOT_ID FROM tvkcat.mview_logs l"
        " LEFT JOIN tvkcat.mviews v ON v.fast_ok = 1 AND v.masters = '|' || l.owner || '.' || upper(l.master) || '|'");
}
