#include "common/ObjectDialog.h"

#include <QHash>

namespace ObjectDialogs {

namespace {
QHash<QString, Factory>& Table()
{
    static QHash<QString, Factory> table;
    return table;
}
} // namespace

void Register(const QString& name, Factory factory) { Table().insert(name, std::move(factory)); }
void Unregister(const QString& name) { Table().remove(name); }
bool Has(const QString& name) { return Table().contains(name); }

ObjectDialog* Create(const QString& name)
{
    const Factory f = Table().value(name);
    return f ? f() : nullptr;
}

} // namespace ObjectDialogs
