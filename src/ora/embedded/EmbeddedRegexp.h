#pragma once

struct sqlite3;

// REGEXP_LIKE, REGEXP_SUBSTR, REGEXP_INSTR, REGEXP_REPLACE and REGEXP_COUNT with Oracle's
// arguments: start position, occurrence, match parameter ('i', 'c', 'n', 'm', 'x'),
// subexpression and REGEXP_INSTR's return option. Positions count characters from 1.
class EmbeddedRegexp {
public:
    static void Register(sqlite3* db);
};
