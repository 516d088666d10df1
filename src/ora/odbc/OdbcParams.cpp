#include "ora/odbc/OdbcParams.h"

#include "ora/core/OraDateTimeValue.h"
#include "ora/core/OraError.h"
#include "ora/core/OraFetchedLob.h"
#include "ora/core/OraLob.h"
#include "ora/core/OraTypes.h"
#include "ora/odbc/OdbcConnection.h"
#include "ora/odbc/OdbcCursor.h"

#include <sqlext.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
bool IsNumberType(int t)
{
    return t == OraType::Number || t == OraType::SignedInteger || t == OraType::Float || t == OraType::Varnum
           || t == OraType::Decimal || t == OraType::UnsignedInteger;
}

bool IsRawType(int t)
{
    return t == OraType::Raw || t == OraType::LongRaw || t == OraType::VarRaw || t == OraType::RawAlias;
}

SQL_TIMESTAMP_STRUCT Timestamp(const QDateTime& dt, qint64 nanos)
{
    SQL_TIMESTAMP_STRUCT ts{};
    ts.year = SQLSMALLINT(dt.date().year());
    ts.month = SQLUSMALLINT(dt.date().month());
    ts.day = SQLUSMALLINT(dt.date().day());
    ts.hour = SQLUSMALLINT(dt.time().hour());
    ts.minute = SQLUSMALLINT(dt.time().minute());
    ts.second = SQLUSMALLINT(dt.time().second());
    ts.fraction = SQLUINTEGER(nanos);
    return ts;
}

// The kind that all non-null values of a bind share; Text when they differ or none is set.
OraValue::Kind CommonKind(const QVector<OraValue>& values)
{
    OraValue::Kind kind = OraValue::Kind::Null;
    for (const OraValue& v : values) {
        if (v.IsNull())
            continue;
        if (kind == OraValue::Kind::Null)
            kind = v.GetKind();
        else if (kind != v.GetKind())
            return OraValue::Kind::Text;
    }
    return kind;
}

bool IsNumberKind(OraValue::Kind k)
{
    return k == OraValue::Kind::Integer || k == OraValue::Kind::Double || k == OraValue::Kind::Decimal;
}

// A Decimal's digits before and after its point.
void DecimalShape(const QString& digits, SQLULEN& precision, SQLSMALLINT& scale)
{
    const int point = digits.indexOf(QLatin1Char('.'));
    int whole = 0, frac = 0;
    for (int i = 0; i < digits.size(); ++i)
        if (digits[i].isDigit())
            (point >= 0 && i > point ? frac : whole)++;
    precision = SQLULEN(qBound(1, whole + frac, 38));
    scale = SQLSMALLINT(qMin(frac, 38));
}
} // namespace

// A timestamp buffer with `digits` digits of a second's fraction; the size counts the text
// "yyyy-mm-dd hh:mm:ss", then the point and the fraction.
void OdbcParams::AsTimestamp(Param& p, int digits)
{
    p.cType = SQL_C_TYPE_TIMESTAMP;
    p.sqlType = SQL_TYPE_TIMESTAMP;
    p.size = digits == 0 ? 19 : SQLULEN(20 + digits);
    p.digits = SQLSMALLINT(digits);
    p.width = sizeof(SQL_TIMESTAMP_STRUCT);
}

OdbcParams::OdbcParams(QVector<OraBind>& binds, QVector<int> order, int rows)
    : m_binds(binds), m_order(std::move(order)), m_rows(qMax(1, rows))
{
}

void OdbcParams::Prepare(Param& p, const OraBind& b)
{
    const bool output = b.direction != OraParamDir::Input;
    p.io = b.direction == OraParamDir::Output ? SQL_PARAM_OUTPUT : output ? SQL_PARAM_INPUT_OUTPUT : SQL_PARAM_INPUT;
    QVector<OraValue> values;
    for (int r = 0; r < m_rows; ++r)
        values << (b.isArray ? b.elements.value(r) : b.value);
    const int type = b.serverType;
    if (output) {
        // What comes back decides the buffer: the server type of the bind.
        const SQLLEN text = qMax<SQLLEN>(kScalarOutput, SQLLEN(b.elementSize) + 1);
        if (type == OraType::Date || type == OraType::TimeStamp) {
            AsTimestamp(p, type == OraType::Date ? 0 : 9);
        } else if (IsNumberType(type) || IsNumberKind(CommonKind(values))) {
            // A number goes and comes back as one. A double carries a value sent in that
            // fits in 15 digits; what is only taken back, or is wider, travels as its
            // digits, typed NUMERIC.
            bool fits = b.direction != OraParamDir::Output && IsNumberKind(CommonKind(values))
                        && CommonKind(values) != OraValue::Kind::Decimal;
            for (const OraValue& v : values)
                fits = fits && (v.IsNull() || std::abs(v.ToDouble()) < 1e15);
            if (fits) {
                p.cType = SQL_C_DOUBLE;
                p.sqlType = SQL_DOUBLE;
                p.size = 15;
                p.width = sizeof(double);
            } else {
                p.cType = SQL_C_CHAR;
                p.sqlType = SQL_NUMERIC;
                p.width = kScalarOutput;
                p.size = 38;
                for (const OraValue& v : values)
                    if (!v.IsNull()) {
                        SQLULEN precision = 0;
                        SQLSMALLINT scale = 0;
                        DecimalShape(v.ToInvariantString(), precision, scale);
                        p.digits = qMax(p.digits, scale);
                    }
            }
        } else if (type == OraType::Blob || IsRawType(type)) {
            p.cType = SQL_C_BINARY;
            p.sqlType = type == OraType::Blob ? SQL_LONGVARBINARY : SQL_VARBINARY;
            p.width = type == OraType::Blob ? kLobOutput : text;
            p.size = SQLULEN(p.width);
        } else {
            p.cType = SQL_C_CHAR;
            p.sqlType = type == OraType::Clob ? SQL_LONGVARCHAR : SQL_VARCHAR;
            p.width = type == OraType::Clob ? kLobOutput : text;
            p.size = SQLULEN(p.width - 1);
        }
        return;
    }
    switch (CommonKind(values)) {
    case OraValue::Kind::Integer:
        p.cType = SQL_C_SBIGINT;
        p.sqlType = SQL_NUMERIC;
        p.size = 19;
        p.width = sizeof(SQLBIGINT);
        return;
    case OraValue::Kind::Double:
        p.cType = SQL_C_DOUBLE;
        p.sqlType = SQL_DOUBLE;
        p.size = 15;
        p.width = sizeof(double);
        return;
    case OraValue::Kind::Date:
        // A DATE holds no fraction of a second.
        AsTimestamp(p, type == OraType::Date ? 0 : 3);
        return;
    case OraValue::Kind::DateTime: {
        bool timestamps = true;
        for (const OraValue& v : values)
            timestamps = timestamps && (v.IsNull() || v.DateTimeValue()->TypeCode() == OraType::TimeStamp);
        if (timestamps) {
            AsTimestamp(p, 9);
            return;
        }
        break; // zones and intervals have no ODBC type: their text
    }
    default:
        break;
    }
    const OraValue::Kind kind = CommonKind(values);
    const bool binary = kind == OraValue::Kind::Raw
                        || (kind == OraValue::Kind::Lob && std::all_of(values.begin(), values.end(), [](const OraValue& v) {
                                return v.IsNull() || !v.Lob()->IsClob();
                            }));
    SQLLEN longest = 0;
    for (const OraValue& v : values) {
        if (v.IsNull())
            continue;
        const SQLLEN n = binary ? SQLLEN(v.ToBytes().size()) : SQLLEN(v.ToInvariantString().toUtf8().size());
        longest = qMax(longest, n);
    }
    if (binary) {
        p.cType = SQL_C_BINARY;
        p.sqlType = type == OraType::Blob || kind == OraValue::Kind::Lob || longest > 2000 ? SQL_LONGVARBINARY : SQL_VARBINARY;
        p.width = qMax<SQLLEN>(1, longest);
        p.size = SQLULEN(p.width);
        return;
    }
    p.cType = SQL_C_CHAR;
    p.width = longest + 1;
    if (kind == OraValue::Kind::Decimal) {
        p.sqlType = SQL_NUMERIC;
        for (const OraValue& v : values)
            if (!v.IsNull())
                DecimalShape(v.ToInvariantString(), p.size, p.digits);
        return;
    }
    p.sqlType = type == OraType::Clob || type == OraType::Long || kind == OraValue::Kind::Lob || longest > 4000 ? SQL_LONGVARCHAR
                                                                                                                : SQL_VARCHAR;
    p.size = SQLULEN(qMax<SQLLEN>(1, longest));
}

void OdbcParams::Write(Param& p, int row, const OraValue& v)
{
    char* at = p.data.data() + size_t(row) * size_t(p.width);
    SQLLEN& ind = p.ind[size_t(row)];
    if (v.IsNull()) {
        ind = SQL_NULL_DATA;
        return;
    }
    switch (p.cType) {
    case SQL_C_SBIGINT: {
        const SQLBIGINT i = v.ToInt64();
        std::memcpy(at, &i, sizeof i);
        ind = 0;
        return;
    }
    case SQL_C_DOUBLE: {
        const double d = v.ToDouble();
        std::memcpy(at, &d, sizeof d);
        ind = 0;
        return;
    }
    case SQL_C_TYPE_TIMESTAMP: {
        const auto dt = v.DateTimeValue();
        qint64 nanos = dt ? dt->Nanoseconds() : qint64(v.ToDateTime().time().msec()) * 1000000;
        if (p.digits == 0)
            nanos = 0;
        const QDateTime when = v.ToDateTime();
        if (!when.isValid()) {
            ind = SQL_NULL_DATA;
            return;
        }
        const SQL_TIMESTAMP_STRUCT ts = Timestamp(when, nanos);
        std::memcpy(at, &ts, sizeof ts);
        ind = 0;
        return;
    }
    case SQL_C_BINARY: {
        const QByteArray bytes = v.ToBytes();
        const SQLLEN n = qMin<SQLLEN>(p.width, bytes.size());
        std::memcpy(at, bytes.constData(), size_t(n));
        ind = n;
        return;
    }
    default: {
        const QByteArray text = v.ToInvariantString().toUtf8();
        const SQLLEN n = qMin<SQLLEN>(p.width - 1, text.size());
        std::memcpy(at, text.constData(), size_t(n));
        at[n] = 0;
        // Oracle keeps the empty text as NULL.
        ind = n == 0 ? SQL_NULL_DATA : SQL_NTS;
    }
    }
}

void OdbcParams::Bind(void* stmt)
{
    m_params.resize(size_t(m_order.size()));
    for (int k = 0; k < m_order.size(); ++k) {
        Param& p = m_params[size_t(k)];
        p.bind = m_order[k];
        const OraBind& b = m_binds[p.bind];
        Prepare(p, b);
        p.data.assign(size_t(p.width) * size_t(m_rows), 0);
        p.ind.assign(size_t(m_rows), SQL_NULL_DATA);
        for (int r = 0; r < m_rows; ++r)
            Write(p, r, b.isArray ? b.elements.value(r) : b.value);
        if (p.io == SQL_PARAM_OUTPUT)
            p.ind[0] = 0;
        if (!SQL_SUCCEEDED(SQLBindParameter(stmt, SQLUSMALLINT(k + 1), p.io, p.cType, p.sqlType, p.size, p.digits,
                                            p.data.data(), p.width, p.ind.data())))
            throw OdbcConnection::Diagnostics(SQL_HANDLE_STMT, stmt, QStringLiteral("binding failed"));
    }
}

void OdbcParams::ReadBack()
{
    for (const Param& p : m_params) {
        if (p.io == SQL_PARAM_INPUT)
            continue;
        OraBind& b = m_binds[p.bind];
        const SQLLEN ind = p.ind[0];
        const char* at = p.data.data();
        if (ind == SQL_NULL_DATA) {
            b.value = OraValue();
            continue;
        }
        const bool binary = p.cType == SQL_C_BINARY;
        if ((binary && ind > p.width) || (p.cType == SQL_C_CHAR && ind >= p.width))
            throw OraError::Program(QStringLiteral("The value of :%1 holds %2 bytes, more than the %3 that can be taken back")
                                        .arg(b.name).arg(qint64(ind)).arg(qint64(p.width - (binary ? 0 : 1))));
        if (p.cType == SQL_C_TYPE_TIMESTAMP) {
            SQL_TIMESTAMP_STRUCT ts;
            std::memcpy(&ts, at, sizeof ts);
            const QDateTime dt(QDate(ts.year, ts.month, ts.day), QTime(ts.hour, ts.minute, ts.second));
            b.value = b.serverType == OraType::TimeStamp
                          ? OraValue::FromDateTime(std::make_shared<OraDateTimeValue>(OraDateTimeValue::Timestamp(dt, ts.fraction)))
                          : OraValue(dt);
            continue;
        }
        if (p.cType == SQL_C_DOUBLE) {
            double d = 0;
            std::memcpy(&d, at, sizeof d);
            b.value = d == std::trunc(d) && std::abs(d) < 1e15 ? OraValue(qint64(d)) : OraValue(d);
            continue;
        }
        const QByteArray bytes(at, binary ? int(ind) : int(qstrnlen(at, size_t(p.width))));
        if (b.serverType == OraType::Clob || b.serverType == OraType::Blob)
            b.value = OraValue::FromLob(std::make_shared<OraLob>(
                b.serverType, std::make_shared<OraFetchedLob>(bytes, b.serverType == OraType::Clob)));
        else if (binary)
            b.value = OraValue::FromRaw(bytes);
        else if (IsNumberType(b.serverType) || p.sqlType == SQL_NUMERIC)
            b.value = OdbcCursor::NumberValue(QString::fromLatin1(bytes));
        else
            b.value = OraValue(QString::fromUtf8(bytes));
    }
}
