#include "ora/embedded/plsql/PlsqlConvert.h"

#include "ora/core/OraTypes.h"

#include "ora/core/OraDateTimeValue.h"
#include "ora/core/OraLob.h"
#include "ora/embedded/EmbeddedCursor.h"
#include "ora/embedded/EmbeddedDateTime.h"
#include "ora/embedded/EmbeddedNumber.h"
#include "ora/embedded/EmbeddedOracleOps.h"
#include "ora/embedded/plsql/PlsqlErrors.h"
#include "ora/embedded/plsql/PlsqlObjectType.h"

#include <sqlite3.h>

namespace {
using Kind = PlsqlValue::Kind;

void BindText(sqlite3_stmt* st, int i, const QString& s)
{
    const QByteArray b = s.toUtf8();
    sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

QString StoredDate(qint64 seconds)
{
    return EmbeddedDateTime::StoredDate(QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC));
}

int DateTimeCode(const PlsqlType& t)
{
    switch (t.kind) {
    case PlsqlType::Kind::IntervalYM:
        return 189;
    case PlsqlType::Kind::IntervalDS:
        return 190;
    default:
        return t.zone == 1 ? 188 : t.zone == 2 ? 232 : 187;
    }
}
} // namespace

void PlsqlConvert::Bind(sqlite3_stmt* st, int i, const PlsqlValue& v)
{
    switch (v.GetKind()) {
    case Kind::Null:
        sqlite3_bind_null(st, i);
        break;
    case Kind::Integer:
    case Kind::Boolean:
        sqlite3_bind_int64(st, i, v.GetKind() == Kind::Boolean ? qint64(v.BoolValue()) : v.IntValue());
        break;
    case Kind::Real:
        sqlite3_bind_double(st, i, v.RealValue());
        break;
    case Kind::Number: {
        const EmbeddedNumber& n = v.NumberValue();
        if (n.SignificantDigits() <= 15) {
            sqlite3_bind_double(st, i, n.ToDouble());
        } else {
            const QByteArray b = EmbeddedOracleOps::StoredBytes(n);
            sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        }
        break;
    }
    case Kind::Text:
        BindText(st, i, v.TextValue());
        break;
    case Kind::Date:
        BindText(st, i, StoredDate(v.IntValue()));
        break;
    case Kind::DateTime:
        BindText(st, i, EmbeddedDateTime::Stored(v.DateTimeValue()));
        break;
    case Kind::Raw: {
        const QByteArray& b = v.RawValue();
        sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    case Kind::Lob: {
        // An empty LOB goes as an empty value, which is no NULL.
        const PlsqlLob& lob = v.LobValue();
        if (lob.freed)
            throw PlsqlErrors::InvalidLob();
        if (lob.binary && lob.bytes.isEmpty())
            sqlite3_bind_zeroblob(st, i, 0);
        else if (lob.binary)
            sqlite3_bind_blob(st, i, lob.bytes.constData(), int(lob.bytes.size()), SQLITE_TRANSIENT);
        else
            BindText(st, i, lob.text);
        break;
    }
    case Kind::Record:
    case Kind::Collection:
        if (PlsqlObjectType::IsStructured(v)) {
            const QByteArray b = PlsqlObjectType::Encode(v);
            sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        throw PlsqlErrors::ValueError();
    default:
        throw PlsqlErrors::ValueError();
    }
}

PlsqlValue PlsqlConvert::FromSqlite(sqlite3_value* v, const PlsqlType& type)
{
    using T = PlsqlType::Kind;
    const int t = sqlite3_value_type(v);
    if (t == SQLITE_NULL)
        return PlsqlValue();
    if (type.kind == T::Boolean)
        return PlsqlValue::Bool(sqlite3_value_int64(v) != 0);
    if (type.desc && t == SQLITE_TEXT) {
        const QByteArray text(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
        return PlsqlObjectType::Decode(text, std::make_shared<PlsqlType>(type));
    }
    if (type.kind == T::Clob && t == SQLITE_TEXT)
        return PlsqlValue::Clob(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v)));
    if (type.kind == T::Blob && t == SQLITE_BLOB) {
        const int n = sqlite3_value_bytes(v);
        return PlsqlValue::Blob(QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), n));
    }
    switch (t) {
    case SQLITE_INTEGER:
        return PlsqlValue::Int(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return PlsqlValue::Real(sqlite3_value_double(v));
    case SQLITE_BLOB: {
        const void* p = sqlite3_value_blob(v);
        const int n = sqlite3_value_bytes(v);
        if (const auto number = EmbeddedOracleOps::StoredNumber(p, n))
            return PlsqlValue::Number(*number);
        return PlsqlValue::Raw(QByteArray(static_cast<const char*>(p), n));
    }
    default:
        break;
    }
    const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    const int n = sqlite3_value_bytes(v);
    switch (type.kind) {
    case T::Date:
        if (const auto d = EmbeddedDateTime::ReadDate(p, n))
            return PlsqlValue::Date(d->toSecsSinceEpoch());
        break;
    case T::Timestamp:
    case T::IntervalDS:
    case T::IntervalYM: {
        const QString text = QString::fromUtf8(p, n);
        if (const auto d = EmbeddedDateTime::Read(DateTimeCode(type), text))
            return PlsqlValue::DateTime(*d);
        if (const auto d = EmbeddedDateTime::Guess(text))
            return PlsqlValue::DateTime(*d);
        if (const auto d = EmbeddedDateTime::ReadDate(p, n))
            return PlsqlValue::Date(d->toSecsSinceEpoch());
        break;
    }
    case T::Number:
    case T::Integer:
        if (const auto number = EmbeddedNumber::Parse(QString::fromUtf8(p, n)))
            return PlsqlValue::Number(*number);
        break;
    case T::Raw:
    case T::Blob:
        return PlsqlValue::Raw(QByteArray(p, n));
    default:
        break;
    }
    return PlsqlValue::Text(QString::fromUtf8(p, n));
}

void PlsqlConvert::Result(sqlite3_context* c, const PlsqlValue& v)
{
    switch (v.GetKind()) {
    case Kind::Null:
        sqlite3_result_null(c);
        return;
    case Kind::Integer:
        sqlite3_result_int64(c, v.IntValue());
        return;
    case Kind::Real:
        sqlite3_result_double(c, v.RealValue());
        return;
    case Kind::Number:
        EmbeddedOracleOps::ResultNumber(c, v.NumberValue());
        return;
    case Kind::Date: {
        EmbeddedOracleOps::ResultDate(c, QDateTime::fromSecsSinceEpoch(v.IntValue(), Qt::UTC));
        return;
    }
    case Kind::Raw:
        sqlite3_result_blob(c, v.RawValue().constData(), int(v.RawValue().size()), SQLITE_TRANSIENT);
        return;
    case Kind::Lob: {
        // A freed locator points to nothing.
        const PlsqlLob& lob = v.LobValue();
        if (lob.freed)
            sqlite3_result_null(c);
        else if (lob.binary)
            sqlite3_result_blob(c, lob.bytes.isEmpty() ? "" : lob.bytes.constData(), int(lob.bytes.size()), SQLITE_TRANSIENT);
        else
            sqlite3_result_text(c, lob.text.toUtf8().constData(), -1, SQLITE_TRANSIENT);
        return;
    }
    case Kind::Boolean:
        sqlite3_result_int(c, v.BoolValue() ? 1 : 0);
        return;
    case Kind::Record:
    case Kind::Collection:
        if (PlsqlObjectType::IsStructured(v)) {
            const QByteArray b = PlsqlObjectType::Encode(v);
            sqlite3_result_text(c, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_result_null(c);
        }
        return;
    default: {
        const QByteArray b = (v.GetKind() == Kind::DateTime ? EmbeddedDateTime::Stored(v.DateTimeValue()) : v.TextValue()).toUtf8();
        sqlite3_result_text(c, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    }
}

OraValue PlsqlConvert::ToOra(const PlsqlValue& v)
{
    switch (v.GetKind()) {
    case Kind::Null:
        return OraValue();
    case Kind::Integer:
        return OraValue(v.IntValue());
    case Kind::Real:
        return OraValue(v.RealValue());
    case Kind::Number:
        return OraValue::FromDecimal(v.NumberValue().ToString());
    case Kind::Text:
        return OraValue(v.TextValue());
    case Kind::Date:
        return OraValue::FromWallClockMs(v.IntValue() * 1000);
    case Kind::DateTime:
        return OraValue::FromDateTime(std::make_shared<OraDateTimeValue>(v.DateTimeValue()));
    case Kind::Raw:
        return OraValue::FromRaw(v.RawValue());
    case Kind::Lob: {
        const PlsqlLob& lob = v.LobValue();
        if (lob.freed)
            return OraValue();
        return lob.binary ? OraValue::FromRaw(lob.bytes) : OraValue(lob.text);
    }
    case Kind::Record:
    case Kind::Collection:
        return PlsqlObjectType::IsStructured(v) ? PlsqlObjectType::ToOra(v) : OraValue();
    default:
        return OraValue();
    }
}

PlsqlValue PlsqlConvert::FromOra(const OraValue& v, const PlsqlType& type)
{
    if (v.IsNull())
        return PlsqlValue();
    if (type.desc && (v.GetKind() == OraValue::Kind::Object || v.GetKind() == OraValue::Kind::Collection))
        return PlsqlObjectType::FromOra(v, std::make_shared<PlsqlType>(type));
    switch (v.GetKind()) {
    case OraValue::Kind::Integer:
        return PlsqlValue::Int(v.ToInt64());
    case OraValue::Kind::Double:
        return PlsqlValue::Real(v.ToDouble());
    case OraValue::Kind::Decimal:
        if (const auto n = EmbeddedNumber::Parse(v.ToInvariantString()))
            return PlsqlValue::Number(*n);
        return PlsqlValue::Text(v.ToInvariantString());
    case OraValue::Kind::Date:
        return PlsqlValue::Date(v.WallClockMs() / 1000);
    case OraValue::Kind::DateTime:
        return PlsqlValue::DateTime(*v.DateTimeValue());
    case OraValue::Kind::Raw:
        return PlsqlValue::Raw(v.ToBytes());
    case OraValue::Kind::Lob: {
        const auto lob = v.Lob();
        if (!lob || lob->IsNull())
            return PlsqlValue();
        if (lob->IsClob())
            return PlsqlValue::Clob(lob->ReadAllText());
        return PlsqlValue::Blob(lob->ReadAll());
    }
    default:
        if (type.kind == PlsqlType::Kind::Raw || type.kind == PlsqlType::Kind::Blob)
            return PlsqlValue::Raw(v.ToBytes());
        return PlsqlValue::Text(v.ToInvariantString());
    }
}

int PlsqlConvert::ServerType(const PlsqlType& type)
{
    using K = PlsqlType::Kind;
    switch (type.kind) {
    case K::Number:
    case K::Integer:
        return OraType::Number;
    case K::Char:
        return OraType::Char;
    case K::Clob:
        return OraType::Clob;
    case K::Blob:
        return OraType::Blob;
    case K::Raw:
        return OraType::Raw;
    case K::Date:
        return OraType::Date;
    case K::Timestamp:
        return type.zone == 1 ? OraType::TimeStampTZ : type.zone == 2 ? OraType::TimeStampLTZ : OraType::TimeStamp;
    case K::IntervalYM:
        return OraType::IntervalYM;
    case K::IntervalDS:
        return OraType::IntervalDS;
    case K::RefCursor:
        return OraType::Cursor;
    default:
        return OraType::Varchar2;
    }
}
