#pragma once

#include "ora/embedded/EmbeddedNumber.h"

#include <QDateTime>

#include <optional>

struct sqlite3;
struct sqlite3_context;
struct sqlite3_value;

// The operators whose SQLite meaning differs from Oracle's, as SQLite functions the
// translated statements call: ora_add, ora_sub, ora_mul, ora_div, ora_neg, ora_concat,
// ora_cmp, ora_numcmp (two NUMBERs), ora_intervalcmp (two INTERVALs), ora_num, ora_round and ora_trunc (also CONCAT, ROUND and TRUNC themselves),
// ora_numkey (a NUMBER's sort key), and the aggregates ora_sum, ora_avg, ora_interval_sum, ora_interval_avg, ora_min and ora_max.
// A number comes back as an INTEGER when whole and within 64 bits, as a REAL when it has at
// most 15 significant digits, else as a BLOB of its digits that a NUMBER column's affinity
// leaves alone. Each value has the one form, so that SQLite's own =, GROUP BY, DISTINCT and
// unique indexes stay right; ordering goes through ora_numcmp and ora_numkey. Errors read
// "ORA-NNNNN: message".
class EmbeddedOracleOps {
public:
    static void Register(sqlite3* db);

    // A value as a NUMBER: nothing for NULL; ORA-01722 for a text that is not a number.
    static std::optional<EmbeddedNumber> NumberOf(sqlite3_value* v);
    static void ResultNumber(sqlite3_context* c, const EmbeddedNumber& n);
    // Two NUMBERs in whichever form each is kept, as -1, 0 or 1; ORA-01722 for a text that is no number.
    static int CompareNumbers(sqlite3_value* x, sqlite3_value* y);
    // The BLOB ResultNumber keeps a NUMBER past 15 digits as (a bind of one takes the same).
    static QByteArray StoredBytes(const EmbeddedNumber& n);
    // A BLOB that is a NUMBER past 15 digits as ResultNumber keeps it; nothing for any other bytes.
    static std::optional<EmbeddedNumber> StoredNumber(const void* bytes, int size);
    // A DATE among the arguments (a TIMESTAMP reads as one): a text in the kept form.
    static std::optional<QDateTime> DateOf(sqlite3_value* v);
    // A DATE result; ORA-01841 outside the years the server keeps.
    static void ResultDate(sqlite3_context* c, const QDateTime& d);
    // A value as text the way || and TO_CHAR see it: numbers in the server's print form, a
    // DATE a function gave in the session's date format (DD-MON-RR without the context).
    static QString TextOf(sqlite3_value* v, sqlite3_context* c = nullptr);
};
