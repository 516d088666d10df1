#include "common/FieldText.h"

#include "common/OraValueDisplay.h"

#include "ora/OraDynaset.h"
#include "ora/core/OraDateTimeValue.h"
#include "ora/core/OraError.h"
#include "ora/core/OraLob.h"
#include "platform/LocaleInfo.h"

#include <QLocale>

#include <exception>

int gOO4OMajorVersion = 0;
QString gNotSupportedText;

namespace {

constexpr int kRawShown = 20;

bool IsDateTimeType(int t)
{
    return t == 187 || t == 188 || t == 189 || t == 190 || t == 232;
}

QString LobMarker(const DisplayValue& v, const char* kind, bool withSize)
{
    const QString k = QLatin1String(kind);
    if (v.IsObjectNull())
        return u'<' + k + QLatin1String("-NULL>    ");
    const qint64 size = v.Size();
    if (size == 0)
        return u'<' + k + QLatin1String("-EMPTY>    ");
    return u'<' + k + (withSize ? QLatin1String("-SIZE ") : QLatin1String("-")) + LobSizeText(size)
        + QLatin1String("M>    ");
}

QString Describe(const std::exception& e)
{
    if (const auto* o = dynamic_cast<const OraError*>(&e))
        return o->Description();
    return QString::fromUtf8(e.what());
}

// The variant conversion of a value: dates by the short date and long time formats.
QString ValueText(const OraValue& v)
{
    return v.GetKind() == OraValue::Kind::Date ? DateTimeText(v.ToDateTime()) : v.ToString();
}

// The codes whose display text is the value's own text, by the table below.
bool ShowsOwnText(int t)
{
    switch (t) {
    case 23: case 24: case 2000: case 110: case 108: case 247: case 248: case 251: case 250: case 102: case 112:
    case 113: case 114: case 115:
        return false;
    default:
        return !IsDateTimeType(t);
    }
}

// One field of the current row, read afresh for each question.
class FieldValue : public DisplayValue {
public:
    explicit FieldValue(const OraField& f) : m_field(f), m_value(f.Value()) {}

    // A Null object, REF or collection is a value with its own marker, not the empty text.
    bool IsNull() const override { return OraValueDisplay(m_value).IsNull(); }
    bool IsObjectNull() const override { return OraValueDisplay(m_value).IsObjectNull(); }
    bool IsRefNull() const override { return OraValueDisplay(m_value).IsRefNull(); }
    qint64 Size() const override
    {
        if (m_value.Lob() || m_value.Collection())
            return OraValueDisplay(m_value).Size();
        return m_field.Size();
    }
    QByteArray FirstBytes(qint64 n) const override
    {
        QByteArray buffer;
        m_field.GetChunkByte(buffer, 0, n);
        return buffer;
    }
    QString DateTimeText() const override
    {
        if (auto dt = m_value.DateTimeValue())
            return dt->Value();
        return m_value.ToString();
    }
    QString Text() const override { return ValueText(m_value); }

private:
    const OraField& m_field;
    OraValue m_value;
};

} // namespace

QString LobSizeText(qint64 size)
{
    return GroupingLocale().toString(double(size) / 1024.0 / 1024.0, 'f', 2);
}

QString BytesToHex(const QByteArray& bytes, int n)
{
    if (n <= 0 || n > bytes.size())
        return QString();
    static const char digits[] = "0123456789ABCDEF";
    QString out(2 * n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out[2 * i] = QLatin1Char(digits[b >> 4]);
        out[2 * i + 1] = QLatin1Char(digits[b & 15]);
    }
    return out;
}

bool IsNumericOraType(int typeCode)
{
    switch (typeCode) {
    case 2: case 3: case 4: case 7: case 8: case 21: case 22: case 25: case 26: case 27: case 28: case 29: case 68:
        return true;
    default:
        return false;
    }
}

QString FieldDisplayText(const DisplayValue& v, int t)
{
    // A LOB column's NULL is a LOB that is Null: it shows its marker, never the empty text.
    if (v.IsNull() && (t < 112 || t > 115))
        return QString();
    if (ShowsOwnText(t))
        return v.Text();
    switch (t) {
    case 23: case 24: case 2000: {
        const qint64 s = v.Size();
        const qint64 n = qMin<qint64>(s, kRawShown);
        const QByteArray bytes = v.FirstBytes(n);
        return BytesToHex(bytes, int(qMin<qint64>(n, bytes.size()))) + (s > n ? QLatin1String("...") : QLatin1String(""));
    }
    case 110:
        return v.IsRefNull() ? QStringLiteral("<REF-NULL>    ") : QStringLiteral("<REF>    ");
    case 108:
        return v.IsObjectNull() ? QStringLiteral("<OBJECT-NULL>    ") : QStringLiteral("<OBJECT>    ");
    case 247:
        return v.IsObjectNull() ? QStringLiteral("<VARRAY-NULL>")
                                : QStringLiteral("<VARRAY-SIZE ") + QString::number(v.Size()) + QStringLiteral(">    ");
    case 248: case 251:
        return v.IsObjectNull() ? QStringLiteral("<TABLE-NULL>")
                                : QStringLiteral("<TABLE-SIZE ") + QString::number(v.Size()) + QStringLiteral(">    ");
    case 250:
        return QStringLiteral("<RECORD>");
    case 102:
        return QStringLiteral("<CURSOR>");
    case 112:
        return LobMarker(v, "CLOB", true);
    case 113:
        return LobMarker(v, "BLOB", true);
    case 114:
        return v.IsObjectNull() ? QStringLiteral("<BFILE-NULL>    ") : QStringLiteral("<BFILE>    ");
    case 115:
        return v.IsObjectNull() ? QStringLiteral("<CFILE-NULL>    ") : QStringLiteral("<CFILE>    ");
    default:
        if (IsDateTimeType(t))
            return gOO4OMajorVersion >= 10 ? v.DateTimeText() : v.Text();
        return v.Text();
    }
}

QString GetFieldText(OraDynaset& dynaset, int index, const QString& name)
{
    if (index < 0 && name.isEmpty())
        return QString();
    try {
        OraField& f = index >= 0 ? dynaset.Fields()[index] : dynaset.Fields()[name];
        const int type = f.OraIDataType();
        if (ShowsOwnText(type)) {
            // The rule below for these types, read once and for the plain kinds with no value
            // made on the way: a list reads every field of every row through here.
            QString text;
            if (dynaset.CurrentPlainText(f.Index(), text))
                return text;
            const OraValue v = f.Value();
            return v.GetKind() == OraValue::Kind::Null ? QString() : ValueText(v);
        }
        const FieldValue value(f);
        return FieldDisplayText(value, type);
    } catch (const std::exception& e) {
        return Describe(e);
    }
}

void AppendFieldTextUtf8(OraDynaset& dynaset, int index, QByteArray& out)
{
    try {
        const OraField& f = dynaset.Fields()[index];
        if (ShowsOwnText(f.OraIDataType())) {
            const OraValue v = f.Value();
            if (v.GetKind() != OraValue::Kind::Date) {
                v.AppendUtf8(out);
                return;
            }
        }
    } catch (const std::exception&) {
        // GetFieldText below gives the failure's description.
    }
    out += GetFieldText(dynaset, index).toUtf8();
}

QString GetFieldText(const OraDynasetPtr& dynaset, int index, const QString& name)
{
    if (index < 0 && name.isEmpty())
        return QString();
    if (!dynaset)
        return QStringLiteral("Object variable or With block variable not set");
    return GetFieldText(*dynaset, index, name);
}

QString GetAttributeText(const DisplayValue& a, int t)
{
    try {
        if (a.IsNull())
            return QString();
        switch (t) {
        case 23: case 24: case 2000:
            return QStringLiteral("<RAW>");
        case 110:
            return a.IsRefNull() ? QStringLiteral("<REF-NULL>    ") : QStringLiteral("<REF>    ");
        case 108:
            return a.IsObjectNull() ? QStringLiteral("<OBJECT-NULL>    ") : QStringLiteral("<OBJECT>    ");
        case 247:
            return QStringLiteral("<VARRAY>");
        case 248: case 251:
            return QStringLiteral("<TABLE>");
        case 250:
            return QStringLiteral("<RECORD>");
        case 102:
            return QStringLiteral("<CURSOR>");
        case 112:
            return LobMarker(a, "CLOB", false);
        case 113:
            return LobMarker(a, "BLOB", false);
        case 114:
            return a.IsObjectNull() ? QStringLiteral("<BFILE-NULL>    ") : QStringLiteral("<BFILE>    ");
        default:
            if (IsDateTimeType(t))
                return gOO4OMajorVersion >= 10 ? a.DateTimeText() : gNotSupportedText;
            return a.Text();
        }
    } catch (const std::exception& e) {
        return Describe(e);
    }
}

QString GetElementText(const DisplayValue& e, int t)
{
    try {
        if (e.IsNull())
            return QString();
        switch (t) {
        case 108:
            return e.IsObjectNull() ? QStringLiteral("<OBJECT-NULL>    ") : QStringLiteral("<OBJECT>    ");
        case 110:
            return e.IsRefNull() ? QStringLiteral("<REF-NULL>    ") : QStringLiteral("<REF>    ");
        case 122:
            return QStringLiteral("<COLLECTION>    ");
        default:
            if (IsDateTimeType(t))
                return gOO4OMajorVersion > 9 ? e.DateTimeText() : gNotSupportedText;
            return e.Text();
        }
    } catch (const std::exception& ex) {
        return Describe(ex);
    }
}
