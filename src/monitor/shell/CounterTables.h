#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class clsTable;
class OraDatabase;

// The monitor's eleven counter tables (the globals of MonitorGlobals) and their queries.
class CounterTables {
public:
    struct Query {
        QString max;  // the highest row index or the row count
        QString name; // the row names
        QString load; // one sample
    };
    static const Query kStat, kEvent, kFileStat, kSga, kSgaStat, kLibCache;
    static const QString kSessionCountLoad, kRowCacheLoad, kLibReloadLoad, kLatchLoad, kFileTotalLoad;

    // Creates the eleven tables afresh and sets gSampleCount to 60; the five single-row tables
    // are sized and given their load queries here.
    static void Create();
    // Names and sizes the six tables built from the server's lists; each failure shows its own
    // message box and the next table is initialised all the same.
    static void Init(OraDatabase& db);
    static void Release();
    // The seven tables a refresh samples, in the order it samples them.
    static std::vector<clsTable*> Sampled();
};
