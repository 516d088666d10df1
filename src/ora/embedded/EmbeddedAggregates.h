#pragma once

struct sqlite3;

// The aggregates SQLite lacks, worked as the server works them: STDDEV and VARIANCE (the
// sample forms; 0 for one row) and MEDIAN, also over an analytic window, and tvk_keep behind
// MIN, MAX, SUM, COUNT and AVG with KEEP (DENSE_RANK FIRST|LAST ORDER BY ...). Numbers are
// exact decimals.
class EmbeddedAggregates {
public:
    static void Register(sqlite3* db);
};
