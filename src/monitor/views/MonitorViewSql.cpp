#include "monitor/views/MonitorViewSql.h"

#include "platform/LocaleInfo.h"

namespace {

struct Measure {
    const char* key;
    const char* expression;
    const char* order; // the count tabs' order clause
};
const Measure kMeasures[] = {
    {"executions", "executions", " order by executions desc"},
    {"cpu", "BUFFER_GETS", "  order by BUFFER_GETS desc"},
    {"io", "DISK_READS", "  order by DISK_READS desc"},
    {"sorts", "sorts", "  order by sorts desc"},
    {"rows", "ROWS_PROCESSED", "  order by ROWS_PROCESSED desc"},
    {"loads", "loads", "  order by loads desc"},
    // Every time column is in microseconds: the same division gives all of them, and their
    // total, in hundredths of a second.
    {"application", "APPLICATION_WAIT_TIME/10000", nullptr},
    {"concurrency", "CONCURRENCY_WAIT_TIME/10000", nullptr},
    {"cluster", "CLUSTER_WAIT_TIME/10000", nullptr},
    {"userio", "USER_IO_WAIT_TIME/10000", nullptr},
    {"plsql", "PLSQL_EXEC_TIME/10000", nullptr},
    {"java", "JAVA_EXEC_TIME/10000", nullptr},
    {"cpu10g", "CPU_TIME/10000", nullptr},
    {"total",
     " (APPLICATION_WAIT_TIME/10000 + CONCURRENCY_WAIT_TIME/10000 + CLUSTER_WAIT_TIME/10000 + USER_IO_WAIT_TIME/10000"
     " + PLSQL_EXEC_TIME/10000 + JAVA_EXEC_TIME/10000 + CPU_TIME/10000) ",
     nullptr},
};

const Measure* FindMeasure(const QString& key)
{
    for (const Measure& m : kMeasures)
        if (key == QLatin1String(m.key))
            return &m;
    return nullptr;
}

QString Search(bool on) { return on ? QStringLiteral(" where sql_text like :sql_text ") : QString(); }

} // namespace

const QVector<MonitorViewSql::TopSqlTab>& MonitorViewSql::TopSqlTabs()
{
    static const QVector<TopSqlTab> tabs = {
        {"executions", "Executions", "Number of Executions", "Executions", false},
        {"cpu", "Buffer Gets", "Number of Buffer Gets", "Buffer Gets", false},
        {"io", "Phy Reads", "Number of Disk Reads", "Disk Reads", false},
        {"sorts", "Sorts", "Number of Sorts", "Sorts", false},
        {"rows", "Rows", "Rows Processed", "Rows Return", false},
        {"loads", "Loads", "Number of Loads", "Reloads", false},
        {"application", "Application Wait", "", "Application Wait(1/100 s)", true},
        {"concurrency", "Concurrency Wait", "", "Concurrency Wait(1/100 s)", true},
        {"cluster", "Cluster Wait", "", "Cluster Wait(1/100 s)", true},
        {"userio", "User IO Wait", "", "User IO Wait(1/100 s)", true},
        {"plsql", "PL/SQL Exe Wait", "", "PL/SQL Exe  Wait(1/100 s)", true},
        {"java", "Java Exe Wait", "", "Java Exe Wait(1/100 s)", true},
        {"cpu10g", "CPU Time", "", "CPU Time(1/100 s)", true},
        {"total", "Total Time", "", "Total Time(1/100 s)", true},
    };
    return tabs;
}

QString MonitorViewSql::TopSql(const QString& key, bool search)
{
    const Measure* m = FindMeasure(key);
    if (!m)
        return QString();
    const QString field = QLatin1String(m->expression);
    if (m->order) {
        // The shares are of the whole instance: the inline view's sum is never filtered.
        return QStringLiteral("select address,sql_text, %1, decode(s.s,0,0, %1/ s.s * 100) PCT"
                              " from v$sqlarea , (select sum(%1) s from v$sqlarea ) s ")
                   .arg(field)
            + Search(search) + QLatin1String(m->order);
    }
    QString sql = QStringLiteral("select address,sql_text,  round(%%FIELD%% ,0) , decode(s,0,0, round((%%FIELD%%/ s.s * 100),2)) PCT,"
                                 " sql_text sql from v$sqlarea , (select  sum(%%FIELD%%) s from v$sqlarea ) s   ")
                  + Search(search) + QStringLiteral("  order by %%FIELD%% desc ");
    return sql.replace(QStringLiteral("%%FIELD%%"), field);
}

QString MonitorViewSql::SearchPattern(const QString& typed)
{
    const QString t = typed.trimmed();
    return t.isEmpty() ? QString() : QLatin1Char('%') + t + QLatin1Char('%');
}

int MonitorViewSql::TopSqlStatus(double pct, double nearCritical, double critical)
{
    if (pct > critical)
        return 2;
    return pct > nearCritical ? 1 : 0;
}

QString MonitorViewSql::ShortText(const QString& text)
{
    QString shown = text.size() > 50 ? text.left(50) + QStringLiteral("...") : text;
    // A list row holds one line.
    for (QChar& c : shown)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    return shown;
}

const QVector<MonitorViewSql::FileIoTab>& MonitorViewSql::FileIoTabs()
{
    static const QVector<FileIoTab> tabs = {
        {"datafile_rw", "Datafile Read/Write (Phy Block)", false},
        {"datafile_time", "Datafile Read/Write (Time)", true},
        {"tablespace_rw", "Tablespace Read/Write (Phy Block)", false},
        {"tablespace_time", "Tablespace Read/Write (Time)", true},
    };
    return tabs;
}

QString MonitorViewSql::FileIo(const QString& key)
{
    // An idle instance (a total of 0) has no file above another: every share is 0.
    if (key == QLatin1String("datafile_rw"))
        return QStringLiteral(
            " select f.file_name, s.PHYBLKRD,s.PHYBLKWRT,  decode(fs.tot, 0, 0, round((s.PHYBLKRD+s.PHYBLKWRT)/fs.tot*100,2)) PCT,"
            "  s.PHYBLKRD+s.PHYBLKWRT  BLKRW "
            " from v$filestat s, dba_data_files f, (select sum(PHYBLKRD+PHYBLKWRT)  tot  from v$filestat ) fs "
            " where s.file# =  f.file_id order by  s.PHYBLKRD+s.PHYBLKWRT desc ");
    if (key == QLatin1String("datafile_time"))
        return QStringLiteral(
            " select f.file_name, s.READTIM,s.WRITETIM,  "
            " decode(fs.tot, 0, 0, round((s.READTIM+s.WRITETIM)/fs.tot*100,2)) PCT,  s.READTIM+s.WRITETIM TIMERW "
            " from v$filestat s, dba_data_files f, (select sum(READTIM+WRITETIM)  tot  from v$filestat ) fs "
            " where s.file# =  f.file_id order by  s.READTIM+s.WRITETIM desc ");
    if (key == QLatin1String("tablespace_rw"))
        return QStringLiteral(
            " select f.tablespace_name TABLESPACE,  sum(s.PHYBLKRD) PHYBLKRD, sum(s.PHYBLKWRT) PHYBLKWRT, "
            " decode(fs.tot, 0, 0, round((sum(s.PHYBLKRD+s.PHYBLKWRT))/fs.tot*100,2)) PCT,   "
            " sum(s.PHYBLKRD+s.PHYBLKWRT)  BLKRW "
            " from v$filestat s, dba_data_files f, (select sum(PHYBLKRD+PHYBLKWRT)  tot  from v$filestat ) fs "
            " where s.file# =  f.file_id group by f.tablespace_name,fs.tot order by  sum(s.PHYBLKRD+s.PHYBLKWRT) desc ");
    if (key == QLatin1String("tablespace_time"))
        return QStringLiteral(
            " select f.tablespace_name TABLESPACE,  sum(s.READTIM) READTIM, sum(s.WRITETIM) WRITETIM,  "
            " decode(fs.tot, 0, 0, round((sum(s.READTIM+s.WRITETIM))/fs.tot*100,2)) PCT,   "
            " sum(s.READTIM+s.WRITETIM)  RWTIM   "
            " from v$filestat s, dba_data_files f, (select sum(READTIM+WRITETIM)  tot  from v$filestat ) fs "
            " where s.file# =  f.file_id group by f.tablespace_name,fs.tot order by  sum(s.READTIM+s.WRITETIM) desc ");
    return QString();
}

int MonitorViewSql::FileIoStatus(double pct) { return ThresholdStatus(pct, 10, 20); }

QString MonitorViewSql::SortUsage()
{
    // One row per statement (V$SQLAREA, not one per child cursor), so the blocks are not
    // counted once for every child.
    return QStringLiteral(
        " SELECT s.username, sid, serial#,contents,v$sqlarea.address ,sql_text, sum(blocks) NUMBLKS"
        " FROM v$session, v$sort_usage s, v$sqlarea WHERE v$session.saddr = s.session_addr "
        " and v$sqlarea.address=s.sqladdr  and v$sqlarea.hash_value=s.sqlhash  "
        " group by  s.username, sid, serial#,logon_time, contents,v$sqlarea.address,sql_text  "
        " order by sum(blocks) desc ");
}

QString MonitorViewSql::LatchRatio()
{
    return QStringLiteral(" select l.name name,    "
                          "         round((misses/(gets+.001))*100,2) \"MISS RATIO\",    "
                          "         round((immediate_misses/(immediate_gets+.001))*100,2) \"IMMEDIATE MISS RATIO\"    "
                          "         from v$latch l, v$latchname ln    "
                          " where l.latch# = ln.latch#  order by (misses/(gets+.001))*100 desc ");
}

QString MonitorViewSql::FrequentPrograms()
{
    return QStringLiteral("select owner,name, kept,  round(sharable_mem/1024,1) \"SIZE(K)\" , executions  "
                          "from   gv$db_object_cache "
                          "where  type in ('FUNCTION','PACKAGE','PACKAGE BODY','PROCEDURE')    "
                          "and    executions > 0   and    kept = 'NO'   "
                          "order by executions desc   ");
}

int MonitorViewSql::ThresholdStatus(double value, double yellow, double red)
{
    if (value >= red)
        return 2;
    return value >= yellow ? 1 : 0;
}

QString MonitorViewSql::DetailAddressLookup()
{
    return QStringLiteral("select address  from   v$sqlarea t  where t.sql_id = :sqlid");
}

QString MonitorViewSql::DetailFigures(int majorVersion)
{
    QString sql = QStringLiteral(" select  address, hash_value, OPTIMIZER_MODE, EXECUTIONS , ROWS_PROCESSED , ");
    if (majorVersion < 10) {
        sql += QStringLiteral(" BUFFER_GETS ,DISK_READS , SORTS ,FIRST_LOAD_TIME,LOADS  ");
    } else {
        // The four waits in hundredths of a second like the other three times.
        sql += QStringLiteral(" BUFFER_GETS ,DISK_READS , SORTS ,FIRST_LOAD_TIME,LOADS,  ");
        sql += QStringLiteral(" round(APPLICATION_WAIT_TIME/10000,0) ,round(CONCURRENCY_WAIT_TIME/10000,0)  ,"
                              "round(CLUSTER_WAIT_TIME/10000,0)  ,round(USER_IO_WAIT_TIME/10000,0)   ,"
                              "round(PLSQL_EXEC_TIME/10000,0)  , round(JAVA_EXEC_TIME/10000,0)  , round(CPU_TIME / 10000,0) ");
    }
    return sql + QStringLiteral(" from v$sqlarea where address = :address ");
}

QString MonitorViewSql::DetailText()
{
    return QStringLiteral("select sql_text  from  v$sqltext_with_newlines t  where t.address=:address  order by piece ");
}

QString MonitorViewSql::PerExecution(double value, double executions)
{
    if (executions == 0)
        return QStringLiteral("N/A");
    return GroupingLocale().toString(value / executions, 'f', 2);
}
