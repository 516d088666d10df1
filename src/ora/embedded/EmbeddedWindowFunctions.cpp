#include "ora/embedded/EmbeddedWindowFunctions.h"

#include "ora/core/OraError.h"
#include "ora/embedded/EmbeddedAggregates.h"
#include "ora/embedded/EmbeddedDatedPercentile.h"
#include "ora/embedded/EmbeddedDistinctSums.h"
#include "ora/embedded/EmbeddedOracleOps.h"
#include "ora/embedded/EmbeddedPercentilePlace.h"

#include <QSet>
#include <QVector>

#include <sqlite3.h>

#include <algorithm>
#include <deque>

namespace {
namespace windowed {
void ResultError(sqlite3_context* c, const OraError& e)
{
    const QByteArray b = e.Description().toUtf8();
    sqlite3_result_error(c, b.constData(), b.size());
}

template <typename T> void Drop(sqlite3_context* c)
{
    auto** slot = static_cast<T**>(EmbeddedAggregates::Context(c, 0));
    if (slot) {
        delete *slot;
        *slot = nullptr;
    }
}

// The frame's rows in order; a row leaves from the front, as rows leave a frame.
struct Frame {
    std::deque<sqlite3_value*> values;
    qint64 n = 1;
    bool fromLast = false, ignoreNulls = false;
    ~Frame()
    {
        for (sqlite3_value* v : values)
            sqlite3_value_free(v);
    }
};

void NthStep(sqlite3_context* c, int, sqlite3_value** a)
{
    Frame* f = EmbeddedAggregates::State<Frame>(c, true);
    if (!f)
        return sqlite3_result_error_nomem(c);
    if (f->values.empty()) {
        f->n = sqlite3_value_int64(a[1]);
        f->fromLast = sqlite3_value_int(a[2]) != 0;
        f->ignoreNulls = sqlite3_value_int(a[3]) != 0;
    }
    f->values.push_back(sqlite3_value_dup(a[0]));
}

void NthInverse(sqlite3_context* c, int, sqlite3_value**)
{
    Frame* f = EmbeddedAggregates::State<Frame>(c, false);
    if (f && !f->values.empty()) {
        sqlite3_value_free(f->values.front());
        f->values.pop_front();
    }
}

void NthValue(sqlite3_context* c)
{
    Frame* f = EmbeddedAggregates::State<Frame>(c, false);
    if (!f)
        return sqlite3_result_null(c);
    qint64 seen = 0;
    const auto pick = [&](sqlite3_value* v) {
        if (f->ignoreNulls && sqlite3_value_type(v) == SQLITE_NULL)
            return false;
        if (++seen < f->n)
            return false;
        sqlite3_result_value(c, v);
        return true;
    };
    if (f->fromLast) {
        for (auto it = f->values.rbegin(); it != f->values.rend(); ++it)
            if (pick(*it))
                return;
    } else {
        for (sqlite3_value* v : f->values)
            if (pick(v))
                return;
    }
    sqlite3_result_null(c);
}

void NthFinal(sqlite3_context* c)
{
    NthValue(c);
    Drop<Frame>(c);
}

struct Distribution {
    QVector<EmbeddedNumber> values;
    std::optional<EmbeddedPercentilePlace::Asked> asked;
    bool failed = false;
};

void PercentileStep(sqlite3_context* c, int, sqlite3_value** a)
{
    Distribution* s = EmbeddedAggregates::State<Distribution>(c, true);
    if (!s)
        return sqlite3_result_error_nomem(c);
    if (s->failed)
        return;
    try {
        if (!s->asked)
            s->asked = EmbeddedPercentilePlace::Arguments(a);
        if (const auto n = EmbeddedOracleOps::NumberOf(a[2]))
            s->values << *n;
    } catch (const OraError& e) {
        s->failed = true;
        ResultError(c, e);
    }
}

void PercentileInverse(sqlite3_context* c, int, sqlite3_value** a)
{
    Distribution* s = EmbeddedAggregates::State<Distribution>(c, false);
    if (s && !s->failed && sqlite3_value_type(a[2]) != SQLITE_NULL && !s->values.isEmpty())
        s->values.removeFirst();
}

// PERCENTILE_CONT takes the row number 1 + p * (n - 1) and weighs the values either side of
// it; PERCENTILE_DISC the first value whose cumulative distribution reaches p.
void PercentileValue(sqlite3_context* c)
{
    Distribution* s = EmbeddedAggregates::State<Distribution>(c, false);
    if (!s || s->failed || s->values.isEmpty() || !s->asked)
        return sqlite3_result_null(c);
    try {
        QVector<EmbeddedNumber> v = s->values;
        std::sort(v.begin(), v.end());
        if (s->asked->descending)
            std::reverse(v.begin(), v.end());
        const EmbeddedPercentilePlace place(s->asked->fraction, int(v.size()));
        if (s->asked->kind == 'd')
            return EmbeddedOracleOps::ResultNumber(c, v[place.discrete - 1]);
        const int frn = place.below;
        if (place.exact)
            return EmbeddedOracleOps::ResultNumber(c, v[frn - 1]);
        const EmbeddedNumber crn = place.floor + EmbeddedNumber(1);
        EmbeddedOracleOps::ResultNumber(c, (crn - place.row) * v[frn - 1] + (place.row - place.floor) * v[frn]);
    } catch (const OraError& e) {
        ResultError(c, e);
    }
}

void PercentileFinal(sqlite3_context* c)
{
    PercentileValue(c);
    Drop<Distribution>(c);
}
// The distinct values of a partition: numbers equal as numbers, anything else by its bytes.
struct Distinct {
    QSet<QByteArray> seen;
};

void DistinctStep(sqlite3_context* c, int, sqlite3_value** a)
{
    if (sqlite3_value_type(a[0]) == SQLITE_NULL)
        return;
    Distinct* s = EmbeddedAggregates::State<Distinct>(c, true);
    if (!s)
        return sqlite3_result_error_nomem(c);
    try {
        const int t = sqlite3_value_type(a[0]);
        if (t == SQLITE_INTEGER || t == SQLITE_FLOAT)
            s->seen.insert('n' + EmbeddedOracleOps::NumberOf(a[0])->ToString().toUtf8());
        else
            s->seen.insert('b' + QByteArray(static_cast<const char*>(sqlite3_value_blob(a[0])), sqlite3_value_bytes(a[0])));
    } catch (const OraError& e) {
        ResultError(c, e);
    }
}

void DistinctValue(sqlite3_context* c)
{
    Distinct* s = EmbeddedAggregates::State<Distinct>(c, false);
    sqlite3_result_int64(c, s ? s->seen.size() : 0);
}

void DistinctFinal(sqlite3_context* c)
{
    DistinctValue(c);
    Drop<Distinct>(c);
}

// The window of a DISTINCT aggregate is its whole partition: no row ever leaves it.
void DistinctInverse(sqlite3_context* c, int, sqlite3_value**)
{
    sqlite3_result_error(c, "ORA-30487: ORDER BY not allowed here", -1);
}
} // namespace windowed
} // namespace

void EmbeddedWindowFunctions::Register(sqlite3* db)
{
    using namespace windowed;
    sqlite3_create_window_function(db, "tvk_nth_value", 4, SQLITE_UTF8, nullptr, NthStep, NthFinal, NthValue, NthInverse, nullptr);
    sqlite3_create_window_function(db, "tvk_count_distinct", 1, SQLITE_UTF8, nullptr, DistinctStep, DistinctFinal, DistinctValue,
                                   DistinctInverse, nullptr);
    sqlite3_create_window_function(db, "tvk_percentile", 4, SQLITE_UTF8, nullptr, PercentileStep, PercentileFinal, PercentileValue,
                                   PercentileInverse, nullptr);
    EmbeddedDatedPercentile::Register(db);
    EmbeddedDistinctSums::Register(db);
}
