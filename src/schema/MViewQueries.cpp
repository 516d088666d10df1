#include "schema/MViewQueries.h"

namespace {
PanelQuery MvOwnerName(const QString& sql, const QString& owner, const QString& name)
{
    return {sql, {{QStringLiteral("owner"), owner}, {QStringLiteral("name"), name}}};
}

// The master's primary key columns, after a MINUS.
const char* const kLogKeyColumns = "SELECT l.column_name  FROM all_constraints c, all_cons_columns l "
                                "WHERE c.owner=:owner AND c.constraint_type = 'P' AND c.table_name =:name AND c.CONSTRAINT_NAME = l.CONSTRAINT_NAME "
                                "AND c.owner = l.owner AND c.table_name = l.table_name ORDER BY 1 ";
} // namespace

PanelQuery MViewQueries::Users()
{
    return {QStringLiteral("select username from sys.all_users order by 1"), {}};
}

PanelQuery MViewQueries::Tables(const QString& owner)
{
    return {QStringLiteral("SELECT table_name FROM all_tables where owner=:owner  order by 1"), {{QStringLiteral("owner"), owner}}};
}

PanelQuery MViewQueries::Tablespaces()
{
    return {QStringLiteral("select tablespace_name from sys.dba_tablespaces order by 1"), {}};
}

PanelQuery MViewQueries::RollbackSegments()
{
    return {QStringLiteral("SELECT segment_name FROM dba_rollback_segs order by 1"), {}};
}

PanelQuery MViewQueries::Snapshot(const QString& owner, const QString& name)
{
    return MvOwnerName(QStringLiteral("SELECT PREBUILT, REFRESH_MODE, to_char(start_with,'DD-MM-YYYY') YY,to_char(start_with,'HH24') HH,"
                                    "to_char(start_with,'MI') MI,to_char(start_with,'SS') SS , next FROM ALL_SNAPSHOTS WHERE owner "
                                    "=:owner AND name = :name"),
                     owner, name);
}

PanelQuery MViewQueries::MView(const QString& owner, const QString& name)
{
    return MvOwnerName(QStringLiteral("SELECT * FROM all_mviews WHERE owner =:owner AND mview_name = :name"), owner, name);
}

PanelQuery MViewQueries::SnapQuery(const QString& owner, const QString& name)
{
    return MvOwnerName(QStringLiteral("select query_txt from sys.snap$ where SOWNER = :owner and VNAME =:name "), owner, name);
}

PanelQuery MViewQueries::Registered(int version, const QString& owner, const QString& name)
{
    return MvOwnerName(version < 9 ? QStringLiteral("select * from ALL_REGISTERED_SNAPSHOTS where owner=:owner and name = :name")
                                 : QStringLiteral("select * from all_registered_mviews where owner=:owner and name = :name"),
                     owner, name);
}

PanelQuery MViewQueries::PrimaryKeyIndex(int version, const QString& owner, const QString& name)
{
    return MvOwnerName(version < 9 ? QStringLiteral("SELECT CONSTRAINT_NAME FROM all_constraints WHERE owner = :owner AND table_name "
                                                  "=:name AND CONSTRAINT_TYPE = 'P'")
                                 : QStringLiteral("SELECT INDEX_NAME FROM all_constraints WHERE owner = :owner AND table_name =:name "
                                                  "AND CONSTRAINT_TYPE = 'P'"),
                     owner, name);
}

PanelQuery MViewQueries::Synonyms(const QString& owner, const QString& name)
{
    return MvOwnerName(QStringLiteral("select OWNER, SYNONYM_NAME, DB_LINK from all_synonyms where table_owner=:owner and "
                                    "table_name=:name order by 1,2"),
                     owner, name);
}

PanelQuery MViewQueries::LogMasters(int version, const QString& owner)
{
    const QString view = version < 9 ? QStringLiteral("ALL_SNAPSHOT_LOGS") : QStringLiteral("all_mview_logs");
    return {QStringLiteral("SELECT table_name FROM all_tables WHERE owner=:owner MINUS SELECT master FROM %1 WHERE log_owner = "
                           ":owner MINUS SELECT log_table FROM %1 WHERE log_owner = :owner ORDER BY 1")
                .arg(view),
            {{QStringLiteral("owner"), owner}}};
}

PanelQuery MViewQueries::AvailableColumns(const QString& owner, const QString& table, bool logged, const QString& logTable)
{
    PanelQuery q = MvOwnerName(QStringLiteral("SELECT column_name FROM sys.ALL_TAB_COLUMNS WHERE owner=:owner AND table_name=:name MINUS "),
                             owner, table);
    if (logged) {
        q.sql += QStringLiteral("SELECT column_name FROM sys.ALL_TAB_COLUMNS WHERE owner=:owner AND table_name=:lname MINUS ");
        q.binds.append({QStringLiteral("lname"), logTable});
    }
    q.sql += QLatin1String(kLogKeyColumns);
    return q;
}

PanelQuery MViewQueries::PrimaryKey(const QString& owner, const QString& table)
{
    return MvOwnerName(QStringLiteral("select CONSTRAINT_TYPE from all_constraints where owner = :owner and table_name =:name and "
                                    "CONSTRAINT_TYPE = 'P'"),
                     owner, table);
}

PanelQuery MViewQueries::Log(int version, const QString& owner, const QString& logTable)
{
    return MvOwnerName(version < 9 ? QStringLiteral("SELECT * FROM ALL_SNAPSHOT_LOGS WHERE log_owner =:owner AND log_table =:name")
                                 : QStringLiteral("SELECT * FROM all_mview_logs WHERE log_owner =:owner AND log_table =:name"),
                     owner, logTable);
}

PanelQuery MViewQueries::FilterColumns(const QString& owner, const QString& table, const QString& logTable)
{
    PanelQuery q = MvOwnerName(QStringLiteral("SELECT column_name FROM sys.ALL_TAB_COLUMNS WHERE owner=:owner AND table_name=:lname MINUS ")
                                 + QLatin1String(kLogKeyColumns),
                             owner, table);
    q.binds.append({QStringLiteral("lname"), logTable});
    return q;
}

PanelQuery MViewQueries::TableTablespace(const QString& owner, const QString& table)
{
    return MvOwnerName(QStringLiteral("select tablespace_name from all_tables where owner = :owner and table_name = :name"), owner, table);
}
