#include "ora/core/OraCollection.h"

#include "ora/core/OraError.h"
#include "ora/core/OraObject.h"
#include "ora/core/OraRef.h"
#include "ora/core/OraTypes.h"

OraCollectionPtr OraCollection::New(OraTypeDescPtr type)
{
    OraCollectionPtr c = NullOf(std::move(type));
    c->m_null = false;
    return c;
}

OraCollectionPtr OraCollection::NullOf(OraTypeDescPtr type)
{
    if (!type || !type->IsCollection())
        throw OraError::Server(4043, QStringLiteral("object %1 does not exist").arg(type ? type->FullName() : QString()));
    return OraCollectionPtr(new OraCollection(std::move(type)));
}

void OraCollection::SetNull(bool null)
{
    m_null = null;
    m_elements.clear();
}

void OraCollection::CheckIndex(int index) const
{
    if (m_null)
        throw OraError::Server(6531, QStringLiteral("Reference to uninitialized collection"));
    if (index < 1 || index > size())
        throw OraError::Server(6533, QStringLiteral("Subscript beyond count"));
}

OraValue OraCollection::ElementValue(int index) const
{
    CheckIndex(index);
    return m_elements[index - 1];
}

void OraCollection::SetElementValue(int index, const OraValue& v)
{
    CheckIndex(index);
    m_elements[index - 1] = m_type->element.Coerce(v);
}

void OraCollection::Append(const OraValue& v)
{
    if (m_type->kind == OraType::Varray && m_type->maxSize > 0 && size() >= m_type->maxSize)
        throw OraError::Server(6532, QStringLiteral("Subscript outside of limit"));
    OraValue kept = m_type->element.Coerce(v);
    // A Null object element keeps its type.
    if (kept.GetKind() == OraValue::Kind::Null && m_type->element.type) {
        if (m_type->element.typeCode == OraType::Object)
            kept = OraValue::FromObject(OraObject::NullOf(m_type->element.type));
        else if (m_type->element.typeCode == OraType::Ref)
            kept = OraValue::FromRef(std::make_shared<OraRef>(m_type->element.type, nullptr, QString()));
    }
    m_null = false;
    m_elements.push_back(kept);
}

void OraCollection::Delete(int index)
{
    if (m_type->kind != OraType::Table)
        throw OraError::Server(6550, QStringLiteral("line 1, column 1:\nPLS-00306: wrong number or types of arguments in call to 'DELETE'"));
    CheckIndex(index);
    m_elements.removeAt(index - 1);
}

void OraCollection::Trim(int count)
{
    if (m_null)
        throw OraError::Server(6531, QStringLiteral("Reference to uninitialized collection"));
    if (count < 0 || count > size())
        throw OraError::Server(6533, QStringLiteral("Subscript beyond count"));
    m_elements.resize(count);
}

OraCollectionPtr OraCollection::Clone() const
{
    OraCollectionPtr c(new OraCollection(m_type));
    c->m_null = m_null;
    for (const OraValue& v : m_elements) {
        if (const auto o = v.Object())
            c->m_elements.push_back(OraValue::FromObject(o->Clone()));
        else if (const auto inner = v.Collection())
            c->m_elements.push_back(OraValue::FromCollection(inner->Clone()));
        else
            c->m_elements.push_back(v);
    }
    return c;
}
