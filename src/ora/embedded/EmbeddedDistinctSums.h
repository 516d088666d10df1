#pragma once

struct sqlite3;

// SUM(DISTINCT ...) and AVG(DISTINCT ...) over a partition, which SQLite's windows do not
// take: tvk_sum_distinct(value) and tvk_avg_distinct(value) add each distinct number once, as
// NUMBER adds. The window is the whole partition, as the server allows no ORDER BY there.
class EmbeddedDistinctSums {
public:
    static void Register(sqlite3* db);
};
