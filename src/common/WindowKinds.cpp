/*
 * Keeps one program-wide table from window codes to factories, which has to be filled through
 * Register before Create can make a window.
 */
#include "common/WindowKinds.h"

#include <QHash>

namespace {
QHash<QString, WindowKinds::Factory>& Table()
{
    // Built on first use, so registration does not depend on the order in which static objects
    // start.
    static QHash<QString, WindowKinds::Factory> table;
    return table;
}
} // namespace

namespace WindowKinds {

void Register(const QString& code, Factory factory) { Table().insert(code, std::move(factory)); }

void Unregister(const QString& code) { Table().remove(code); }

bool Has(const QString& code) { return Table().contains(code); }

ChildWindow* Create(const QString& code)
{
    auto it = Table().constFind(code);
    // An empty std::function would throw when called, so it counts as no factory.
    if (it == Table().constEnd() || !*it)
        return nullptr;
    return (*it)();
}

} // namespace WindowKinds
