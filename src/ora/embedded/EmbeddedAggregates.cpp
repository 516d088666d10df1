#include "ora/embedded/EmbeddedAggregates.h"

#include "ora/core/OraError.h"
#include "ora/embedded/EmbeddedOracleOps.h"
#include "ora/embedded/EmbeddedModel.h"
#include "ora/embedded/EmbeddedRecursiveWith.h"
#include "ora/embedded/EmbeddedWindowFrame.h"
#include "ora/embedded/EmbeddedWindowFunctions.h"

#include <QVector>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>

// A square root to the 38 digits of NUMBER: Newton's steps from the double's 15.
EmbeddedNumber EmbeddedAggregates::SquareRoot(const EmbeddedNumber& v)
{
    if (v.IsZero())
        return v;
    EmbeddedNumber x = EmbeddedNumber::FromDouble(std::sqrt(v.ToDouble()));
    const EmbeddedNumber two(2);
    for (int i = 0; i < 4; ++i)
        x = (x + v / x) / two;
    return x;
}

// n * sum(x^2) - sum(x)^2 over n * (n - 1): one division, so sums of few digits stay exact.
std::optional<EmbeddedNumber> EmbeddedAggregates::Variance(const QVector<EmbeddedNumber>& values)
{
    if (values.isEmpty())
        return std::nullopt;
    if (values.size() == 1)
        return EmbeddedNumber();
    EmbeddedNumber sum, squares;
    for (const EmbeddedNumber& x : values) {
        sum = sum + x;
        squares = squares + x * x;
    }
    const EmbeddedNumber n(qint64(values.size()));
    return (n * squares - sum * sum) / (n * (n - EmbeddedNumber(1)));
}

namespace {
constexpr auto SquareRoot = &EmbeddedAggregates::SquareRoot;
constexpr auto Variance = &EmbeddedAggregates::Variance;

void ResultError(sqlite3_context* c, const OraError& e)
{
    const QByteArray b = e.Description().toUtf8();
    sqlite3_result_error(c, b.constData(), b.size());
}

template <typename T> T* Take(sqlite3_context* c)
{
    auto** slot = static_cast<T**>(sqlite3_aggregate_context(c, 0));
    T* state = slot ? *slot : nullptr;
    if (slot)
        *slot = nullptr;
    return state;
}

struct Numbers {
    QVector<EmbeddedNumber> values;
    bool failed = false;
};
void NumbersStep(sqlite3_context* c, int, sqlite3_value** a)
{
    Numbers* s = EmbeddedAggregates::State<Numbers>(c, true);
    if (!s || s->failed)
        return;
    try {
        if (const auto n = EmbeddedOracleOps::NumberOf(a[0]))
            s->values << *n;
    } catch (const OraError& e) {
        s->failed = true;
        ResultError(c, e);
    }
}

// A row leaving an analytic window: the first value taken, since rows leave as they came.
void NumbersInverse(sqlite3_context* c, int, sqlite3_value** a)
{
    Numbers* s = EmbeddedAggregates::State<Numbers>(c, false);
    if (s && !s->failed && sqlite3_value_type(a[0]) != SQLITE_NULL && !s->values.isEmpty())
        s->values.removeFirst();
}

// The sample form has no value for one row; the population form divides by n.
template <bool Sample> std::optional<EmbeddedNumber> Spread(const QVector<EmbeddedNumber>& values)
{
    if (values.isEmpty() || (Sample && values.size() == 1))
        return std::nullopt;
    EmbeddedNumber sum, squares;
    for (const EmbeddedNumber& x : values) {
        sum = sum + x;
        squares = squares + x * x;
    }
    const EmbeddedNumber n(qint64(values.size()));
    return (n * squares - sum * sum) / (n * (Sample ? n - EmbeddedNumber(1) : n));
}

// The result over the values so far; `last` ends the aggregate (an analytic window asks on).
template <typename F> void NumbersResult(sqlite3_context* c, F f, bool last)
{
    Numbers* s = last ? Take<Numbers>(c) : EmbeddedAggregates::State<Numbers>(c, false);
    try {
        if (!s || !s->failed) {
            const std::optional<EmbeddedNumber> r = f(s ? s->values : QVector<EmbeddedNumber>());
            if (r)
                EmbeddedOracleOps::ResultNumber(c, *r);
            else
                sqlite3_result_null(c);
        }
    } catch (const OraError& e) {
        ResultError(c, e);
    }
    if (last)
        delete s;
}
std::optional<EmbeddedNumber> Deviation(const QVector<EmbeddedNumber>& v)
{
    const auto var = Variance(v);
    return var ? std::optional<EmbeddedNumber>(SquareRoot(*var)) : std::nullopt;
}
std::optional<EmbeddedNumber> Middle(QVector<EmbeddedNumber> v)
{
    if (v.isEmpty())
        return std::nullopt;
    std::sort(v.begin(), v.end());
    const int mid = int(v.size()) / 2;
    if (v.size() % 2)
        return v[mid];
    return (v[mid - 1] + v[mid]) / EmbeddedNumber(2);
}
template <bool Sample> std::optional<EmbeddedNumber> SpreadDeviation(const QVector<EmbeddedNumber>& v)
{
    const auto var = Spread<Sample>(v);
    return var ? std::optional<EmbeddedNumber>(SquareRoot(*var)) : std::nullopt;
}
template <bool Sample, bool Root> void SpreadFinal(sqlite3_context* c)
{
    NumbersResult(c, Root ? &SpreadDeviation<Sample> : &Spread<Sample>, true);
}
template <bool Sample, bool Root> void SpreadValue(sqlite3_context* c)
{
    NumbersResult(c, Root ? &SpreadDeviation<Sample> : &Spread<Sample>, false);
}
void VarianceFinal(sqlite3_context* c) { NumbersResult(c, Variance, true); }
void VarianceValue(sqlite3_context* c) { NumbersResult(c, Variance, false); }
void StddevFinal(sqlite3_context* c) { NumbersResult(c, Deviation, true); }
void StddevValue(sqlite3_context* c) { NumbersResult(c, Deviation, false); }
void MedianFinal(sqlite3_context* c) { NumbersResult(c, Middle, true); }
void MedianValue(sqlite3_context* c) { NumbersResult(c, Middle, false); }

// Values compare as the server compares them: numbers as numbers, texts by their bytes.
int Compare(sqlite3_value* x, sqlite3_value* y)
{
    const auto numeric = [](sqlite3_value* v) {
        const int t = sqlite3_value_type(v);
        return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
    };
    if (numeric(x) && numeric(y))
        return EmbeddedOracleOps::NumberOf(x)->Compare(*EmbeddedOracleOps::NumberOf(y));
    const QByteArray p(reinterpret_cast<const char*>(sqlite3_value_text(x)), sqlite3_value_bytes(x));
    const QByteArray q(reinterpret_cast<const char*>(sqlite3_value_text(y)), sqlite3_value_bytes(y));
    return p < q ? -1 : q < p ? 1 : 0;
}

// tvk_keep(function, 'f'|'l', how, value, keys...): the function over the rows whose keys
// rank first (or last) in the order `how` gives: per key a|d, then f|l for its NULLs.
struct Keep {
    QByteArray function, how;
    bool last = false;
    QVector<sqlite3_value*> best; // the keys of the rows kept
    QVector<sqlite3_value*> values;
    ~Keep()
    {
        for (sqlite3_value* v : best)
            sqlite3_value_free(v);
        for (sqlite3_value* v : values)
            sqlite3_value_free(v);
    }
};
// <0 when keys a come before keys b in the order, >0 after, 0 when they tie.
int Order(const Keep& k, sqlite3_value** a, const QVector<sqlite3_value*>& b)
{
    for (int i = 0; i < b.size(); ++i) {
        const bool desc = k.how.at(2 * i) == 'd';
        const bool nullsFirst = k.how.at(2 * i + 1) == 'f';
        const bool an = sqlite3_value_type(a[i]) == SQLITE_NULL, bn = sqlite3_value_type(b[i]) == SQLITE_NULL;
        if (an || bn) {
            if (an && bn)
                continue;
            return (an == nullsFirst) ? -1 : 1;
        }
        const int r = Compare(a[i], b[i]);
        if (r)
            return desc ? -r : r;
    }
    return 0;
}
void KeepStep(sqlite3_context* c, int n, sqlite3_value** a)
{
    Keep* k = EmbeddedAggregates::State<Keep>(c, true);
    if (!k)
        return;
    const int keys = n - 4;
    sqlite3_value** key = a + 4;
    if (k->function.isEmpty()) {
        k->function = QByteArray(reinterpret_cast<const char*>(sqlite3_value_text(a[0])));
        k->last = sqlite3_value_text(a[1])[0] == 'l';
        k->how = QByteArray(reinterpret_cast<const char*>(sqlite3_value_text(a[2])));
    }
    int r = -1;
    if (!k->best.isEmpty()) {
        r = Order(*k, key, k->best);
        if (k->last)
            r = -r;
    }
    if (r > 0)
        return;
    if (r < 0) {
        for (sqlite3_value* v : k->best)
            sqlite3_value_free(v);
        for (sqlite3_value* v : k->values)
            sqlite3_value_free(v);
        k->best.clear();
        k->values.clear();
        for (int i = 0; i < keys; ++i)
            k->best << sqlite3_value_dup(key[i]);
    }
    if (sqlite3_value_type(a[3]) != SQLITE_NULL)
        k->values << sqlite3_value_dup(a[3]);
}
void KeepFinal(sqlite3_context* c)
{
    Keep* k = Take<Keep>(c);
    const QByteArray f = k ? k->function : QByteArray();
    try {
        if (f == "COUNT") {
            sqlite3_result_int64(c, k ? k->values.size() : 0);
        } else if (!k || k->values.isEmpty()) {
            sqlite3_result_null(c);
        } else if (f == "MIN" || f == "MAX") {
            sqlite3_value* pick = k->values[0];
            for (sqlite3_value* v : k->values)
                if ((f == "MIN") == (Compare(v, pick) < 0) && Compare(v, pick) != 0)
                    pick = v;
            sqlite3_result_value(c, pick);
        } else {
            EmbeddedNumber sum;
            for (sqlite3_value* v : k->values)
                sum = sum + *EmbeddedOracleOps::NumberOf(v);
            EmbeddedOracleOps::ResultNumber(c, f == "AVG" ? sum / EmbeddedNumber(qint64(k->values.size())) : sum);
        }
    } catch (const OraError& e) {
        ResultError(c, e);
    }
    delete k;
}

void Aggregate(sqlite3* db, const char* name, int n, void (*step)(sqlite3_context*, int, sqlite3_value**),
               void (*final)(sqlite3_context*))
{
    sqlite3_create_function_v2(db, name, n, SQLITE_UTF8, nullptr, nullptr, step, final, nullptr);
}
} // namespace

void* EmbeddedAggregates::Context(sqlite3_context* c, int bytes)
{
    return sqlite3_aggregate_context(c, bytes);
}

void EmbeddedAggregates::Register(sqlite3* db)
{
    // Also analytic: OVER (...) takes rows in and out of the window.
    const struct {
        const char* name;
        void (*final)(sqlite3_context*);
        void (*value)(sqlite3_context*);
    } numbers[] = {{"stddev", StddevFinal, StddevValue}, {"variance", VarianceFinal, VarianceValue}, {"median", MedianFinal, MedianValue},
                   {"var_samp", SpreadFinal<true, false>, SpreadValue<true, false>},
                   {"var_pop", SpreadFinal<false, false>, SpreadValue<false, false>},
                   {"stddev_samp", SpreadFinal<true, true>, SpreadValue<true, true>},
                   {"stddev_pop", SpreadFinal<false, true>, SpreadValue<false, true>}};
    for (const auto& f : numbers)
        sqlite3_create_window_function(db, f.name, 1, SQLITE_UTF8, nullptr, NumbersStep, f.final, f.value, NumbersInverse, nullptr);
    Aggregate(db, "tvk_keep", -1, KeepStep, KeepFinal);
    EmbeddedWindowFunctions::Register(db);
    EmbeddedRecursiveWith::Register(db);
    EmbeddedModel::Register(db);
    EmbeddedWindowFrame::Register(db);
}
