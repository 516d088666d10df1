#pragma once

#include "ora/embedded/EmbeddedNumber.h"

struct sqlite3_value;

// Where a percentile p falls among n sorted values, as the inverse distributions count it:
// PERCENTILE_DISC takes the first value whose cumulative distribution reaches p, PERCENTILE_CONT
// the row number 1 + p * (n - 1), weighed between the values either side of it.
class EmbeddedPercentilePlace {
public:
    EmbeddedPercentilePlace(const EmbeddedNumber& p, int n);
    // The percentile asked for; ORA-30493 unless a number from 0 to 1.
    static EmbeddedNumber Fraction(sqlite3_value* v);
    // What an analytic PERCENTILE_CONT or PERCENTILE_DISC asks for, read from its first row's
    // arguments (kind, percentile, value, descending).
    struct Asked {
        EmbeddedNumber fraction;
        char kind = 'c'; // 'c' or 'd'
        bool descending = false;
    };
    static Asked Arguments(sqlite3_value** a);

    int discrete = 1;         // PERCENTILE_DISC's value, 1 to n
    EmbeddedNumber row;       // PERCENTILE_CONT's row number
    EmbeddedNumber floor;     // and its whole part
    int below = 1;            // the whole part, 1 to n
    bool exact = false;       // the row number is whole: the value below is the answer
};
