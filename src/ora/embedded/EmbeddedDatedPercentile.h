#pragma once

struct sqlite3;

// MEDIAN, PERCENTILE_CONT and PERCENTILE_DISC over DATE and TIMESTAMP values, as aggregates
// and over a partition: tvk_dated_percentile('c'|'d', fraction, value, descending). The
// continuous forms interpolate between the two instants either side, to the second of a DATE
// and the nanosecond of a TIMESTAMP; the discrete form gives one of the values.
class EmbeddedDatedPercentile {
public:
    static void Register(sqlite3* db);
};
