#pragma once

struct sqlite3;

// SUM, AVG, VARIANCE and STDDEV of DISTINCT values over a partition, which SQLite's windows
// do not take: tvk_sum_distinct(value), tvk_avg_distinct, tvk_variance_distinct and
// tvk_stddev_distinct take each distinct number once, as NUMBER adds (the sample forms, 0 for
// one value). The window is the whole partition, as the server allows no ORDER BY there.
class EmbeddedDistinctSums {
public:
    static void Register(sqlite3* db);
};
