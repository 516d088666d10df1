#include "ora/OraParameters.h"

#include "ora/OraCallMutex.h"
#include "ora/core/OraError.h"

#include <QtGlobal>

// One member's span: the owner-or-lock rule checked, the list held.
class OraParameters::Use {
public:
    explicit Use(const OraParameters& p) : m_lock(p.m_list) { p.CheckTouch("bind list"); }

private:
    std::lock_guard<std::recursive_mutex> m_lock;
};

void OraParameters::CheckTouch(const char* what) const
{
#ifndef NDEBUG
    const std::thread::id me = std::this_thread::get_id();
    if (m_guard && !m_guard->HeldByThisThread()) {
        std::thread::id none;
        if (!m_owner.compare_exchange_strong(none, me) && none != me)
            qFatal("OraParameters: a database's %s touched outside the call lock by a thread that does not own it; "
                   "run the statement with an OraCall, which carries its own binds and outcome",
                   what);
    }
#else
    (void)what;
#endif
}

OraParameter& OraParameters::Add(const QString& name, const OraValue& value, int direction, int serverType)
{
    const Use use(*this);
    if (Find(name))
        throw OraError::Program(QStringLiteral("Duplicate parameter name: %1").arg(name));
    m_items.push_back(std::make_unique<OraParameter>(name, value, direction, serverType));
    return *m_items.back();
}

OraParameter& OraParameters::AddTable(const QString& name, int direction, int serverType, int arraySize,
                                      int elementSize)
{
    const Use use(*this);
    OraParameter& p = Add(name, OraValue(), direction, serverType);
    p.MakeTable(arraySize, elementSize);
    return p;
}

void OraParameters::Remove(const QString& name)
{
    const Use use(*this);
    for (auto it = m_items.begin(); it != m_items.end(); ++it) {
        if ((*it)->Name().compare(name, Qt::CaseInsensitive) == 0) {
            m_items.erase(it);
            return;
        }
    }
}

void OraParameters::Remove(int index)
{
    const Use use(*this);
    if (index >= 0 && index < Count())
        m_items.erase(m_items.begin() + index);
}

void OraParameters::Clear()
{
    const Use use(*this);
    m_items.clear();
}

OraParameter& OraParameters::operator[](int index)
{
    const Use use(*this);
    if (index < 0 || index >= Count())
        throw OraError::Program(QStringLiteral("Invalid parameter index: %1").arg(index));
    return *m_items[size_t(index)];
}

OraParameter& OraParameters::operator[](const QString& name)
{
    const Use use(*this);
    OraParameter* p = Find(name);
    if (!p)
        throw OraError::Program(QStringLiteral("Parameter not found: %1").arg(name));
    return *p;
}

OraParameter* OraParameters::Find(const QString& name)
{
    const Use use(*this);
    for (auto& p : m_items)
        if (p->Name().compare(name, Qt::CaseInsensitive) == 0)
            return p.get();
    return nullptr;
}

const OraParameter* OraParameters::Find(const QString& name) const
{
    const Use use(*this);
    return const_cast<OraParameters*>(this)->Find(name);
}

int OraParameters::Count() const
{
    const Use use(*this);
    return int(m_items.size());
}
