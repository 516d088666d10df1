#include "ora/core/OraRef.h"

#include "ora/core/OraError.h"

OraRef::OraRef(OraTypeDescPtr type, std::shared_ptr<OraRefStore> store, QString refId)
    : m_type(std::move(type)), m_store(std::move(store)), m_refId(std::move(refId))
{
}

OraObjectPtr OraRef::Object()
{
    if (IsRefNull() || !m_store)
        throw OraError::Program(QStringLiteral("The REF is Null"));
    if (!m_pinned) {
        m_pinned = m_store->Pin(m_refId);
        m_pinned->SetWritable(m_editing);
    }
    return m_pinned;
}

OraAttribute OraRef::Attribute(int index)
{
    return Object()->Attribute(index);
}

OraAttribute OraRef::Attribute(const QString& name)
{
    return Object()->Attribute(name);
}

void OraRef::Edit()
{
    Object()->SetWritable(true);
    m_editing = true;
}

void OraRef::Update()
{
    if (!m_editing)
        throw OraError::Program(QStringLiteral("The referenced object is not being edited; call Edit first"));
    m_store->Write(m_refId, *Object());
    m_pinned->SetWritable(false);
    m_editing = false;
}
