#include "ora/embedded/EmbeddedOracleOps.h"

#include "ora/core/OraError.h"
#include "ora/embedded/EmbeddedAggregates.h"
#include "ora/embedded/EmbeddedCursor.h"
#include "ora/embedded/EmbeddedDateTime.h"
#include "ora/embedded/EmbeddedTimeZone.h"
#include "ora/embedded/EmbeddedSessionState.h"
#include "ora/embedded/EmbeddedTextLimit.h"
#include "ora/embedded/EmbeddedZonedShift.h"

#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <deque>

namespace {
// Leads the digits of a NUMBER kept as a BLOB.
constexpr char kStoredMarker[] = "\xfeN";
constexpr int kStoredMarkerSize = 2;

bool IsNull(sqlite3_value* v)
{
    return sqlite3_value_type(v) == SQLITE_NULL;
}
std::optional<EmbeddedNumber> StoredNumberOf(sqlite3_value* v)
{
    if (sqlite3_value_type(v) != SQLITE_BLOB)
        return std::nullopt;
    const void* p = sqlite3_value_blob(v);
    return EmbeddedOracleOps::StoredNumber(p, sqlite3_value_bytes(v));
}
QString RawText(sqlite3_value* v)
{
    const unsigned char* t = sqlite3_value_text(v);
    return t ? QString::fromUtf8(reinterpret_cast<const char*>(t), sqlite3_value_bytes(v)) : QString();
}
void ResultText(sqlite3_context* c, const QString& s)
{
    const QByteArray b = s.toUtf8();
    sqlite3_result_text(c, b.constData(), b.size(), SQLITE_TRANSIENT);
}
void ResultError(sqlite3_context* c, const OraError& e)
{
    const QByteArray b = e.Description().toUtf8();
    sqlite3_result_error(c, b.constData(), b.size());
}
// INTERVAL YEAR TO MONTH or INTERVAL DAY TO SECOND.
bool IsInterval(const std::optional<OraDateTimeValue>& v)
{
    return v && (v->TypeCode() == 189 || v->TypeCode() == 190);
}
OraError InvalidNumber()
{
    return OraError::Server(1722, QStringLiteral("invalid number"));
}
std::optional<QDateTime> DateOf(sqlite3_value* v)
{
    return EmbeddedOracleOps::DateOf(v);
}
// Two integers whose result stays in 64 bits need no decimal; overflows tells when it does not.
template <typename F> bool WholeResult(sqlite3_context* c, sqlite3_value** a, F overflows)
{
    sqlite3_int64 r;
    if (sqlite3_value_type(a[0]) != SQLITE_INTEGER || sqlite3_value_type(a[1]) != SQLITE_INTEGER
        || overflows(sqlite3_value_int64(a[0]), sqlite3_value_int64(a[1]), &r))
        return false;
    sqlite3_result_int64(c, r);
    return true;
}
// Days as seconds, to the second a DATE keeps.
qint64 Seconds(const EmbeddedNumber& days)
{
    const auto s = (days * EmbeddedNumber(86400)).Round(0).ToInt64();
    if (!s)
        throw OraError::Server(1841, QStringLiteral("(full) year must be between -4713 and +9999, and not be 0"));
    return *s;
}
void ResultDate(sqlite3_context* c, const QDateTime& d)
{
    EmbeddedOracleOps::ResultDate(c, d);
}
} // namespace

std::optional<QDateTime> EmbeddedOracleOps::DateOf(sqlite3_value* v)
{
    if (sqlite3_value_type(v) != SQLITE_TEXT || sqlite3_value_bytes(v) < 10)
        return std::nullopt;
    const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    const int n = sqlite3_value_bytes(v);
    if (const auto d = EmbeddedDateTime::ReadDate(p, n))
        return d;
    // A TIMESTAMP WITH TIME ZONE is, to a date function, its wall clock in its own zone; one
    // given in a region is kept with the region after its offset.
    const auto lastSpace = [p](int from) {
        while (from > 19 && p[from] != ' ')
            --from;
        return from;
    };
    int zone = lastSpace(n - 1);
    if (zone > 19 && p[zone + 1] != '+' && p[zone + 1] != '-')
        zone = lastSpace(zone - 1);
    if (zone <= 19 || (p[zone + 1] != '+' && p[zone + 1] != '-'))
        return std::nullopt;
    return EmbeddedDateTime::ReadDate(p, zone);
}

void EmbeddedOracleOps::ResultDate(sqlite3_context* c, const QDateTime& d)
{
    if (!d.isValid() || d.date().year() < -4712 || d.date().year() > 9999)
        throw OraError::Server(1841, QStringLiteral("(full) year must be between -4713 and +9999, and not be 0"));
    ResultText(c, EmbeddedDateTime::StoredDate(d));
    sqlite3_result_subtype(c, EmbeddedCursor::kDateSubtype);
}

namespace {
OraError InconsistentTypes(const char* expected, const char* got)
{
    return OraError::Server(932, QStringLiteral("inconsistent datatypes: expected %1 got %2")
                                     .arg(QLatin1String(expected), QLatin1String(got)));
}

// Runs an operation on two numbers; NULL in, NULL out.
template <typename F> void Binary(sqlite3_context* c, sqlite3_value** a, F f)
{
    try {
        const auto x = EmbeddedOracleOps::NumberOf(a[0]);
        const auto y = EmbeddedOracleOps::NumberOf(a[1]);
        if (!x || !y)
            sqlite3_result_null(c);
        else
            EmbeddedOracleOps::ResultNumber(c, f(*x, *y));
    } catch (const OraError& e) {
        ResultError(c, e);
    }
}

// An INTERVAL's kept text, which always starts with its sign.
std::optional<OraDateTimeValue> IntervalOf(sqlite3_value* v)
{
    if (sqlite3_value_type(v) != SQLITE_TEXT)
        return std::nullopt;
    const unsigned char* t = sqlite3_value_text(v);
    if (!t || (t[0] != '+' && t[0] != '-'))
        return std::nullopt;
    auto x = EmbeddedDateTime::Guess(RawText(v));
    return IsInterval(x) ? x : std::nullopt;
}
const char* KindName(int code)
{
    return code == 189 ? "INTERVAL YEAR TO MONTH" : "INTERVAL DAY TO SECOND";
}
void ResultInterval(sqlite3_context* c, int code, long double amount)
{
    // Finer than a month or a nanosecond is dropped.
    const long double most = code == 189 ? 999999999.0L * 12 + 11 : 1e9L * 86400 * 1e9L - 1;
    if (amount > most || amount < -most)
        throw OraError::Server(1873, QStringLiteral("the leading precision of the interval is too small"));
    ResultText(c, EmbeddedDateTime::Stored(OraDateTimeValue::Interval(code, qint64(std::trunc(amount)))));
}
// Intervals in arithmetic: one kind added to or taken from itself, multiplied or divided by a
// number. False when neither side is an interval.
bool IntervalArithmetic(sqlite3_context* c, sqlite3_value** a, char op)
{
    const auto x = IntervalOf(a[0]);
    const auto y = IntervalOf(a[1]);
    if (!x && !y)
        return false;
    if (IsNull(a[0]) || IsNull(a[1])) {
        sqlite3_result_null(c);
        return true;
    }
    if (op == '+' || op == '-') {
        if (!x || !y)
            throw InconsistentTypes(KindName((x ? x : y)->TypeCode()), "NUMBER");
        if (x->TypeCode() != y->TypeCode())
            throw InconsistentTypes(KindName(x->TypeCode()), KindName(y->TypeCode()));
        const long double p = x->IntervalAmount(), q = y->IntervalAmount();
        ResultInterval(c, x->TypeCode(), op == '+' ? p + q : p - q);
        return true;
    }
    if ((x && y) || (op == '/' && !x))
        throw InconsistentTypes("NUMBER", KindName((op == '/' ? y : y ? y : x)->TypeCode()));
    const auto n = EmbeddedOracleOps::NumberOf(a[x ? 1 : 0]);
    if (!n) {
        sqlite3_result_null(c);
        return true;
    }
    const long double by = n->ToDouble();
    if (op == '/' && by == 0)
        throw OraError::Server(1476, QStringLiteral("divisor is equal to zero"));
    const OraDateTimeValue& v = x ? *x : *y;
    ResultInterval(c, v.TypeCode(), op == '*' ? v.IntervalAmount() * by : v.IntervalAmount() / by);
    return true;
}

void Add(sqlite3_context* c, int, sqlite3_value** a)
{
    if (WholeResult(c, a, [](sqlite3_int64 x, sqlite3_int64 y, sqlite3_int64* r) { return __builtin_add_overflow(x, y, r); }))
        return;
    try {
        if (IntervalArithmetic(c, a, '+'))
            return;
        const auto d0 = DateOf(a[0]);
        const auto d1 = DateOf(a[1]);
        if (d0 && d1)
            throw OraError::Server(975, QStringLiteral("date + date not allowed"));
        if (d0 || d1) {
            const auto days = EmbeddedOracleOps::NumberOf(a[d0 ? 1 : 0]);
            if (!days)
                sqlite3_result_null(c);
            else
                ResultDate(c, (d0 ? *d0 : *d1).addSecs(Seconds(*days)));
            return;
        }
    } catch (const OraError& e) {
        ResultError(c, e);
        return;
    }
    Binary(c, a, [](const EmbeddedNumber& x, const EmbeddedNumber& y) { return x + y; });
}
void Sub(sqlite3_context* c, int, sqlite3_value** a)
{
    if (WholeResult(c, a, [](sqlite3_int64 x, sqlite3_int64 y, sqlite3_int64* r) { return __builtin_sub_overflow(x, y, r); }))
        return;
    try {
        if (IntervalArithmetic(c, a, '-'))
            return;
        // A TIMESTAMP, with a zone or without, tells itself from a DATE by its fraction.
        const auto stamp = [](sqlite3_value* v) -> std::optional<OraDateTimeValue> {
            if (sqlite3_value_type(v) != SQLITE_TEXT)
                return std::nullopt;
            auto t = EmbeddedDateTime::Guess(RawText(v));
            if (IsInterval(t))
                return std::nullopt;
            return t;
        };
        const auto t0 = stamp(a[0]);
        const auto t1 = stamp(a[1]);
        const auto d0 = t0 ? std::optional<QDateTime>(t0->DateTime()) : DateOf(a[0]);
        const auto d1 = t1 ? std::optional<QDateTime>(t1->DateTime()) : DateOf(a[1]);
        if (d0 && d1) {
            // With a TIMESTAMP on either side the difference is an INTERVAL DAY TO SECOND.
            if (t0 || t1) {
                // Beside a value with a zone, one without is taken in the session's zone.
                const bool zoned = (t0 && t0->TypeCode() == 188) || (t1 && t1->TypeCode() == 188);
                const EmbeddedTimeZone::Zone session = zoned ? EmbeddedTimeZone::Session(c) : EmbeddedTimeZone::Zone{};
                const auto instant = [&](const std::optional<OraDateTimeValue>& t, const QDateTime& d) {
                    const OraDateTimeValue v = t ? *t : OraDateTimeValue::Timestamp(d, 0);
                    if (!zoned || v.TypeCode() == 188)
                        return std::make_pair(EmbeddedTimeZone::UtcSeconds(v, {}), v.Nanoseconds());
                    return std::make_pair(EmbeddedTimeZone::UtcSeconds(v, session), v.Nanoseconds());
                };
                const auto [s0, n0] = instant(t0, *d0);
                const auto [s1, n1] = instant(t1, *d1);
                ResultText(c, EmbeddedDateTime::Stored(OraDateTimeValue::Interval(190, (s0 - s1) * 1000000000 + (n0 - n1))));
                return;
            }
            EmbeddedOracleOps::ResultNumber(c, EmbeddedNumber(d1->secsTo(*d0)) / EmbeddedNumber(86400));
            return;
        }
        if (d1) {
            // NULL - DATE is NULL (a MIN of no rows, say), not a number less a date.
            if (IsNull(a[0])) {
                sqlite3_result_null(c);
                return;
            }
            throw InconsistentTypes("NUMBER", "DATE");
        }
        if (d0) {
            const auto days = EmbeddedOracleOps::NumberOf(a[1]);
            if (!days)
                sqlite3_result_null(c);
            else
                ResultDate(c, d0->addSecs(-Seconds(*days)));
            return;
        }
    } catch (const OraError& e) {
        ResultError(c, e);
        return;
    }
    Binary(c, a, [](const EmbeddedNumber& x, const EmbeddedNumber& y) { return x - y; });
}
// A DATE or TIMESTAMP moved by an INTERVAL: a month that lacks the day is ORA-01839, as
// Oracle has it; a DATE keeps no fraction of a second.
void Shift(sqlite3_context* c, int, sqlite3_value** a)
{
    if (IsNull(a[0]) || IsNull(a[1])) {
        sqlite3_result_null(c);
        return;
    }
    try {
        const auto interval = EmbeddedDateTime::Guess(RawText(a[1]));
        if (!IsInterval(interval))
            throw InconsistentTypes("INTERVAL", "CHAR");
        const qint64 sign = sqlite3_value_int64(a[2]);
        const bool stamp = sqlite3_value_int(a[3]) != 0;
        std::optional<OraDateTimeValue> from;
        QDateTime at;
        if (stamp) {
            from = EmbeddedDateTime::Guess(RawText(a[0]));
            if (!from || IsInterval(from))
                throw InconsistentTypes("TIMESTAMP", "CHAR");
            at = from->DateTime();
        } else if (const auto d = DateOf(a[0])) {
            at = *d;
        } else {
            throw InconsistentTypes("DATE", "CHAR");
        }
        if (stamp && from->TypeCode() == 188) {
            ResultText(c, EmbeddedDateTime::Stored(EmbeddedZonedShift::Shift(*from, *interval, sign)));
            return;
        }
        qint64 nanos = from ? from->Nanoseconds() : 0;
        EmbeddedZonedShift::Move(at, nanos, *interval, sign);
        if (stamp)
            ResultText(c, EmbeddedDateTime::Stored(OraDateTimeValue::FromParts(from->TypeCode(), at, nanos, from->ZoneOffsetSeconds())));
        else
            ResultDate(c, at);
    } catch (const OraError& e) {
        ResultError(c, e);
    }
}
void Mul(sqlite3_context* c, int, sqlite3_value** a)
{
    if (WholeResult(c, a, [](sqlite3_int64 x, sqlite3_int64 y, sqlite3_int64* r) { return __builtin_mul_overflow(x, y, r); }))
        return;
    try {
        if (IntervalArithmetic(c, a, '*'))
            return;
    } catch (const OraError& e) {
        ResultError(c, e);
        return;
    }
    Binary(c, a, [](const EmbeddedNumber& x, const EmbeddedNumber& y) { return x * y; });
}
void Div(sqlite3_context* c, int, sqlite3_value** a)
{
    try {
        if (IntervalArithmetic(c, a, '/'))
            return;
    } catch (const OraError& e) {
        ResultError(c, e);
        return;
    }
    Binary(c, a, [](const EmbeddedNumber& x, const EmbeddedNumber& y) { return x / y; });
}
void Neg(sqlite3_context* c, int, sqlite3_value** a)
{
    if (sqlite3_value_type(a[0]) == SQLITE_INTEGER && sqlite3_value_int64(a[0]) != INT64_MIN) {
        sqlite3_result_int64(c, -sqlite3_value_int64(a[0]));
        return;
    }
    try {
        if (const auto i = IntervalOf(a[0]))
            ResultInterval(c, i->TypeCode(), -(long double)i->IntervalAmount());
        else if (const auto x = EmbeddedOracleOps::NumberOf(a[0]))
            EmbeddedOracleOps::ResultNumber(c, -*x);
        else
            sqlite3_result_null(c);
    } catch (const OraError& e) {
        ResultError(c, e);
    }
}
void Num(sqlite3_context* c, int, sqlite3_value** a)
{
    const int t = sqlite3_value_type(a[0]);
    if (t == SQLITE_INTEGER || t == SQLITE_NULL) {
        sqlite3_result_value(c, a[0]);
        return;
    }
    try {
        EmbeddedOracleOps::ResultNumber(c, *EmbeddedOracleOps::NumberOf(a[0]));
    } catch (const OraError& e) {
        ResultError(c, e);
    }
}
// A value beside a bind: a number when the bind holds a number, else as it is.
void Beside(sqlite3_context* c, int n, sqlite3_value** a)
{
    const int t = sqlite3_value_type(a[1]);
    if (t == SQLITE_INTEGER || t == SQLITE_FLOAT)
        Num(c, n, a);
    else
        sqlite3_result_value(c, a[0]);
}
int Order(int c)
{
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}
void Cmp(sqlite3_context* c, int, sqlite3_value** a)
{
    if (IsNull(a[0]) || IsNull(a[1])) {
        sqlite3_result_null(c);
        return;
    }
    const int t0 = sqlite3_value_type(a[0]);
    const int t1 = sqlite3_value_type(a[1]);
    if (t0 == SQLITE_INTEGER && t1 == SQLITE_INTEGER) {
        const sqlite3_int64 x = sqlite3_value_int64(a[0]), y = sqlite3_value_int64(a[1]);
        sqlite3_result_int(c, x < y ? -1 : x > y ? 1 : 0);
        return;
    }
    const bool stored = (t0 == SQLITE_BLOB && StoredNumberOf(a[0])) || (t1 == SQLITE_BLOB && StoredNumberOf(a[1]));
    const bool text0 = t0 == SQLITE_TEXT || t0 == SQLITE_BLOB;
    const bool text1 = t1 == SQLITE_TEXT || t1 == SQLITE_BLOB;
    if (text0 && text1 && !stored) {
        // Texts (and the kept form of dates) compare by their bytes, as the server's binary sort.
        const int n0 = sqlite3_value_bytes(a[0]), n1 = sqlite3_value_bytes(a[1]);
        const void* p0 = t0 == SQLITE_TEXT ? static_cast<const void*>(sqlite3_value_text(a[0])) : sqlite3_value_blob(a[0]);
        const void* p1 = t1 == SQLITE_TEXT ? static_cast<const void*>(sqlite3_value_text(a[1])) : sqlite3_value_blob(a[1]);
        const int r = memcmp(p0, p1, size_t(std::min(n0, n1)));
        sqlite3_result_int(c, r != 0 ? Order(r) : Order(n0 - n1));
        return;
    }
    try {
        sqlite3_result_int(c, EmbeddedOracleOps::NumberOf(a[0])->Compare(*EmbeddedOracleOps::NumberOf(a[1])));
    } catch (const OraError& e) {
        ResultError(c, e);
    }
}
// Two INTERVALs of one kind, by their amounts: the kept texts do not sort across signs.
void IntervalCmp(sqlite3_context* c, int n, sqlite3_value** a)
{
    if (IsNull(a[0]) || IsNull(a[1])) {
        sqlite3_result_null(c);
        return;
    }
    const auto x = EmbeddedDateTime::Guess(RawText(a[0]));
    const auto y = EmbeddedDateTime::Guess(RawText(a[1]));
    if (!IsInterval(x) || !IsInterval(y)) {
        try {
            if (const auto order = EmbeddedTimeZone::CompareInstants(c, a[0], a[1])) {
                sqlite3_result_int(c, *order);
                return;
            }
        } catch (const OraError& e) {
            ResultError(c, e);
            return;
        }
        Cmp(c, n, a);
        return;
    }
    if (x->TypeCode() != y->TypeCode()) {
        const char* ym = "INTERVAL YEAR TO MONTH";
        const char* ds = "INTERVAL DAY TO SECOND";
        ResultError(c, InconsistentTypes(x->TypeCode() == 189 ? ym : ds, y->TypeCode() == 189 ? ym : ds));
        return;
    }
    const qint64 p = x->IntervalAmount(), q = y->IntervalAmount();
    sqlite3_result_int(c, p < q ? -1 : p > q ? 1 : 0);
}
// Two NUMBERs, whichever form each is kept in.
void NumCmp(sqlite3_context* c, int, sqlite3_value** a)
{
    if (IsNull(a[0]) || IsNull(a[1])) {
        sqlite3_result_null(c);
        return;
    }
    try {
        sqlite3_result_int(c, EmbeddedOracleOps::NumberOf(a[0])->Compare(*EmbeddedOracleOps::NumberOf(a[1])));
    } catch (const OraError& e) {
        ResultError(c, e);
    }
}
// ROUND and TRUNC: of a number to places, of a date to a format's unit.
void Cut(sqlite3_context* c, int n, sqlite3_value** a, bool round)
{
    if (IsNull(a[0]) || (n > 1 && IsNull(a[1]))) {
        sqlite3_result_null(c);
        return;
    }
    try {
        if (const auto d = DateOf(a[0])) {
            const QString format = n > 1 ? RawText(a[1]) : QStringLiteral("DD");
            ResultDate(c, EmbeddedDateTime::CutDate(*d, format, round));
            return;
        }
        int places = 0;
        if (n > 1) {
            const auto p = EmbeddedOracleOps::NumberOf(a[1]);
            const auto whole = p->Trunc(0).ToInt64();
            places = int(qBound<qint64>(qint64(-200), whole.value_or(p->Sign() < 0 ? -200 : 200), qint64(200)));
        }
        if (sqlite3_value_type(a[0]) == SQLITE_INTEGER && places >= 0) {
            sqlite3_result_value(c, a[0]);
            return;
        }
        const EmbeddedNumber x = *EmbeddedOracleOps::NumberOf(a[0]);
        EmbeddedOracleOps::ResultNumber(c, round ? x.Round(places) : x.Trunc(places));
    } catch (const OraError& e) {
        ResultError(c, e);
    }
}
void Round(sqlite3_context* c, int n, sqlite3_value** a) { Cut(c, n, a, true); }
void Trunc(sqlite3_context* c, int n, sqlite3_value** a) { Cut(c, n, a, false); }

// A key whose order is the numbers' order, whatever form each is kept in: for ORDER BY.
void NumKey(sqlite3_context* c, int, sqlite3_value** a)
{
    try {
        QByteArray k;
        switch (sqlite3_value_type(a[0])) {
        case SQLITE_NULL:
            sqlite3_result_null(c);
            return;
        case SQLITE_INTEGER:
            k = EmbeddedNumber::SortKey(qint64(sqlite3_value_int64(a[0])));
            break;
        case SQLITE_FLOAT:
            k = EmbeddedNumber::SortKey(sqlite3_value_double(a[0]));
            break;
        default:
            k = EmbeddedOracleOps::NumberOf(a[0])->SortKey();
        }
        sqlite3_result_blob(c, k.constData(), k.size(), SQLITE_TRANSIENT);
    } catch (const OraError& e) {
        ResultError(c, e);
    }
}

// SUM and AVG in decimal: whole numbers add in 64 bits until they would overflow, the rest
// exactly; the total is rounded to a NUMBER once.
struct Sum {
    qint64 whole = 0;
    EmbeddedNumber rest;
    bool decimal = false; // rest holds a part of the total
    qint64 count = 0;
    EmbeddedNumber Total() const { return rest.ExactSum(EmbeddedNumber(whole)).Rounded(); }
};
Sum* SumOf(sqlite3_context* c, bool make)
{
    return EmbeddedAggregates::State<Sum>(c, make);
}
void SumAdd(sqlite3_context* c, sqlite3_value* v, int sign)
{
    if (IsNull(v))
        return;
    Sum* s = SumOf(c, true);
    if (!s) {
        sqlite3_result_error_nomem(c);
        return;
    }
    try {
        sqlite3_int64 r;
        if (sqlite3_value_type(v) == SQLITE_INTEGER
            && !(sign > 0 ? __builtin_add_overflow(s->whole, sqlite3_value_int64(v), &r)
                          : __builtin_sub_overflow(s->whole, sqlite3_value_int64(v), &r))) {
            s->whole = r;
        } else {
            const EmbeddedNumber n = *EmbeddedOracleOps::NumberOf(v);
            s->rest = s->rest.ExactSum(sign > 0 ? n : -n);
            s->decimal = true;
        }
        s->count += sign;
    } catch (const OraError& e) {
        ResultError(c, e);
    }
}
void SumStep(sqlite3_context* c, int, sqlite3_value** a) { SumAdd(c, a[0], 1); }
void SumInverse(sqlite3_context* c, int, sqlite3_value** a) { SumAdd(c, a[0], -1); }
void SumResult(sqlite3_context* c, const Sum* s, bool average)
{
    try {
        if (!s || s->count == 0)
            sqlite3_result_null(c);
        else if (average)
            EmbeddedOracleOps::ResultNumber(c, s->Total() / EmbeddedNumber(s->count));
        else if (!s->decimal)
            sqlite3_result_int64(c, s->whole);
        else
            EmbeddedOracleOps::ResultNumber(c, s->Total());
    } catch (const OraError& e) {
        ResultError(c, e);
    }
}
void SumValue(sqlite3_context* c) { SumResult(c, SumOf(c, false), false); }
void AvgValue(sqlite3_context* c) { SumResult(c, SumOf(c, false), true); }
void SumFinal(sqlite3_context* c)
{
    Sum* s = SumOf(c, false);
    SumResult(c, s, false);
    delete s;
}
void AvgFinal(sqlite3_context* c)
{
    Sum* s = SumOf(c, false);
    SumResult(c, s, true);
    delete s;
}
// SUM and AVG of INTERVALs, one kind at a time: months or nanoseconds added up.
struct IntervalSum {
    int code = 0;
    __int128 total = 0;
    qint64 count = 0;
};
void IntervalAdd(sqlite3_context* c, sqlite3_value* v, int sign)
{
    if (IsNull(v))
        return;
    IntervalSum* s = EmbeddedAggregates::State<IntervalSum>(c, true);
    if (!s) {
        sqlite3_result_error_nomem(c);
        return;
    }
    const auto x = EmbeddedDateTime::Guess(RawText(v));
    if (!IsInterval(x)) {
        ResultError(c, InconsistentTypes("INTERVAL", "CHAR"));
        return;
    }
    if (s->code && s->code != x->TypeCode()) {
        const char* ym = "INTERVAL YEAR TO MONTH";
        const char* ds = "INTERVAL DAY TO SECOND";
        ResultError(c, InconsistentTypes(s->code == 189 ? ym : ds, s->code == 189 ? ds : ym));
        return;
    }
    s->code = x->TypeCode();
    s->total += sign * __int128(x->IntervalAmount());
    s->count += sign;
}
void IntervalSumStep(sqlite3_context* c, int, sqlite3_value** a) { IntervalAdd(c, a[0], 1); }
void IntervalSumInverse(sqlite3_context* c, int, sqlite3_value** a) { IntervalAdd(c, a[0], -1); }
void IntervalResult(sqlite3_context* c, const IntervalSum* s, bool average)
{
    if (!s || s->count == 0) {
        sqlite3_result_null(c);
        return;
    }
    // An average drops what is finer than the kind keeps (a month, a nanosecond).
    const __int128 amount = average ? s->total / s->count : s->total;
    const __int128 most = s->code == 189 ? __int128(999999999) * 12 + 11 : __int128(1000000000) * 86400 * 1000000000 - 1;
    if (amount > most || amount < -most) {
        ResultError(c, OraError::Server(1873, QStringLiteral("the leading precision of the interval is too small")));
        return;
    }
    ResultText(c, EmbeddedDateTime::Stored(OraDateTimeValue::Interval(s->code, qint64(amount))));
}
void IntervalSumValue(sqlite3_context* c) { IntervalResult(c, EmbeddedAggregates::State<IntervalSum>(c, false), false); }
void IntervalAvgValue(sqlite3_context* c) { IntervalResult(c, EmbeddedAggregates::State<IntervalSum>(c, false), true); }
void IntervalSumFinal(sqlite3_context* c)
{
    IntervalSum* s = EmbeddedAggregates::State<IntervalSum>(c, false);
    IntervalResult(c, s, false);
    delete s;
}
void IntervalAvgFinal(sqlite3_context* c)
{
    IntervalSum* s = EmbeddedAggregates::State<IntervalSum>(c, false);
    IntervalResult(c, s, true);
    delete s;
}
} // namespace

int EmbeddedOracleOps::CompareNumbers(sqlite3_value* x, sqlite3_value* y)
{
    const int tx = sqlite3_value_type(x), ty = sqlite3_value_type(y);
    if (tx == SQLITE_INTEGER && ty == SQLITE_INTEGER) {
        const sqlite3_int64 p = sqlite3_value_int64(x), q = sqlite3_value_int64(y);
        return p < q ? -1 : p > q ? 1 : 0;
    }
    if ((tx == SQLITE_INTEGER || tx == SQLITE_FLOAT) && (ty == SQLITE_INTEGER || ty == SQLITE_FLOAT)) {
        // A long double holds every int64 and every double exactly.
        const long double p = tx == SQLITE_INTEGER ? (long double)sqlite3_value_int64(x) : sqlite3_value_double(x);
        const long double q = ty == SQLITE_INTEGER ? (long double)sqlite3_value_int64(y) : sqlite3_value_double(y);
        return p < q ? -1 : p > q ? 1 : 0;
    }
    return NumberOf(x)->Compare(*NumberOf(y));
}

namespace {
// MIN and MAX of NUMBERs: the value kept as it came, compared as a number.
template <int Want> void ExtremeStep(sqlite3_context* c, int, sqlite3_value** a)
{
    if (IsNull(a[0]))
        return;
    auto** best = static_cast<sqlite3_value**>(sqlite3_aggregate_context(c, int(sizeof(sqlite3_value*))));
    if (!best) {
        sqlite3_result_error_nomem(c);
        return;
    }
    try {
        if (*best && EmbeddedOracleOps::CompareNumbers(a[0], *best) * Want <= 0)
            return;
        EmbeddedOracleOps::NumberOf(a[0]); // a text that is no number fails here
        sqlite3_value_free(*best);
        *best = sqlite3_value_dup(a[0]);
    } catch (const OraError& e) {
        ResultError(c, e);
    }
}
void ExtremeFinal(sqlite3_context* c)
{
    auto** best = static_cast<sqlite3_value**>(sqlite3_aggregate_context(c, 0));
    if (!best || !*best) {
        sqlite3_result_null(c);
        return;
    }
    try {
        if (sqlite3_value_type(*best) == SQLITE_INTEGER)
            sqlite3_result_value(c, *best);
        else
            EmbeddedOracleOps::ResultNumber(c, *EmbeddedOracleOps::NumberOf(*best));
    } catch (const OraError& e) {
        ResultError(c, e);
    }
    sqlite3_value_free(*best);
}

// MIN and MAX over a moving frame: rows leave it in the order they came, so a queue of the
// values that can still become the extreme answers each row.
struct Frame {
    std::deque<std::pair<qint64, sqlite3_value*>> candidates; // by arrival; each better than the next
    qint64 added = 0, removed = 0;
};
Frame* FrameOf(sqlite3_context* c, bool make)
{
    return EmbeddedAggregates::State<Frame>(c, make);
}
template <int Want> void FrameStep(sqlite3_context* c, int, sqlite3_value** a)
{
    Frame* f = FrameOf(c, true);
    if (!f) {
        sqlite3_result_error_nomem(c);
        return;
    }
    const qint64 at = f->added++;
    if (IsNull(a[0]))
        return;
    try {
        EmbeddedOracleOps::NumberOf(a[0]);
        while (!f->candidates.empty() && EmbeddedOracleOps::CompareNumbers(a[0], f->candidates.back().second) * Want >= 0) {
            sqlite3_value_free(f->candidates.back().second);
            f->candidates.pop_back();
        }
        f->candidates.emplace_back(at, sqlite3_value_dup(a[0]));
    } catch (const OraError& e) {
        ResultError(c, e);
    }
}
void FrameInverse(sqlite3_context* c, int, sqlite3_value**)
{
    Frame* f = FrameOf(c, false);
    if (!f)
        return;
    const qint64 gone = f->removed++;
    if (!f->candidates.empty() && f->candidates.front().first == gone) {
        sqlite3_value_free(f->candidates.front().second);
        f->candidates.pop_front();
    }
}
void FrameValue(sqlite3_context* c)
{
    Frame* f = FrameOf(c, false);
    if (!f || f->candidates.empty())
        sqlite3_result_null(c);
    else
        sqlite3_result_value(c, f->candidates.front().second);
    if (f && !f->candidates.empty() && sqlite3_value_type(f->candidates.front().second) == SQLITE_BLOB)
        sqlite3_result_subtype(c, EmbeddedCursor::kNumberSubtype);
}
void FrameFinal(sqlite3_context* c)
{
    FrameValue(c);
    if (Frame* f = FrameOf(c, false)) {
        for (auto& v : f->candidates)
            sqlite3_value_free(v.second);
        delete f;
    }
}

void Define(sqlite3* db, const char* name, int n, void (*f)(sqlite3_context*, int, sqlite3_value**))
{
    sqlite3_create_function_v2(db, name, n, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, f, nullptr, nullptr, nullptr);
}
} // namespace

std::optional<EmbeddedNumber> EmbeddedOracleOps::NumberOf(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return std::nullopt;
    case SQLITE_INTEGER:
        return EmbeddedNumber(qint64(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return EmbeddedNumber::FromDouble(sqlite3_value_double(v));
    case SQLITE_TEXT:
        if (auto n = EmbeddedNumber::Parse(RawText(v)))
            return n;
        throw InvalidNumber();
    default:
        if (auto n = StoredNumberOf(v))
            return n;
        throw InvalidNumber();
    }
}

std::optional<EmbeddedNumber> EmbeddedOracleOps::StoredNumber(const void* bytes, int size)
{
    const char* p = static_cast<const char*>(bytes);
    if (!p || size <= kStoredMarkerSize || memcmp(p, kStoredMarker, kStoredMarkerSize) != 0)
        return std::nullopt;
    return EmbeddedNumber::Parse(QString::fromLatin1(p + kStoredMarkerSize, size - kStoredMarkerSize));
}

QByteArray EmbeddedOracleOps::StoredBytes(const EmbeddedNumber& n)
{
    return QByteArray(kStoredMarker, kStoredMarkerSize) + n.ToString().toLatin1();
}

void EmbeddedOracleOps::ResultNumber(sqlite3_context* c, const EmbeddedNumber& n)
{
    if (const auto i = n.ToInt64())
        sqlite3_result_int64(c, *i);
    else if (n.SignificantDigits() <= 15)
        sqlite3_result_double(c, n.ToDouble());
    else {
        const QByteArray b = StoredBytes(n);
        sqlite3_result_blob(c, b.constData(), b.size(), SQLITE_TRANSIENT);
        sqlite3_result_subtype(c, EmbeddedCursor::kNumberSubtype);
    }
}

QString EmbeddedOracleOps::TextOf(sqlite3_value* v, sqlite3_context* c)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return QString();
    case SQLITE_INTEGER:
        return QString::number(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return EmbeddedNumber::FromDouble(sqlite3_value_double(v)).ToString();
    case SQLITE_BLOB:
        if (const auto n = StoredNumberOf(v))
            return n->ToString();
        return QString::fromLatin1(QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)).toHex().toUpper());
    default:
        // A DATE a function gave converts in the session's date format.
        if (sqlite3_value_subtype(v) == EmbeddedCursor::kDateSubtype) {
            if (const auto d = DateOf(v))
                return EmbeddedDateTime::Format(OraDateTimeValue::Timestamp(*d, 0),
                                                c ? EmbeddedSessionState::DateFormat(c) : EmbeddedDateTime::DateFormat());
        }
        return RawText(v);
    }
}

void EmbeddedOracleOps::Register(sqlite3* db)
{
    Define(db, "ora_add", 2, Add);
    Define(db, "ora_sub", 2, Sub);
    Define(db, "ora_mul", 2, Mul);
    Define(db, "ora_shift", 4, Shift);
    Define(db, "ora_div", 2, Div);
    Define(db, "ora_neg", 1, Neg);
    Define(db, "ora_num", 1, Num);
    Define(db, "ora_beside", 2, Beside);
    EmbeddedTextLimit::Register(db);
    Define(db, "ora_cmp", 2, Cmp);
    Define(db, "ora_numcmp", 2, NumCmp);
    Define(db, "ora_intervalcmp", 2, IntervalCmp);
    Define(db, "ora_numkey", 1, NumKey);
    constexpr int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_window_function(db, "ora_sum", 1, flags, nullptr, SumStep, SumFinal, SumValue, SumInverse, nullptr);
    sqlite3_create_window_function(db, "ora_avg", 1, flags, nullptr, SumStep, AvgFinal, AvgValue, SumInverse, nullptr);
    sqlite3_create_window_function(db, "ora_interval_sum", 1, flags, nullptr, IntervalSumStep, IntervalSumFinal, IntervalSumValue,
                                   IntervalSumInverse, nullptr);
    sqlite3_create_window_function(db, "ora_interval_avg", 1, flags, nullptr, IntervalSumStep, IntervalAvgFinal, IntervalAvgValue,
                                   IntervalSumInverse, nullptr);
    sqlite3_create_function_v2(db, "ora_min", 1, flags, nullptr, nullptr, ExtremeStep<-1>, ExtremeFinal, nullptr);
    sqlite3_create_function_v2(db, "ora_max", 1, flags, nullptr, nullptr, ExtremeStep<1>, ExtremeFinal, nullptr);
    sqlite3_create_window_function(db, "ora_min_over", 1, flags, nullptr, FrameStep<-1>, FrameFinal, FrameValue, FrameInverse, nullptr);
    sqlite3_create_window_function(db, "ora_max_over", 1, flags, nullptr, FrameStep<1>, FrameFinal, FrameValue, FrameInverse, nullptr);
    for (const char* name : {"ora_round", "round"}) {
        Define(db, name, 1, Round);
        Define(db, name, 2, Round);
    }
    for (const char* name : {"ora_trunc", "trunc"}) {
        Define(db, name, 1, Trunc);
        Define(db, name, 2, Trunc);
    }
}
