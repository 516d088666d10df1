#include "ora/embedded/EmbeddedAggregates.h"

#include "ora/core/OraDateTimeValue.h"
#include "ora/core/OraError.h"
#include "ora/embedded/EmbeddedCursor.h"
#include "ora/embedded/EmbeddedDateTime.h"
#include "ora/embedded/EmbeddedDatedPercentile.h"
#include "ora/embedded/EmbeddedFunctionValues.h"
#include "ora/embedded/EmbeddedNumber.h"
#include "ora/embedded/EmbeddedOracleOps.h"
#include "ora/embedded/EmbeddedPercentilePlace.h"

#include <QVector>

#include <sqlite3.h>

#include <algorithm>
#include <optional>

namespace datedpercentile {
struct Instant {
    qint64 seconds = 0; // of the wall clock counted as UTC
    qint64 nanos = 0;
    bool operator<(const Instant& o) const { return seconds != o.seconds ? seconds < o.seconds : nanos < o.nanos; }
};

struct State {
    QVector<Instant> values;
    std::optional<EmbeddedPercentilePlace::Asked> asked;
    bool stamped = false; // a TIMESTAMP was among the values: the result is one too
    bool failed = false;
};

std::optional<Instant> Read(sqlite3_value* v, bool& stamped)
{
    if (sqlite3_value_type(v) == SQLITE_NULL)
        return std::nullopt;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
    // A TIMESTAMP tells itself from a DATE by its fraction.
    const auto t = EmbeddedDateTime::Guess(text);
    if (t && t->TypeCode() == 187) {
        stamped = true;
        return Instant{t->DateTime().toSecsSinceEpoch(), t->Nanoseconds()};
    }
    if (t && t->TypeCode() == 188)
        throw OraError::Server(3001, QStringLiteral("unimplemented feature (an inverse distribution of TIMESTAMP WITH TIME ZONE "
                                                    "in the demo instance)"));
    if (const auto d = EmbeddedDateTime::ReadDate(text))
        return Instant{d->toSecsSinceEpoch(), 0};
    throw OraError::Server(932, QStringLiteral("inconsistent datatypes: expected DATE got NUMBER"));
}

void Step(sqlite3_context* c, int, sqlite3_value** a)
{
    State* s = EmbeddedAggregates::State<State>(c, true);
    if (!s)
        return sqlite3_result_error_nomem(c);
    if (s->failed)
        return;
    try {
        if (!s->asked)
            s->asked = EmbeddedPercentilePlace::Arguments(a);
        if (const auto v = Read(a[2], s->stamped))
            s->values << *v;
    } catch (const OraError& e) {
        s->failed = true;
        EmbeddedFunctionValues::ResultError(c, e);
    }
}

// Rows leave a partition's window as they came.
void Inverse(sqlite3_context* c, int, sqlite3_value** a)
{
    State* s = EmbeddedAggregates::State<State>(c, false);
    if (s && !s->failed && sqlite3_value_type(a[2]) != SQLITE_NULL && !s->values.isEmpty())
        s->values.removeFirst();
}

void Result(sqlite3_context* c, const State& s, const Instant& v)
{
    const QDateTime wall = QDateTime::fromSecsSinceEpoch(v.seconds, Qt::UTC);
    if (!s.stamped)
        return EmbeddedOracleOps::ResultDate(c, wall);
    const QByteArray b = EmbeddedDateTime::Stored(OraDateTimeValue::Timestamp(wall, v.nanos)).toUtf8();
    sqlite3_result_text(c, b.constData(), b.size(), SQLITE_TRANSIENT);
    sqlite3_result_subtype(c, EmbeddedCursor::kTimestampSubtype);
}

void Value(sqlite3_context* c)
{
    State* s = EmbeddedAggregates::State<State>(c, false);
    if (!s || s->failed || s->values.isEmpty() || !s->asked)
        return sqlite3_result_null(c);
    try {
        QVector<Instant> v = s->values;
        std::sort(v.begin(), v.end());
        if (s->asked->descending)
            std::reverse(v.begin(), v.end());
        const EmbeddedPercentilePlace place(s->asked->fraction, int(v.size()));
        if (s->asked->kind == 'd')
            return Result(c, *s, v[place.discrete - 1]);
        const int frn = place.below;
        if (place.exact)
            return Result(c, *s, v[frn - 1]);
        const EmbeddedNumber& rn = place.row;
        const EmbeddedNumber& floor = place.floor;
        const EmbeddedNumber billion(qint64(1000000000));
        const auto nanos = [&](const Instant& i) { return EmbeddedNumber(i.seconds) * billion + EmbeddedNumber(i.nanos); };
        const EmbeddedNumber low = nanos(v[frn - 1]);
        EmbeddedNumber at = low + (rn - floor) * (nanos(v[frn]) - low);
        // A DATE keeps whole seconds, as its arithmetic rounds to them.
        if (!s->stamped)
            at = (at / billion).Round(0) * billion;
        const EmbeddedNumber seconds = (at / billion).Floor();
        Result(c, *s, Instant{*seconds.ToInt64(), *(at - seconds * billion).ToInt64()});
    } catch (const OraError& e) {
        EmbeddedFunctionValues::ResultError(c, e);
    }
}

void Final(sqlite3_context* c)
{
    Value(c);
    if (auto** slot = static_cast<State**>(EmbeddedAggregates::Context(c, 0))) {
        delete *slot;
        *slot = nullptr;
    }
}
} // namespace datedpercentile

void EmbeddedDatedPercentile::Register(sqlite3* db)
{
    using namespace datedpercentile;
    sqlite3_create_window_function(db, "tvk_dated_percentile", 4, SQLITE_UTF8, nullptr, Step, Final, Value, Inverse, nullptr);
}
