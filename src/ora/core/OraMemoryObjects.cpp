#include "ora/core/OraMemoryObjects.h"

#include "ora/core/OraError.h"

OraValue OraMemoryObjects::Add(const OraObject& object)
{
    const QString id = QStringLiteral("MEM%1").arg(m_next++, 6, 10, QLatin1Char('0'));
    m_objects.insert(id, object.Clone());
    return OraValue::FromRef(std::make_shared<OraRef>(object.TypeDesc(), shared_from_this(), id));
}

OraValue OraMemoryObjects::NullRef(OraTypeDescPtr type)
{
    return OraValue::FromRef(std::make_shared<OraRef>(std::move(type), nullptr, QString()));
}

OraObjectPtr OraMemoryObjects::Stored(const QString& refId) const
{
    const auto it = m_objects.constFind(refId);
    return it == m_objects.constEnd() ? nullptr : (*it)->Clone();
}

void OraMemoryObjects::Remove(const QString& refId)
{
    m_objects.remove(refId);
}

OraObjectPtr OraMemoryObjects::Pin(const QString& refId)
{
    const auto it = m_objects.constFind(refId);
    if (it == m_objects.constEnd())
        throw OraError::Server(21700, QStringLiteral("object does not exist or is marked for delete"));
    OraObjectPtr copy = (*it)->Clone();
    copy->SetWritable(false);
    return copy;
}

void OraMemoryObjects::Write(const QString& refId, const OraObject& object)
{
    if (!m_objects.contains(refId))
        throw OraError::Server(21700, QStringLiteral("object does not exist or is marked for delete"));
    OraObjectPtr copy = object.Clone();
    copy->SetWritable(true);
    m_objects.insert(refId, copy);
}
