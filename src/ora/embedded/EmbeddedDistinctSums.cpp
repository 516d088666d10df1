#include "ora/embedded/EmbeddedAggregates.h"

#include "ora/core/OraError.h"
#include "ora/embedded/EmbeddedDistinctSums.h"
#include "ora/embedded/EmbeddedFunctionValues.h"
#include "ora/embedded/EmbeddedNumber.h"
#include "ora/embedded/EmbeddedOracleOps.h"

#include <QSet>
#include <QString>

#include <sqlite3.h>

namespace distinctsums {
struct State {
    QSet<QString> seen; // each number by its canonical text: 1 and 1.0 are one value
    EmbeddedNumber total;
    QVector<EmbeddedNumber> values;
    bool failed = false;
};
enum Kind { Sum, Average, Variance, Deviation };

void Step(sqlite3_context* c, int, sqlite3_value** a)
{
    if (sqlite3_value_type(a[0]) == SQLITE_NULL)
        return;
    State* s = EmbeddedAggregates::State<State>(c, true);
    if (!s)
        return sqlite3_result_error_nomem(c);
    if (s->failed)
        return;
    try {
        if (const auto n = EmbeddedOracleOps::NumberOf(a[0])) {
            const QString key = n->ToString();
            if (!s->seen.contains(key)) {
                s->seen.insert(key);
                s->total = s->total + *n;
                s->values << *n;
            }
        }
    } catch (const OraError& e) {
        s->failed = true;
        EmbeddedFunctionValues::ResultError(c, e);
    }
}

void Inverse(sqlite3_context* c, int, sqlite3_value**)
{
    sqlite3_result_error(c, "ORA-30487: ORDER BY not allowed here", -1);
}

template <Kind K> void Value(sqlite3_context* c)
{
    State* s = EmbeddedAggregates::State<State>(c, false);
    if (!s || s->failed || s->seen.isEmpty())
        return sqlite3_result_null(c);
    try {
        if (K == Variance || K == Deviation) {
            const EmbeddedNumber v = *EmbeddedAggregates::Variance(s->values);
            EmbeddedOracleOps::ResultNumber(c, K == Deviation ? EmbeddedAggregates::SquareRoot(v) : v);
            return;
        }
        EmbeddedOracleOps::ResultNumber(c, K == Average ? s->total / EmbeddedNumber(qint64(s->seen.size())) : s->total);
    } catch (const OraError& e) {
        EmbeddedFunctionValues::ResultError(c, e);
    }
}

template <Kind K> void Final(sqlite3_context* c)
{
    Value<K>(c);
    if (auto** slot = static_cast<State**>(EmbeddedAggregates::Context(c, 0))) {
        delete *slot;
        *slot = nullptr;
    }
}
} // namespace distinctsums

void EmbeddedDistinctSums::Register(sqlite3* db)
{
    using namespace distinctsums;
    sqlite3_create_window_function(db, "tvk_sum_distinct", 1, SQLITE_UTF8, nullptr, Step, Final<Sum>, Value<Sum>, Inverse, nullptr);
    sqlite3_create_window_function(db, "tvk_avg_distinct", 1, SQLITE_UTF8, nullptr, Step, Final<Average>, Value<Average>, Inverse, nullptr);
    sqlite3_create_window_function(db, "tvk_variance_distinct", 1, SQLITE_UTF8, nullptr, Step, Final<Variance>, Value<Variance>, Inverse,
                                   nullptr);
    sqlite3_create_window_function(db, "tvk_stddev_distinct", 1, SQLITE_UTF8, nullptr, Step, Final<Deviation>, Value<Deviation>, Inverse,
                                   nullptr);
}
