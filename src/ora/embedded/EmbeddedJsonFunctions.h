#pragma once

struct sqlite3;

// The SQL/JSON functions as SQLite functions: tvk_json_value, tvk_json_query,
// tvk_json_exists, tvk_is_json, tvk_json_object and tvk_json_array, with the clauses
// EmbeddedJsonSyntax read passed as text arguments.
class EmbeddedJsonFunctions {
public:
    static void Register(sqlite3* db);
};
