#include "ora/core/OraObject.h"

#include "ora/core/OraCollection.h"
#include "ora/core/OraError.h"
#include "ora/core/OraRef.h"
#include "ora/core/OraTypes.h"

namespace {
// The value an attribute starts with: Null, but a nested object or collection keeps its type.
OraValue NullValueOf(const OraTypeDesc::Attr& a)
{
    if (!a.type)
        return OraValue();
    switch (a.typeCode) {
    case OraType::Object:
        return OraValue::FromObject(OraObject::NullOf(a.type));
    case OraType::Ref:
        return OraValue::FromRef(std::make_shared<OraRef>(a.type, nullptr, QString()));
    case OraType::Collection:
    case OraType::Varray:
    case OraType::Table:
        return OraValue::FromCollection(OraCollection::NullOf(a.type));
    default:
        return OraValue();
    }
}

OraValue CloneValue(const OraValue& v)
{
    if (const auto o = v.Object())
        return OraValue::FromObject(o->Clone());
    if (const auto c = v.Collection())
        return OraValue::FromCollection(c->Clone());
    if (const auto r = v.Ref())
        return OraValue::FromRef(std::make_shared<OraRef>(*r));
    return v;
}
} // namespace

OraObjectPtr OraObject::New(OraTypeDescPtr type)
{
    OraObjectPtr o = NullOf(std::move(type));
    o->SetNull(false);
    return o;
}

OraObjectPtr OraObject::NullOf(OraTypeDescPtr type)
{
    if (!type || type->IsCollection())
        throw OraError::Server(4043, QStringLiteral("object %1 does not exist").arg(type ? type->FullName() : QString()));
    return OraObjectPtr(new OraObject(std::move(type)));
}

void OraObject::SetNull(bool null)
{
    m_null = null;
    m_values.clear();
    if (!null)
        for (const OraTypeDesc::Attr& a : m_type->attributes)
            m_values.push_back(NullValueOf(a));
}

void OraObject::CheckIndex(int index) const
{
    if (index < 1 || index > count())
        throw OraError::Program(QStringLiteral("Invalid attribute index: %1").arg(index));
}

OraAttribute OraObject::Attribute(int index)
{
    CheckIndex(index);
    return OraAttribute(shared_from_this(), index);
}

OraAttribute OraObject::Attribute(const QString& name)
{
    const int i = m_type->AttributeIndex(name);
    if (i < 0)
        throw OraError::Program(QStringLiteral("Invalid attribute name: %1").arg(name));
    return OraAttribute(shared_from_this(), i + 1);
}

OraValue OraObject::AttributeValue(int index) const
{
    CheckIndex(index);
    if (m_null)
        return NullValueOf(m_type->attributes[index - 1]);
    return m_values[index - 1];
}

void OraObject::SetAttributeValue(int index, const OraValue& v)
{
    CheckIndex(index);
    if (m_null)
        throw OraError::Server(6530, QStringLiteral("Reference to uninitialized composite"));
    if (!m_writable)
        throw OraError::Program(QStringLiteral("The referenced object is not being edited; call Edit first"));
    const OraTypeDesc::Attr& a = m_type->attributes[index - 1];
    const OraValue kept = a.Coerce(v);
    // A Null nested value keeps its type, so the window can still fill it in.
    m_values[index - 1] = kept.GetKind() == OraValue::Kind::Null ? NullValueOf(a) : kept;
}

OraObjectPtr OraObject::Clone() const
{
    OraObjectPtr o(new OraObject(m_type));
    o->m_null = m_null;
    for (const OraValue& v : m_values)
        o->m_values.push_back(CloneValue(v));
    return o;
}
