#pragma once

struct sqlite3;

// CAST(value AS INTERVAL DAY [(p)] TO SECOND [(f)] | INTERVAL YEAR [(p)] TO MONTH), run as
// tvk_cast_interval(value, 'type'): a text read in the interval's own form (ORA-01867 when it
// is none), an interval of the other kind refused (ORA-00932), the leading field within its
// precision, two digits unless given (ORA-01873).
class EmbeddedIntervalCast {
public:
    static void Register(sqlite3* db);
};
