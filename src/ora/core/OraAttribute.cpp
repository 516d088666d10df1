#include "ora/core/OraAttribute.h"

#include "ora/core/OraObject.h"

OraAttribute::OraAttribute(std::shared_ptr<OraObject> owner, int index) : m_owner(std::move(owner)), m_index(index) {}

QString OraAttribute::Name() const
{
    return m_owner->TypeDesc()->attributes.at(m_index - 1).name;
}

int OraAttribute::Type() const
{
    return m_owner->TypeDesc()->attributes.at(m_index - 1).typeCode;
}

QString OraAttribute::TypeName() const
{
    return m_owner->TypeDesc()->attributes.at(m_index - 1).typeName;
}

OraValue OraAttribute::Value() const
{
    return m_owner->AttributeValue(m_index);
}

void OraAttribute::SetValue(const OraValue& v)
{
    m_owner->SetAttributeValue(m_index, v);
}
