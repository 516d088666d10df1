#pragma once

#include "ora/embedded/EmbeddedNumber.h"

#include <QDateTime>

#include <optional>

struct sqlite3;
struct sqlite3_context;
struct sqlite3_value;

// The operators whose SQLite meaning differs from Oracle's, as SQLite functions the
// translated statements call: ora_add, ora_sub, ora_mul, ora_div, ora_neg, ora_concat,
// ora_cmp, ora_numcmp (two NUMBERs), ora_num, ora_round and ora_trunc (also CONCAT, ROUND and TRUNC themselves).
// A number comes back as an INTEGER when whole and within 64 bits, as a REAL when it has at
// most 15 significant digits, else as its text: stored values keep sorting and comparing as
// numbers, and 38 digits survive. Errors read "ORA-NNNNN: message".
class EmbeddedOracleOps {
public:
    static void Register(sqlite3* db);

    // A value as a NUMBER: nothing for NULL; ORA-01722 for a text that is not a number.
    static std::optional<EmbeddedNumber> NumberOf(sqlite3_value* v);
    static void ResultNumber(sqlite3_context* c, const EmbeddedNumber& n);
    // A DATE among the arguments (a TIMESTAMP reads as one): a text in the kept form.
    static std::optional<QDateTime> DateOf(sqlite3_value* v);
    // A DATE result; ORA-01841 outside the years the server keeps.
    static void ResultDate(sqlite3_context* c, const QDateTime& d);
    // A value as text the way || and TO_CHAR see it: numbers in the server's print form, a
    // DATE a function gave in the session's date format (DD-MON-RR without the context).
    static QString TextOf(sqlite3_value* v, sqlite3_context* c = nullptr);
};
