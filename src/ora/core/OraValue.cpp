#include "ora/core/OraValue.h"

#include "ora/core/OraCollection.h"
#include "ora/core/OraDateTimeValue.h"
#include "ora/core/OraLob.h"
#include "ora/core/OraObject.h"
#include "ora/core/OraRef.h"

#include <QLocale>
#include <QTimeZone>

#include <charconv>
#include <cmath>

namespace {
// Dates are kept as wall-clock milliseconds: the server's DATE has no time zone.
qint64 ToWallMs(const QDateTime& dt)
{
    return QDateTime(dt.date(), dt.time(), QTimeZone::utc()).toMSecsSinceEpoch();
}
QDateTime FromWallMs(qint64 ms)
{
    const QDateTime utc = QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc());
    return QDateTime(utc.date(), utc.time());
}
// The text of a value that is whole, or has at most four decimals, below 10^15 and not
// below 10^-4: its exact decimal, which is what 15 significant digits give. Empty otherwise.
// The general conversion of such values goes the slow way through big numbers.
QString ShortDecimal(double d, QChar point)
{
    const double a = std::fabs(d);
    if (!(a >= 1e-4 && a < 1e15))
        return QString();
    double scale = 1;
    for (int k = 0; k <= 4; ++k, scale *= 10) {
        const double m = d * scale;
        if (std::fabs(m) >= 1e15 || m != std::floor(m))
            continue;
        quint64 u = quint64(std::fabs(m));
        char digits[24];
        int n = 0;
        do {
            digits[n++] = char('0' + u % 10);
            u /= 10;
        } while (u);
        while (n <= k)
            digits[n++] = '0';
        // digits holds the number backwards; drop trailing zeros of the fraction.
        int low = 0;
        int decimals = k;
        while (decimals > 0 && digits[low] == '0') {
            ++low;
            --decimals;
        }
        QString out;
        out.reserve(n - low + 2);
        if (d < 0)
            out += QLatin1Char('-');
        for (int i = n - 1; i >= low; --i) {
            if (i == low + decimals - 1)
                out += point;
            out += QLatin1Char(digits[i]);
        }
        return out;
    }
    return QString();
}
// The server prints a number below one without the zero before its point (.5, -.25).
QString WithoutLeadingZero(QString s, QChar point)
{
    const int at = s.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (s.size() > at + 1 && s[at] == QLatin1Char('0') && s[at + 1] == point)
        s.remove(at, 1);
    return s;
}
QString PlainNumber(double d, QChar point)
{
    if (std::isnan(d) || std::isinf(d))
        return QString::number(d);
    const QString quick = ShortDecimal(d, point);
    if (!quick.isEmpty())
        return WithoutLeadingZero(quick, point);
    QString s = QString::number(d, 'g', 15);
    const int e = s.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        // Plain notation, never an exponent: the 15 digits moved about the point, with zeros
        // for the rest (not the binary tail a fixed format prints).
        const bool negative = s.startsWith(QLatin1Char('-'));
        QString digits = s.left(e).remove(QLatin1Char('-'));
        const int point = digits.indexOf(QLatin1Char('.'));
        digits.remove(QLatin1Char('.'));
        const int whole = (point < 0 ? digits.size() : point) + s.mid(e + 1).toInt(); // digits before the point
        if (whole <= 0)
            s = QStringLiteral("0.") + QString(-whole, QLatin1Char('0')) + digits;
        else if (whole >= digits.size())
            s = digits + QString(whole - digits.size(), QLatin1Char('0'));
        else
            s = digits.left(whole) + QLatin1Char('.') + digits.mid(whole);
        if (negative)
            s.prepend(QLatin1Char('-'));
    }
    if (point != QLatin1Char('.'))
        s.replace(QLatin1Char('.'), point);
    return WithoutLeadingZero(s, point);
}
} // namespace

OraValue::OraValue(const QString& text) : m_kind(Kind::Text), m_text(text) {}
OraValue::OraValue(const char* text) : m_kind(Kind::Text), m_text(QString::fromUtf8(text)) {}
OraValue::OraValue(int v) : m_kind(Kind::Integer) { m_num.i = v; }

OraValue OraValue::FromStoredText(std::shared_ptr<void> bytes, qsizetype size, bool latin1)
{
    OraValue v;
    v.m_kind = Kind::Text;
    v.m_latin1 = latin1;
    v.m_num.i = size;
    v.m_object = std::move(bytes);
    return v;
}

QString OraValue::Text() const
{
    if (m_kind == Kind::Text && m_object) {
        const char* p = static_cast<const char*>(m_object.get());
        return m_latin1 ? QString::fromLatin1(p, qsizetype(m_num.i)) : QString::fromUtf8(p, qsizetype(m_num.i));
    }
    return m_text;
}
OraValue::OraValue(qint64 v) : m_kind(Kind::Integer) { m_num.i = v; }
OraValue::OraValue(double v) : m_kind(Kind::Double) { m_num.d = v; }
OraValue::OraValue(const QDateTime& v)
{
    if (v.isValid()) {
        m_kind = Kind::Date;
        m_num.i = ToWallMs(v);
    }
}

OraValue OraValue::FromWallClockMs(qint64 ms)
{
    OraValue v;
    v.m_kind = Kind::Date;
    v.m_num.i = ms;
    return v;
}

qint64 OraValue::WallClockMs() const
{
    return m_kind == Kind::Date ? m_num.i : 0;
}

OraValue OraValue::FromDecimal(const QString& digits)
{
    OraValue v;
    v.m_kind = Kind::Decimal;
    v.m_text = WithoutLeadingZero(digits, QLatin1Char('.'));
    return v;
}

OraValue OraValue::FromRaw(const QByteArray& bytes)
{
    OraValue v;
    v.m_kind = Kind::Raw;
    v.m_object = std::make_shared<QByteArray>(bytes);
    return v;
}

OraValue OraValue::Holding(Kind kind, std::shared_ptr<void> object)
{
    OraValue v;
    if (object) {
        v.m_kind = kind;
        v.m_object = std::move(object);
    }
    return v;
}

OraValue OraValue::FromLob(std::shared_ptr<OraLob> lob)
{
    return Holding(Kind::Lob, std::move(lob));
}

OraValue OraValue::FromDateTime(std::shared_ptr<OraDateTimeValue> value)
{
    return Holding(Kind::DateTime, std::move(value));
}

OraValue OraValue::FromDynaset(std::shared_ptr<OraDynaset> dynaset)
{
    return Holding(Kind::Dynaset, std::move(dynaset));
}

OraValue OraValue::FromObject(std::shared_ptr<OraObject> object)
{
    return Holding(Kind::Object, std::move(object));
}

OraValue OraValue::FromRef(std::shared_ptr<OraRef> ref)
{
    return Holding(Kind::Ref, std::move(ref));
}

OraValue OraValue::FromCollection(std::shared_ptr<OraCollection> collection)
{
    return Holding(Kind::Collection, std::move(collection));
}

bool OraValue::StructuredIsNull() const
{
    switch (m_kind) {
    case Kind::Object:
        return std::static_pointer_cast<OraObject>(m_object)->IsNull();
    case Kind::Ref:
        return std::static_pointer_cast<OraRef>(m_object)->IsRefNull();
    case Kind::Collection:
        return std::static_pointer_cast<OraCollection>(m_object)->IsNull();
    default:
        return false;
    }
}

std::shared_ptr<OraObject> OraValue::Object() const
{
    return m_kind == Kind::Object ? std::static_pointer_cast<OraObject>(m_object) : nullptr;
}

std::shared_ptr<OraRef> OraValue::Ref() const
{
    return m_kind == Kind::Ref ? std::static_pointer_cast<OraRef>(m_object) : nullptr;
}

std::shared_ptr<OraCollection> OraValue::Collection() const
{
    return m_kind == Kind::Collection ? std::static_pointer_cast<OraCollection>(m_object) : nullptr;
}

OraValue OraValue::DeepCopy() const
{
    if (const auto o = Object())
        return FromObject(o->Clone());
    if (const auto c = Collection())
        return FromCollection(c->Clone());
    if (const auto r = Ref())
        return FromRef(r->Clone());
    return *this;
}

OraValue OraValue::FromVariant(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return OraValue();
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::Bool:
        return OraValue(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return OraValue(v.toDouble());
    case QMetaType::QDateTime:
        return OraValue(v.toDateTime());
    case QMetaType::QDate:
        return OraValue(v.toDate().startOfDay());
    case QMetaType::QByteArray:
        return FromRaw(v.toByteArray());
    default:
        return OraValue(v.toString());
    }
}

QString OraValue::ToString() const
{
    // Only these read the locale: the others are spared making one, for every value of a fetch.
    switch (m_kind) {
    case Kind::Double:
    case Kind::Decimal:
    case Kind::Date:
        return ToString(QLocale());
    default:
        return ToInvariantString();
    }
}

QString OraValue::ToString(const QLocale& loc) const
{
    switch (m_kind) {
    case Kind::Double:
        return PlainNumber(m_num.d, loc.decimalPoint().at(0));
    case Kind::Decimal: {
        QString s = m_text;
        if (loc.decimalPoint() != QLatin1String("."))
            s.replace(QLatin1Char('.'), loc.decimalPoint());
        return s;
    }
    case Kind::Date: {
        const QDateTime dt = FromWallMs(m_num.i);
        // A date without a time of day shows as a date only, as the variant conversion does.
        if (dt.time() == QTime(0, 0))
            return loc.toString(dt.date(), QLocale::ShortFormat);
        return loc.toString(dt, QLocale::ShortFormat);
    }
    default:
        return ToInvariantString();
    }
}

void OraValue::AppendUtf8(QByteArray& out) const
{
    AppendUtf8In(out, nullptr);
}

void OraValue::AppendUtf8(QByteArray& out, const QLocale& locale) const
{
    AppendUtf8In(out, &locale);
}

void OraValue::AppendUtf8In(QByteArray& out, const QLocale* locale) const
{
    if (m_kind == Kind::Text && m_object) {
        const char* p = static_cast<const char*>(m_object.get());
        const qsizetype n = qsizetype(m_num.i);
        qsizetype ascii = 0;
        while (ascii < n && static_cast<unsigned char>(p[ascii]) < 0x80)
            ++ascii;
        if (!m_latin1) {
            // Plain ASCII is well-formed as it stands; other bytes may not be: the QString
            // round trip mends them as Text() does.
            if (ascii == n)
                out.append(p, n);
            else
                out += QString::fromUtf8(p, n).toUtf8();
            return;
        }
        out.append(p, ascii);
        for (qsizetype i = ascii; i < n; ++i) {
            const auto b = static_cast<unsigned char>(p[i]);
            if (b < 0x80) {
                out += char(b);
            } else {
                out += char(0xC0 | (b >> 6));
                out += char(0x80 | (b & 0x3F));
            }
        }
        return;
    }
    switch (m_kind) {
    case Kind::Null:
        return;
    case Kind::Integer: {
        char digits[24];
        const auto r = std::to_chars(digits, digits + sizeof digits, m_num.i);
        out.append(digits, r.ptr - digits);
        return;
    }
    case Kind::Text:
        out += m_text.toUtf8();
        return;
    default:
        out += (locale ? ToString(*locale) : ToString()).toUtf8();
    }
}

QString OraValue::ToInvariantString() const
{
    switch (m_kind) {
    case Kind::Null:
        return QString();
    case Kind::Text:
    case Kind::Decimal:
        return Text();
    case Kind::Integer: {
        // The digits written here and widened once: QString::number goes through the locale's
        // number formatter.
        char digits[24];
        const auto r = std::to_chars(digits, digits + sizeof digits, m_num.i);
        return QString::fromLatin1(digits, r.ptr - digits);
    }
    case Kind::Double:
        return PlainNumber(m_num.d, QLatin1Char('.'));
    case Kind::Date:
        return FromWallMs(m_num.i).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case Kind::Raw:
        return QString::fromLatin1(std::static_pointer_cast<QByteArray>(m_object)->toHex().toUpper());
    case Kind::Lob: {
        auto lob = Lob();
        if (!lob || lob->IsNull())
            return QString();
        return lob->IsClob() ? lob->ReadAllText() : QString::fromLatin1(lob->ReadAll().toHex().toUpper());
    }
    case Kind::DateTime:
        return DateTimeValue()->Value();
    case Kind::Dynaset:
    case Kind::Object:
    case Kind::Ref:
    case Kind::Collection:
        return QString();
    }
    return QString();
}

qint64 OraValue::ToInt64(bool* ok) const
{
    bool good = true;
    qint64 r = 0;
    switch (m_kind) {
    case Kind::Integer:
        r = m_num.i;
        break;
    case Kind::Double:
        r = qint64(std::llround(m_num.d));
        break;
    case Kind::Text:
    case Kind::Decimal: {
        const QString t = Text().trimmed();
        r = t.toLongLong(&good);
        if (!good) {
            const double d = t.toDouble(&good);
            r = good ? qint64(std::llround(d)) : 0;
        }
        break;
    }
    default:
        good = false;
    }
    if (ok)
        *ok = good;
    return r;
}

double OraValue::ToDouble(bool* ok) const
{
    bool good = true;
    double r = 0;
    switch (m_kind) {
    case Kind::Integer:
        r = double(m_num.i);
        break;
    case Kind::Double:
        r = m_num.d;
        break;
    case Kind::Text:
    case Kind::Decimal:
        r = Text().trimmed().toDouble(&good);
        break;
    default:
        good = false;
    }
    if (ok)
        *ok = good;
    return r;
}

QDateTime OraValue::ToDateTime() const
{
    if (m_kind == Kind::Date)
        return FromWallMs(m_num.i);
    if (m_kind == Kind::DateTime)
        return DateTimeValue()->DateTime();
    if (m_kind == Kind::Text) {
        const QString t = Text();
        QDateTime dt = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!dt.isValid())
            dt = QDateTime(QDate::fromString(t, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
        return dt;
    }
    return QDateTime();
}

QByteArray OraValue::ToBytes() const
{
    if (m_kind == Kind::Raw)
        return *std::static_pointer_cast<QByteArray>(m_object);
    if (m_kind == Kind::Lob) {
        auto lob = Lob();
        return lob && !lob->IsNull() ? lob->ReadAll() : QByteArray();
    }
    return ToInvariantString().toUtf8();
}

QVariant OraValue::ToVariant() const
{
    switch (m_kind) {
    case Kind::Null:
        return QVariant();
    case Kind::Integer:
        return QVariant(m_num.i);
    case Kind::Double:
        return QVariant(m_num.d);
    case Kind::Date:
        return QVariant(FromWallMs(m_num.i));
    case Kind::Raw:
        return QVariant(ToBytes());
    default:
        return QVariant(ToInvariantString());
    }
}

std::shared_ptr<OraLob> OraValue::Lob() const
{
    return m_kind == Kind::Lob ? std::static_pointer_cast<OraLob>(m_object) : nullptr;
}

std::shared_ptr<OraDateTimeValue> OraValue::DateTimeValue() const
{
    return m_kind == Kind::DateTime ? std::static_pointer_cast<OraDateTimeValue>(m_object) : nullptr;
}

std::shared_ptr<OraDynaset> OraValue::Dynaset() const
{
    return m_kind == Kind::Dynaset ? std::static_pointer_cast<OraDynaset>(m_object) : nullptr;
}

bool OraValue::operator==(const OraValue& o) const
{
    if (IsNull() || o.IsNull())
        return IsNull() && o.IsNull();
    if (IsNumber() && o.IsNumber()) {
        if (m_kind == Kind::Integer && o.m_kind == Kind::Integer)
            return m_num.i == o.m_num.i;
        if (m_kind == Kind::Decimal && o.m_kind == Kind::Decimal)
            return m_text == o.m_text;
        return ToDouble() == o.ToDouble();
    }
    if (m_kind != o.m_kind)
        return false;
    switch (m_kind) {
    case Kind::Text:
        return Text() == o.Text();
    case Kind::Date:
        return m_num.i == o.m_num.i;
    case Kind::Raw:
        return ToBytes() == o.ToBytes();
    default:
        return m_object == o.m_object;
    }
}
