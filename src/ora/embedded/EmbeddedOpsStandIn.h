#pragma once

struct sqlite3;

// Binary-floating versions of the instance's ora_ operators (arithmetic, ||, conversion,
// ROUND and TRUNC), good to about 15 digits, until the decimal ones take their place.
class EmbeddedOpsStandIn {
public:
    static void Register(sqlite3* db);
};
