#include "ora/embedded/EmbeddedOpsStandIn.h"

#include <QDateTime>
#include <QString>

#include <cmath>
#include <optional>

#include <sqlite3.h>

namespace {
QString Text(sqlite3_value* v)
{
    const unsigned char* t = sqlite3_value_text(v);
    return t ? QString::fromUtf8(reinterpret_cast<const char*>(t), sqlite3_value_bytes(v)) : QString();
}

QDateTime AsDate(sqlite3_value* v)
{
    if (sqlite3_value_type(v) != SQLITE_TEXT)
        return {};
    const QString t = Text(v).left(19);
    QDateTime d = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!d.isValid())
        d = QDateTime::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    return d;
}

// The number a value holds; nullopt after reporting ORA-01722.
std::optional<double> Number(sqlite3_context* c, sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return double(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return sqlite3_value_double(v);
    default: {
        bool ok = false;
        const double d = Text(v).trimmed().toDouble(&ok);
        if (ok)
            return d;
        sqlite3_result_error(c, "ORA-01722: invalid number", -1);
        return std::nullopt;
    }
    }
}

void Result(sqlite3_context* c, double d)
{
    if (std::isinf(d) || std::isnan(d)) {
        sqlite3_result_error(c, "ORA-01426: numeric overflow", -1);
        return;
    }
    if (d == std::floor(d) && std::fabs(d) < 9e15)
        sqlite3_result_int64(c, static_cast<sqlite3_int64>(d));
    else
        sqlite3_result_double(c, d);
}

bool AnyNull(sqlite3_context* c, int n, sqlite3_value** a)
{
    for (int i = 0; i < n; ++i)
        if (sqlite3_value_type(a[i]) == SQLITE_NULL) {
            sqlite3_result_null(c);
            return true;
        }
    return false;
}

void Arith(sqlite3_context* c, int n, sqlite3_value** a, char op)
{
    if (AnyNull(c, n, a))
        return;
    // A date moves by days; two dates are days apart.
    if (op == '+' || op == '-') {
        const QDateTime d = AsDate(a[0]);
        if (d.isValid()) {
            const QDateTime other = AsDate(a[1]);
            if (op == '-' && other.isValid()) {
                Result(c, other.secsTo(d) / 86400.0);
                return;
            }
            const auto days = Number(c, a[1]);
            if (!days)
                return;
            const QByteArray t = d.addSecs(qint64(std::llround((op == '+' ? *days : -*days) * 86400)))
                                     .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
            sqlite3_result_text(c, t.constData(), t.size(), SQLITE_TRANSIENT);
            return;
        }
    }
    const auto x = Number(c, a[0]);
    if (!x)
        return;
    const auto y = Number(c, a[1]);
    if (!y)
        return;
    if (op == '/' && *y == 0) {
        sqlite3_result_error(c, "ORA-01476: divisor is equal to zero", -1);
        return;
    }
    if (op != '/' && sqlite3_value_type(a[0]) == SQLITE_INTEGER && sqlite3_value_type(a[1]) == SQLITE_INTEGER) {
        const sqlite3_int64 p = sqlite3_value_int64(a[0]), q = sqlite3_value_int64(a[1]);
        sqlite3_int64 r = 0;
        const bool overflow = op == '+' ? __builtin_add_overflow(p, q, &r) : op == '-' ? __builtin_sub_overflow(p, q, &r)
                                                                                       : __builtin_mul_overflow(p, q, &r);
        if (!overflow) {
            sqlite3_result_int64(c, r);
            return;
        }
    }
    Result(c, op == '+' ? *x + *y : op == '-' ? *x - *y : op == '*' ? *x * *y : *x / *y);
}

void Add(sqlite3_context* c, int n, sqlite3_value** a) { Arith(c, n, a, '+'); }
void Sub(sqlite3_context* c, int n, sqlite3_value** a) { Arith(c, n, a, '-'); }
void Mul(sqlite3_context* c, int n, sqlite3_value** a) { Arith(c, n, a, '*'); }
void Div(sqlite3_context* c, int n, sqlite3_value** a) { Arith(c, n, a, '/'); }

void Neg(sqlite3_context* c, int n, sqlite3_value** a)
{
    if (AnyNull(c, n, a))
        return;
    if (sqlite3_value_type(a[0]) == SQLITE_INTEGER && sqlite3_value_int64(a[0]) != INT64_MIN) {
        sqlite3_result_int64(c, -sqlite3_value_int64(a[0]));
        return;
    }
    if (const auto x = Number(c, a[0]))
        Result(c, -*x);
}

void Num(sqlite3_context* c, int n, sqlite3_value** a)
{
    if (AnyNull(c, n, a))
        return;
    if (const auto x = Number(c, a[0]))
        Result(c, *x);
}

// A number as Oracle writes it: no trailing zeros, no zero before the point.
QString Written(sqlite3_value* v)
{
    if (sqlite3_value_type(v) != SQLITE_FLOAT)
        return Text(v);
    QString s = QString::number(sqlite3_value_double(v), 'g', 15);
    if (s.startsWith(QLatin1String("0.")))
        s.remove(0, 1);
    else if (s.startsWith(QLatin1String("-0.")))
        s.remove(1, 1);
    return s;
}

void Concat(sqlite3_context* c, int, sqlite3_value** a)
{
    const QByteArray t = (Written(a[0]) + Written(a[1])).toUtf8();
    if (t.isEmpty())
        sqlite3_result_null(c);
    else
        sqlite3_result_text(c, t.constData(), t.size(), SQLITE_TRANSIENT);
}

void Rounding(sqlite3_context* c, int n, sqlite3_value** a, bool round)
{
    if (AnyNull(c, n, a))
        return;
    const auto x = Number(c, a[0]);
    if (!x)
        return;
    int places = 0;
    if (n > 1) {
        const auto p = Number(c, a[1]);
        if (!p)
            return;
        places = int(std::trunc(*p));
    }
    const double scale = std::pow(10.0, places);
    const double v = *x * scale;
    Result(c, (round ? std::round(v) : std::trunc(v)) / scale);
}

void Round(sqlite3_context* c, int n, sqlite3_value** a) { Rounding(c, n, a, true); }
void Trunc(sqlite3_context* c, int n, sqlite3_value** a) { Rounding(c, n, a, false); }

void Cmp(sqlite3_context* c, int n, sqlite3_value** a)
{
    if (AnyNull(c, n, a))
        return;
    const bool numeric = sqlite3_value_type(a[0]) != SQLITE_TEXT || sqlite3_value_type(a[1]) != SQLITE_TEXT;
    if (numeric) {
        const auto x = Number(c, a[0]);
        if (!x)
            return;
        const auto y = Number(c, a[1]);
        if (!y)
            return;
        sqlite3_result_int(c, *x < *y ? -1 : *x > *y ? 1 : 0);
        return;
    }
    const int r = Text(a[0]).compare(Text(a[1]));
    sqlite3_result_int(c, r < 0 ? -1 : r > 0 ? 1 : 0);
}

void Reg(sqlite3* db, const char* name, int n, void (*f)(sqlite3_context*, int, sqlite3_value**))
{
    sqlite3_create_function_v2(db, name, n, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, f, nullptr, nullptr, nullptr);
}
} // namespace

void EmbeddedOpsStandIn::Register(sqlite3* db)
{
    Reg(db, "ora_add", 2, Add);
    Reg(db, "ora_sub", 2, Sub);
    Reg(db, "ora_mul", 2, Mul);
    Reg(db, "ora_div", 2, Div);
    Reg(db, "ora_neg", 1, Neg);
    Reg(db, "ora_num", 1, Num);
    Reg(db, "ora_concat", 2, Concat);
    Reg(db, "ora_cmp", 2, Cmp);
    Reg(db, "ora_round", 1, Round);
    Reg(db, "ora_round", 2, Round);
    Reg(db, "ora_trunc", 1, Trunc);
    Reg(db, "ora_trunc", 2, Trunc);
}
