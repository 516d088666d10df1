#include "ora/OraField.h"

#include "ora/OraDynaset.h"
#include "ora/core/OraLob.h"

OraField::OraField(OraDynaset* owner, int index, OraColumnInfo info)
    : m_owner(owner), m_index(index), m_info(std::move(info))
{
}

OraValue OraField::Value() const
{
    return m_owner->CurrentValue(m_index);
}

void OraField::SetValue(const OraValue& v)
{
    m_owner->SetPendingValue(m_index, v);
}

int OraField::Type() const
{
    const OraValue v = Value();
    switch (v.GetKind()) {
    case OraValue::Kind::Null: return 1;
    case OraValue::Kind::Integer: return 3;
    case OraValue::Kind::Double:
    case OraValue::Kind::Decimal: return 5;
    case OraValue::Kind::Date: return 7;
    case OraValue::Kind::Text: return 8;
    case OraValue::Kind::Raw: return 17;
    default: return 9;
    }
}

qint64 OraField::Size() const
{
    const OraValue v = Value();
    switch (v.GetKind()) {
    case OraValue::Kind::Null: return 0;
    case OraValue::Kind::Raw: return v.ToBytes().size();
    case OraValue::Kind::Lob: return v.Lob()->Size();
    default: return v.ToInvariantString().size();
    }
}

QString OraField::GetChunk(qint64 offset, qint64 length) const
{
    const OraValue v = Value();
    if (v.IsNull() || offset < 0 || length <= 0)
        return QString();
    if (auto lob = v.Lob())
        return lob->IsClob() ? lob->ReadText(offset, length) : QString::fromLatin1(lob->Read(offset, length));
    if (v.GetKind() == OraValue::Kind::Raw)
        return QString::fromLatin1(v.ToBytes().mid(offset, length));
    return v.ToInvariantString().mid(offset, length);
}

qint64 OraField::GetChunkByte(QByteArray& buffer, qint64 offset, qint64 n) const
{
    const OraValue v = Value();
    buffer.clear();
    if (v.IsNull() || offset < 0 || n <= 0)
        return 0;
    if (auto lob = v.Lob())
        buffer = lob->Read(offset, n);
    else
        buffer = v.ToBytes().mid(offset, n);
    return buffer.size();
}
