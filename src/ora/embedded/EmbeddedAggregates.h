#pragma once

#include "ora/embedded/EmbeddedNumber.h"

#include <QVector>

#include <optional>

struct sqlite3;
struct sqlite3_context;

// The aggregates SQLite lacks, worked as the server works them: STDDEV and VARIANCE (the
// sample forms; 0 for one row) and MEDIAN, also over an analytic window, and tvk_keep behind
// MIN, MAX, SUM, COUNT and AVG with KEEP (DENSE_RANK FIRST|LAST ORDER BY ...). Numbers are
// exact decimals.
class EmbeddedAggregates {
public:
    static void Register(sqlite3* db);

    // An aggregate's state lives on the heap; SQLite's context holds the pointer. It is made
    // on the first row (make); nothing before that.
    template <typename T> static T* State(sqlite3_context* c, bool make)
    {
        auto** slot = static_cast<T**>(Context(c, make ? int(sizeof(T*)) : 0));
        if (!slot)
            return nullptr;
        if (!*slot && make)
            *slot = new T;
        return *slot;
    }
    // VARIANCE of the values (0 for one, nothing for none) and a square root, to NUMBER's digits.
    static std::optional<EmbeddedNumber> Variance(const QVector<EmbeddedNumber>& values);
    static EmbeddedNumber SquareRoot(const EmbeddedNumber& v);
    // SQLite's room of the aggregate's context, bytes long when first asked.
    static void* Context(sqlite3_context* c, int bytes);
};
