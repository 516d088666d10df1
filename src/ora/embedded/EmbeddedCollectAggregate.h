#pragma once

struct sqlite3;

// CAST(COLLECT([DISTINCT] x [ORDER BY ...]) AS type): the values of a group as one collection
// of the type, in the order the keys give, NULLs left out as every aggregate leaves them.
// The engine runs it as tvk_collect_ordered('OWNER.TYPE', how, value, keys...), where how
// holds "!" for DISTINCT and then, per key, a|d and f|l for where its NULLs go.
class EmbeddedCollectAggregate {
public:
    static void Register(sqlite3* db);
};
