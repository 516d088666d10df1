#include "monitor/shell/MonitorGlobals.h"

#include "monitor/counters/clsTable.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraSession.h"

OraSessionPtr gPerfSession;
OraDatabasePtr gPerfDatabase;
OraDynasetPtr gPerfDynaset;
QString gPerfUsername;
QString gPerfPassword;
QString gPerfServername;

int gSampleCount = 60;
double gChartDensity = 0.5;
bool gRefreshing = false;

std::unique_ptr<clsTable> gStatTable;
std::unique_ptr<clsTable> gEventTable;
std::unique_ptr<clsTable> gSessionCountTable;
std::unique_ptr<clsTable> gRowCacheTable;
std::unique_ptr<clsTable> gLibReloadTable;
std::unique_ptr<clsTable> gLatchTable;
std::unique_ptr<clsTable> gFileTotalTable;
std::unique_ptr<clsTable> gFileStatTable;
std::unique_ptr<clsTable> gSgaTable;
std::unique_ptr<clsTable> gSgaStatTable;
std::unique_ptr<clsTable> gLibCacheTable;
