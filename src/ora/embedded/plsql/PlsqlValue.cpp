#include "ora/embedded/plsql/PlsqlValue.h"

#include "ora/embedded/plsql/PlsqlCollection.h"

#include "ora/core/OraDateTimeValue.h"
#include "ora/embedded/EmbeddedNumber.h"

PlsqlValue PlsqlValue::Real(double v)
{
    PlsqlValue x;
    x.m_kind = Kind::Real;
    x.m_n.d = v;
    return x;
}

PlsqlValue PlsqlValue::Number(const EmbeddedNumber& v)
{
    if (const auto i = v.ToInt64())
        return Int(*i);
    PlsqlValue x;
    x.m_kind = Kind::Number;
    x.m_p = std::make_shared<EmbeddedNumber>(v);
    return x;
}

PlsqlValue PlsqlValue::Text(QString&& v)
{
    PlsqlValue x;
    if (v.isEmpty())
        return x;
    x.m_kind = Kind::Text;
    x.m_text = std::move(v);
    return x;
}

PlsqlValue PlsqlValue::Text(const QString& v)
{
    PlsqlValue x;
    if (v.isEmpty())
        return x;
    x.m_kind = Kind::Text;
    x.m_text = v;
    return x;
}

PlsqlValue PlsqlValue::Date(qint64 seconds)
{
    PlsqlValue x;
    x.m_kind = Kind::Date;
    x.m_n.i = seconds;
    return x;
}

PlsqlValue PlsqlValue::Raw(const QByteArray& v)
{
    PlsqlValue x;
    if (v.isEmpty())
        return x;
    x.m_kind = Kind::Raw;
    x.m_p = std::make_shared<QByteArray>(v);
    return x;
}

PlsqlValue PlsqlValue::DateTime(const OraDateTimeValue& v)
{
    PlsqlValue x;
    x.m_kind = Kind::DateTime;
    x.m_p = std::make_shared<OraDateTimeValue>(v);
    return x;
}

PlsqlValue PlsqlValue::Record(const PlsqlTypePtr& type)
{
    auto r = std::make_shared<PlsqlRecord>();
    r->type = type;
    r->fields.resize(type->fields.size());
    for (int i = 0; i < type->fields.size(); ++i)
        if (type->fields[i].type->kind == PlsqlType::Kind::Record)
            r->fields[i] = Record(type->fields[i].type);
    return Record(std::move(r));
}

PlsqlValue PlsqlValue::Record(std::shared_ptr<PlsqlRecord> record)
{
    PlsqlValue x;
    x.m_kind = Kind::Record;
    x.m_p = std::move(record);
    return x;
}

PlsqlValue PlsqlValue::Cursor(std::shared_ptr<PlsqlCursor> cursor)
{
    PlsqlValue x;
    if (!cursor)
        return x;
    x.m_kind = Kind::Cursor;
    x.m_p = std::move(cursor);
    return x;
}

PlsqlValue PlsqlValue::Array(QVector<PlsqlValue> elements)
{
    PlsqlValue x;
    x.m_kind = Kind::Array;
    x.m_p = std::make_shared<QVector<PlsqlValue>>(std::move(elements));
    return x;
}

PlsqlValue PlsqlValue::Lob(std::shared_ptr<const PlsqlLob> lob)
{
    PlsqlValue x;
    x.m_kind = Kind::Lob;
    x.m_p = std::const_pointer_cast<PlsqlLob>(std::move(lob));
    return x;
}

PlsqlValue PlsqlValue::Clob(const QString& text)
{
    auto lob = std::make_shared<PlsqlLob>();
    lob->text = text;
    lob->temporary = true;
    return Lob(std::move(lob));
}

PlsqlValue PlsqlValue::Blob(const QByteArray& bytes)
{
    auto lob = std::make_shared<PlsqlLob>();
    lob->binary = true;
    lob->bytes = bytes;
    lob->temporary = true;
    return Lob(std::move(lob));
}

const EmbeddedNumber& PlsqlValue::NumberValue() const
{
    return *static_cast<const EmbeddedNumber*>(m_p.get());
}

const QByteArray& PlsqlValue::RawValue() const
{
    return *static_cast<const QByteArray*>(m_p.get());
}

const OraDateTimeValue& PlsqlValue::DateTimeValue() const
{
    return *static_cast<const OraDateTimeValue*>(m_p.get());
}

EmbeddedNumber PlsqlValue::Decimal() const
{
    switch (m_kind) {
    case Kind::Integer:
        return EmbeddedNumber(m_n.i);
    case Kind::Real:
        return EmbeddedNumber::FromDouble(m_n.d);
    case Kind::Number:
        return NumberValue();
    default:
        return EmbeddedNumber();
    }
}

PlsqlValue PlsqlValue::Collection(std::shared_ptr<PlsqlCollection> collection)
{
    PlsqlValue x;
    x.m_kind = Kind::Collection;
    x.m_p = std::move(collection);
    return x;
}

PlsqlCollection& PlsqlValue::MutableCollection()
{
    if (m_p.use_count() > 1)
        m_p = std::make_shared<PlsqlCollection>(*static_cast<const PlsqlCollection*>(m_p.get()));
    return *static_cast<PlsqlCollection*>(m_p.get());
}

PlsqlRecord& PlsqlValue::MutableRecord()
{
    if (m_p.use_count() > 1)
        m_p = std::make_shared<PlsqlRecord>(*static_cast<const PlsqlRecord*>(m_p.get()));
    return *static_cast<PlsqlRecord*>(m_p.get());
}

PlsqlValue PlsqlValue::DeepCopy() const
{
    if (m_kind != Kind::Record)
        return *this;
    auto r = std::make_shared<PlsqlRecord>(RecordValue());
    for (PlsqlValue& f : r->fields)
        f = f.DeepCopy();
    return Record(std::move(r));
}
