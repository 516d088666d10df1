#include "monitor/shell/CounterTables.h"

#include "monitor/counters/clsTable.h"
#include "monitor/shell/MonitorGlobals.h"

// Sent as the server is sent them, blanks included.
const CounterTables::Query CounterTables::kStat{QStringLiteral("select max(statistic#) from v$statname"),
                                                QStringLiteral("select statistic#, name from v$statname"),
                                                QStringLiteral("select statistic#, value from v$sysstat")};
const CounterTables::Query CounterTables::kEvent{QStringLiteral("select max(event#)  from v$event_name"),
                                                 QStringLiteral("select event#,name from v$event_name"),
                                                 QStringLiteral("select event, time_waited from v$system_event")};
const CounterTables::Query CounterTables::kFileStat{
    QStringLiteral("select max(file_id) from dba_data_files"), QStringLiteral("select FILE_ID, FILE_NAME from dba_data_files"),
    QStringLiteral("select file#, phyrds, phywrts, phyblkrd, phyblkwrt, readtim, writetim from v$filestat")};
const CounterTables::Query CounterTables::kSga{QStringLiteral("select count(*) from v$sga"),
                                               QStringLiteral("select 'sga:'||name from v$sga"),
                                               QStringLiteral("select 'sga:'||name,value from v$sga")};
const CounterTables::Query CounterTables::kSgaStat{QStringLiteral("select count(*) from v$sgastat"),
                                                   QStringLiteral("select  nvl(pool,'sga') ||':' || name from v$sgastat"),
                                                   QStringLiteral("select  nvl(pool,'sga') ||':' || name,bytes from v$sgastat")};
const CounterTables::Query CounterTables::kLibCache{
    QStringLiteral("select count(*)  from v$librarycache"), QStringLiteral("select namespace from v$librarycache"),
    QStringLiteral("select namespace, round(gethitratio,2) * 100  from v$librarycache")};
const QString CounterTables::kSessionCountLoad =
    QStringLiteral("select 0,  sum(decode(status,'ACTIVE',1,0)) - count(lockwait), sum(decode(status,'INACTIVE',1,0)), "
                   "count(lockwait)   from v$session where type <> 'BACKGROUND' and username is not null");
const QString CounterTables::kRowCacheLoad = QStringLiteral("   SELECT 0, Sum(getmisses), Sum(gets)  FROM   v$rowcache");
const QString CounterTables::kLibReloadLoad = QStringLiteral("  select 0,sum(reloads), sum(pins) from v$librarycache");
const QString CounterTables::kLatchLoad = QStringLiteral(" SELECT 0, Sum(misses), Sum(gets)  FROM   v$latch");
const QString CounterTables::kFileTotalLoad = QStringLiteral("select 0, sum(phyblkrd), sum(phyblkwrt)  from v$filestat");

namespace {
void SingleRow(std::unique_ptr<clsTable>& table, int values, const QString& load)
{
    table->SetMax(1, gSampleCount, values);
    table->sqlLoad = load;
}
} // namespace

void CounterTables::Create()
{
    for (std::unique_ptr<clsTable>* t : {&gStatTable, &gEventTable, &gFileStatTable, &gSgaTable, &gSgaStatTable, &gLibCacheTable,
                                         &gSessionCountTable, &gRowCacheTable, &gLibReloadTable, &gLatchTable, &gFileTotalTable})
        *t = std::make_unique<clsTable>();
    gSampleCount = 60;
    SingleRow(gSessionCountTable, 3, kSessionCountLoad);
    SingleRow(gRowCacheTable, 2, kRowCacheLoad);
    SingleRow(gLibReloadTable, 2, kLibReloadLoad);
    SingleRow(gLatchTable, 2, kLatchLoad);
    SingleRow(gFileTotalTable, 2, kFileTotalLoad);
}

void CounterTables::Init(OraDatabase& db)
{
    gStatTable->InitTable(db, kStat.max, kStat.name, kStat.load, gSampleCount);
    gEventTable->InitTable(db, kEvent.max, kEvent.name, kEvent.load, gSampleCount);
    gFileStatTable->InitTable(db, kFileStat.max, kFileStat.name, kFileStat.load, gSampleCount, 6);
    gSgaTable->InitTable(db, kSga.max, kSga.name, kSga.load, gSampleCount);
    gSgaStatTable->InitTable(db, kSgaStat.max, kSgaStat.name, kSgaStat.load, gSampleCount);
    gLibCacheTable->InitTable(db, kLibCache.max, kLibCache.name, kLibCache.load, gSampleCount);
}

void CounterTables::Release()
{
    for (std::unique_ptr<clsTable>* t : {&gStatTable, &gEventTable, &gFileStatTable, &gSgaTable, &gSgaStatTable, &gLibCacheTable,
                                         &gSessionCountTable, &gRowCacheTable, &gLibReloadTable, &gLatchTable, &gFileTotalTable})
        t->reset();
}

std::vector<clsTable*> CounterTables::Sampled()
{
    return {gEventTable.get(),    gSessionCountTable.get(), gStatTable.get(),     gRowCacheTable.get(),
            gLibReloadTable.get(), gLatchTable.get(),        gFileTotalTable.get()};
}
