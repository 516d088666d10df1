#pragma once

#include "ora/OraPtr.h"

#include <QString>

#include <memory>

class clsTable;

// The monitor's one connection and its counter tables, for the program's life. The main
// window opens and releases them; the views read them.
extern OraSessionPtr gPerfSession;
extern OraDatabasePtr gPerfDatabase;
// The rows of the last main-window query with flag 0.
extern OraDynasetPtr gPerfDynaset;
extern QString gPerfUsername;
extern QString gPerfPassword; // memory only
extern QString gPerfServername; // as entered, not resolved

// The highest sample column of every counter table: each keeps columns 0 to 60.
extern int gSampleCount;
// The charts' point density; smaller is denser.
extern double gChartDensity;
// True while a timed refresh runs.
extern bool gRefreshing;

// Sampled by every refresh, in the refresh order event, session count, statistics, row
// cache, library reloads, latches, file totals.
extern std::unique_ptr<clsTable> gStatTable;
extern std::unique_ptr<clsTable> gEventTable;
extern std::unique_ptr<clsTable> gSessionCountTable;
extern std::unique_ptr<clsTable> gRowCacheTable;
extern std::unique_ptr<clsTable> gLibReloadTable;
extern std::unique_ptr<clsTable> gLatchTable;
extern std::unique_ptr<clsTable> gFileTotalTable;
// Loaded once at start-up.
extern std::unique_ptr<clsTable> gFileStatTable;
extern std::unique_ptr<clsTable> gSgaTable;
extern std::unique_ptr<clsTable> gSgaStatTable;
extern std::unique_ptr<clsTable> gLibCacheTable;
