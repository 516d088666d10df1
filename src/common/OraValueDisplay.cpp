#include "common/OraValueDisplay.h"

#include "ora/core/OraCollection.h"
#include "ora/core/OraDateTimeValue.h"
#include "ora/core/OraLob.h"
#include "ora/core/OraRef.h"

bool OraValueDisplay::IsNull() const { return m_value.GetKind() == OraValue::Kind::Null; }

bool OraValueDisplay::IsObjectNull() const
{
    if (auto lob = m_value.Lob())
        return lob->IsNull();
    return m_value.IsNull();
}

bool OraValueDisplay::IsRefNull() const
{
    if (auto ref = m_value.Ref())
        return ref->IsRefNull();
    return m_value.IsNull();
}

qint64 OraValueDisplay::Size() const
{
    if (auto lob = m_value.Lob())
        return lob->Size();
    if (auto c = m_value.Collection())
        return c->size();
    return m_value.ToBytes().size();
}

QByteArray OraValueDisplay::FirstBytes(qint64 n) const { return m_value.ToBytes().left(n); }

QString OraValueDisplay::DateTimeText() const
{
    if (auto dt = m_value.DateTimeValue())
        return dt->Value();
    return m_value.ToString();
}

QString OraValueDisplay::Text() const { return m_value.ToString(); }
