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
