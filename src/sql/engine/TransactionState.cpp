#include "sql/engine/TransactionState.h"

#include "ora/OraSession.h"

#include <QCoreApplication>

#include <map>
#include <memory>

namespace {
struct Entry {
    std::weak_ptr<OraSession> session;
    TransactionState* state;
};
std::map<const OraSession*, Entry>& Registry()
{
    static std::map<const OraSession*, Entry> r;
    return r;
}
} // namespace

TransactionState* TransactionState::For(const OraSessionPtr& session)
{
    if (!session) {
        static TransactionState* none = new TransactionState(QCoreApplication::instance());
        return none;
    }
    auto& reg = Registry();
    // Sessions that are gone leave their entries; a new session may reuse the address.
    for (auto it = reg.begin(); it != reg.end();) {
        if (it->second.session.expired()) {
            it->second.state->deleteLater();
            it = reg.erase(it);
        } else {
            ++it;
        }
    }
    const OraSession* key = session.get();
    auto it = reg.find(key);
    if (it != reg.end())
        return it->second.state;
    auto* s = new TransactionState(QCoreApplication::instance());
    reg[key] = Entry{session, s};
    return s;
}

void TransactionState::SetUpdated(bool updated)
{
    const bool changed = updated != m_updated;
    m_updated = updated;
    if (changed)
        emit Changed(updated);
}
