#include "ora/OraParameters.h"

#include "ora/core/OraError.h"

OraParameter& OraParameters::Add(const QString& name, const OraValue& value, int direction, int serverType)
{
    if (Find(name))
        throw OraError::Program(QStringLiteral("Duplicate parameter name: %1").arg(name));
    m_items.push_back(std::make_unique<OraParameter>(name, value, direction, serverType));
    return *m_items.back();
}

OraParameter& OraParameters::AddTable(const QString& name, int direction, int serverType, int arraySize,
                                      int elementSize)
{
    OraParameter& p = Add(name, OraValue(), direction, serverType);
    p.MakeTable(arraySize, elementSize);
    return p;
}

void OraParameters::Remove(const QString& name)
{
    for (auto it = m_items.begin(); it != m_items.end(); ++it) {
        if ((*it)->Name().compare(name, Qt::CaseInsensitive) == 0) {
            m_items.erase(it);
            return;
        }
    }
}

void OraParameters::Remove(int index)
{
    if (index >= 0 && index < Count())
        m_items.erase(m_items.begin() + index);
}

void OraParameters::Clear()
{
    m_items.clear();
}

OraParameter& OraParameters::operator[](int index)
{
    if (index < 0 || index >= Count())
        throw OraError::Program(QStringLiteral("Invalid parameter index: %1").arg(index));
    return *m_items[size_t(index)];
}

OraParameter& OraParameters::operator[](const QString& name)
{
    OraParameter* p = Find(name);
    if (!p)
        throw OraError::Program(QStringLiteral("Parameter not found: %1").arg(name));
    return *p;
}

OraParameter* OraParameters::Find(const QString& name)
{
    for (auto& p : m_items)
        if (p->Name().compare(name, Qt::CaseInsensitive) == 0)
            return p.get();
    return nullptr;
}

const OraParameter* OraParameters::Find(const QString& name) const
{
    return const_cast<OraParameters*>(this)->Find(name);
}
