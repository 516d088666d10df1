#include "ora/core/OraTypeDesc.h"

#include "ora/core/OraCollection.h"
#include "ora/core/OraDateTimeValue.h"
#include "ora/core/OraError.h"
#include "ora/core/OraHeldLob.h"
#include "ora/core/OraLob.h"
#include "ora/core/OraObject.h"
#include "ora/core/OraRef.h"
#include "ora/core/OraTypes.h"

#include <QRegularExpression>

namespace {
OraError Inconsistent(const QString& expected)
{
    return OraError::Server(932, QStringLiteral("inconsistent datatypes: expected %1").arg(expected));
}

bool IsCharacter(int code)
{
    return code == OraType::Varchar2 || code == OraType::Char || code == OraType::Varchar || code == OraType::Long;
}

OraValue ToNumber(const OraValue& v, int precision, int scale)
{
    if (v.IsNumber())
        return v;
    if (v.GetKind() != OraValue::Kind::Text)
        throw Inconsistent(QStringLiteral("NUMBER"));
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?)(\\d*)(?:\\.(\\d*))?(?:[eE]([+-]?\\d+))?\\s*$"));
    const QString text = v.ToString();
    const auto m = number.match(text);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        throw OraError::Server(1722, QStringLiteral("invalid number"));
    if (!m.captured(4).isEmpty()) {
        bool ok = false;
        const double d = text.trimmed().toDouble(&ok);
        if (!ok)
            throw OraError::Server(1722, QStringLiteral("invalid number"));
        return OraValue(d);
    }
    QString intPart = m.captured(2);
    QString frac = m.captured(3);
    if (precision > 0 || scale > 0) {
        // Rounded to the scale the attribute keeps, as the server stores it.
        if (frac.size() > scale) {
            const double d = text.trimmed().toDouble();
            QString r = QString::number(d, 'f', qMax(0, scale));
            const int dot = int(r.indexOf(QLatin1Char('.')));
            intPart = (dot < 0 ? r : r.left(dot));
            intPart.remove(QLatin1Char('-'));
            frac = dot < 0 ? QString() : r.mid(dot + 1);
        }
        while (intPart.size() > 1 && intPart.startsWith(QLatin1Char('0')))
            intPart.remove(0, 1);
        if (precision > 0 && intPart != QLatin1String("0") && intPart.size() > precision - scale)
            throw OraError::Server(6502, QStringLiteral("PL/SQL: numeric or value error: number precision too large"));
    }
    while (frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    while (intPart.size() > 1 && intPart.startsWith(QLatin1Char('0')))
        intPart.remove(0, 1);
    if (intPart.isEmpty())
        intPart = QStringLiteral("0");
    const bool negative = m.captured(1) == QLatin1String("-") && !(intPart == QLatin1String("0") && frac.isEmpty());
    if (frac.isEmpty()) {
        bool ok = false;
        const qint64 n = intPart.toLongLong(&ok);
        if (ok)
            return OraValue(negative ? -n : n);
    }
    return OraValue::FromDecimal((negative ? QStringLiteral("-") : QString()) + intPart
                                 + (frac.isEmpty() ? QString() : QLatin1Char('.') + frac));
}

OraValue ToDate(const OraValue& v)
{
    if (v.GetKind() == OraValue::Kind::Date)
        return v;
    if (v.GetKind() != OraValue::Kind::Text)
        throw Inconsistent(QStringLiteral("DATE"));
    const QString t = v.ToString().trimmed();
    for (const char* f : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd", "yyyy-MM-ddTHH:mm:ss"}) {
        const QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(f));
        if (dt.isValid())
            return OraValue(dt);
    }
    throw OraError::Server(1861, QStringLiteral("literal does not match format string"));
}
} // namespace

QString OraTypeDesc::FullName() const
{
    return owner.isEmpty() ? name : owner + QLatin1Char('.') + name;
}

int OraTypeDesc::AttributeIndex(const QString& attrName) const
{
    for (int i = 0; i < attributes.size(); ++i)
        if (attributes[i].name.compare(attrName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

OraValue OraTypeDesc::Attr::Coerce(const OraValue& v) const
{
    if (v.GetKind() == OraValue::Kind::Null)
        return v;
    switch (typeCode) {
    case OraType::Object:
        if (!v.Object() || !type || v.Object()->TypeName() != type->FullName())
            throw Inconsistent(type ? type->FullName() : QStringLiteral("an object"));
        return v;
    case OraType::Ref:
        if (!v.Ref() || !type || v.Ref()->TypeName() != type->FullName())
            throw Inconsistent(QStringLiteral("REF ") + (type ? type->FullName() : QString()));
        return v;
    case OraType::Collection:
    case OraType::Varray:
    case OraType::Table:
        if (!v.Collection() || !type || v.Collection()->TypeName() != type->FullName())
            throw Inconsistent(type ? type->FullName() : QStringLiteral("a collection"));
        return v;
    default:
        break;
    }
    if (v.IsStructured())
        throw Inconsistent(typeName.isEmpty() ? QStringLiteral("a scalar") : typeName);
    if (OraType::IsNumeric(typeCode))
        return ToNumber(v, precision, scale);
    if (typeCode == OraType::Date)
        return ToDate(v);
    if (typeCode == OraType::Clob || typeCode == OraType::Blob) {
        // Kept with the object, so that it can be changed in place; the empty value is an
        // empty LOB, not Null.
        const bool clob = typeCode == OraType::Clob;
        QByteArray data;
        if (const auto lob = v.Lob())
            data = lob->IsNull() ? QByteArray() : lob->ReadAll();
        else if (v.IsStructured())
            throw Inconsistent(typeName);
        else
            data = clob ? v.ToInvariantString().toUtf8() : v.ToBytes();
        if (v.Lob() && v.Lob()->IsNull())
            return OraValue();
        return OraValue::FromLob(std::make_shared<OraLob>(typeCode, std::make_shared<OraHeldLob>(data, clob)));
    }
    if (OraType::IsDateTime(typeCode)) {
        if (const auto dt = v.DateTimeValue())
            return OraValue::FromDateTime(std::make_shared<OraDateTimeValue>(
                OraDateTimeValue::Parse(typeCode, dt->Value()).WithPrecision(precision > 0 ? precision : 2, scale)));
        if (v.GetKind() != OraValue::Kind::Text)
            throw Inconsistent(typeName.isEmpty() ? QStringLiteral("TIMESTAMP") : typeName);
        return OraValue::FromDateTime(std::make_shared<OraDateTimeValue>(
            OraDateTimeValue::Parse(typeCode, v.ToString().trimmed()).WithPrecision(precision > 0 ? precision : 2, scale)));
    }
    if (IsCharacter(typeCode)) {
        QString text = v.ToInvariantString();
        if (text.isEmpty())
            return OraValue(); // '' is NULL
        if (typeCode == OraType::Char && length > 0 && text.size() < length)
            text = text.leftJustified(length, QLatin1Char(' '));
        if (length > 0 && text.size() > length)
            throw OraError::Server(6502, QStringLiteral("PL/SQL: numeric or value error: character string buffer too small"));
        return OraValue(text);
    }
    return v;
}
