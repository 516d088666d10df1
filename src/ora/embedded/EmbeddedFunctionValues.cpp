#include "ora/embedded/EmbeddedFunctionValues.h"

#include "ora/core/OraError.h"
#include "ora/embedded/EmbeddedOracleOps.h"

#include <sqlite3.h>

bool EmbeddedFunctionValues::KeptAsNumber(sqlite3_value* v)
{
    const int type = sqlite3_value_type(v);
    return type == SQLITE_INTEGER || type == SQLITE_FLOAT
           || (type == SQLITE_BLOB && EmbeddedOracleOps::StoredNumber(sqlite3_value_blob(v), sqlite3_value_bytes(v)));
}

int EmbeddedFunctionValues::CompareKept(sqlite3_value* x, sqlite3_value* y)
{
    const bool numeric = KeptAsNumber(x);
    if (numeric && KeptAsNumber(y))
        return EmbeddedOracleOps::CompareNumbers(x, y);
    if (numeric != KeptAsNumber(y))
        return numeric ? -1 : 1;
    const QByteArray p(static_cast<const char*>(sqlite3_value_blob(x)), sqlite3_value_bytes(x));
    const QByteArray q(static_cast<const char*>(sqlite3_value_blob(y)), sqlite3_value_bytes(y));
    return p < q ? -1 : q < p ? 1 : 0;
}

bool EmbeddedFunctionValues::KeysBefore(const QVector<sqlite3_value*>& x, const QVector<sqlite3_value*>& y, const QByteArray& how)
{
    for (int k = 0; k < x.size() && 2 * k + 1 < how.size(); ++k) {
        const bool xn = sqlite3_value_type(x[k]) == SQLITE_NULL, yn = sqlite3_value_type(y[k]) == SQLITE_NULL;
        if (xn || yn) {
            if (xn && yn)
                continue;
            return how[2 * k + 1] == 'f' ? xn : yn;
        }
        const int r = CompareKept(x[k], y[k]);
        if (r)
            return how[2 * k] == 'd' ? r > 0 : r < 0;
    }
    return false;
}

QString EmbeddedFunctionValues::Text(sqlite3_value* v)
{
    if (KeptAsNumber(v))
        return EmbeddedOracleOps::TextOf(v);
    const unsigned char* t = sqlite3_value_text(v);
    return t ? QString::fromUtf8(reinterpret_cast<const char*>(t), sqlite3_value_bytes(v)) : QString();
}

bool EmbeddedFunctionValues::IsNull(sqlite3_value* v)
{
    return sqlite3_value_type(v) == SQLITE_NULL;
}

void EmbeddedFunctionValues::ResultText(sqlite3_context* c, const QString& s)
{
    const QByteArray b = s.toUtf8();
    sqlite3_result_text(c, b.constData(), b.size(), SQLITE_TRANSIENT);
}

void EmbeddedFunctionValues::ResultOraText(sqlite3_context* c, const QString& s)
{
    if (s.isEmpty())
        sqlite3_result_null(c);
    else
        ResultText(c, s);
}

void EmbeddedFunctionValues::ResultError(sqlite3_context* c, const OraError& e)
{
    const QByteArray b = e.Description().toUtf8();
    sqlite3_result_error(c, b.constData(), b.size());
}

void EmbeddedFunctionValues::Add(sqlite3* db, const char* name, int n, void (*f)(sqlite3_context*, int, sqlite3_value**),
                                 bool deterministic)
{
    sqlite3_create_function_v2(db, name, n, SQLITE_UTF8 | (deterministic ? SQLITE_DETERMINISTIC : 0), nullptr, f,
                               nullptr, nullptr, nullptr);
}
