#pragma once

struct sqlite3;

// NEXTVAL and CURRVAL of a session's sequences, and the values identity columns draw.
class EmbeddedSequenceFunctions {
public:
    static void Register(sqlite3* db);
};
