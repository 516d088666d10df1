#pragma once

struct sqlite3;

// The analytic and inverse-distribution functions SQLite has no form of, worked as the server
// works them:
// - tvk_nth_value(value, n, from last, ignore nulls): NTH_VALUE FROM FIRST|LAST, and
//   FIRST_VALUE, LAST_VALUE, LAG and LEAD with IGNORE NULLS, over the window's frame;
// - tvk_percentile('c'|'d', fraction, value, descending): PERCENTILE_CONT and PERCENTILE_DISC
//   of exact decimals, as aggregates and over a partition.
class EmbeddedWindowFunctions {
public:
    static void Register(sqlite3* db);
};
