#pragma once

#include <QByteArray>

struct sqlite3_value;

// The bytes the server keeps for a TIMESTAMP, as DUMP and VSIZE show them: a column's value
// (Typ=180) in 11 bytes, its century and year in excess-100 notation, hour, minute and second
// one up, the nanoseconds big-endian; a literal's (Typ=187) in 20, its year two bytes low one
// first, the nanoseconds little-endian, then its zone's place. Values with a zone, and a
// column's value without a fraction, answer ORA-03001.
class EmbeddedTimestampBytes {
public:
    static constexpr int kColumn = 180;
    static constexpr int kComputed = 187;

    static QByteArray Of(int type, sqlite3_value* v);
};
