#pragma once

#include <QByteArray>
#include <QDate>
#include <QTime>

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
    // The date and time as a column keeps them (7 bytes, DATE's and a TIMESTAMP column's
    // head) or as a computed value does (8: DATE's Typ=13 and a literal's head).
    static QByteArray DateParts(const QDate& day, const QTime& time, bool column);
};
