#include "dba/sessions/RecordValue.h"

#include <QLocale>

RecordValue::RecordValue(qint32 v) : m_type(Int32), m_int(v) {}

RecordValue::RecordValue(double v) : m_type(Double), m_real(v) {}

RecordValue::RecordValue(const QString& text) : m_type(Text), m_text(text) {}

RecordValue::RecordValue(const char* text) : m_type(Text), m_text(QString::fromUtf8(text)) {}

RecordValue RecordValue::MakeNull()
{
    RecordValue v;
    v.m_type = Null;
    return v;
}

RecordValue RecordValue::FromInt16(qint16 v)
{
    RecordValue r{qint32(v)};
    r.m_type = Int16;
    return r;
}

RecordValue RecordValue::FromSingle(float v)
{
    RecordValue r{double(v)};
    r.m_type = Single;
    return r;
}

RecordValue RecordValue::FromCurrency(qint64 scaled)
{
    RecordValue r;
    r.m_type = Currency;
    r.m_int = scaled;
    return r;
}

RecordValue RecordValue::FromDate(double days)
{
    RecordValue r{days};
    r.m_type = Date;
    return r;
}

RecordValue RecordValue::FromBool(bool v)
{
    RecordValue r{qint32(v ? -1 : 0)};
    r.m_type = Bool;
    return r;
}

RecordValue RecordValue::FromByte(quint8 v)
{
    RecordValue r{qint32(v)};
    r.m_type = Byte;
    return r;
}

bool RecordValue::ReadsAsNumber(double* value) const
{
    double v = 0;
    bool ok = true;
    switch (m_type) {
    case Empty: v = 0; break;
    case Int16:
    case Int32:
    case Bool:
    case Byte: v = double(m_int); break;
    case Currency: v = double(m_int) / 10000.0; break;
    case Single:
    case Double: v = m_real; break;
    case Text: {
        const QString t = m_text.trimmed();
        v = QLocale().toDouble(t, &ok);
        if (!ok)
            v = QLocale::c().toDouble(t, &ok);
        break;
    }
    default: ok = false; break;
    }
    if (ok && value)
        *value = v;
    return ok;
}

QString RecordValue::ToText() const
{
    switch (m_type) {
    case Empty:
    case Null: return QString();
    case Text: return m_text;
    case Bool: return m_int ? QStringLiteral("True") : QStringLiteral("False");
    case Currency: return QString::number(double(m_int) / 10000.0, 'g', 19);
    case Int16:
    case Int32:
    case Byte: return QString::number(m_int);
    default: return QString::number(m_real, 'g', 15);
    }
}

bool RecordValue::operator==(const RecordValue& other) const
{
    if (m_type != other.m_type)
        return false;
    if (m_type == Text)
        return m_text == other.m_text;
    return m_int == other.m_int && (m_real == other.m_real || (m_real != m_real && other.m_real != other.m_real));
}
