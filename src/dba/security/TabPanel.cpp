#include "dba/security/TabPanel.h"

#include <QHash>

namespace TabPanels {
namespace {
QHash<QString, Factory>& Makers()
{
    static QHash<QString, Factory> makers;
    return makers;
}
} // namespace

void Register(const QString& key, Factory factory)
{
    if (factory)
        Makers().insert(key, std::move(factory));
    else
        Makers().remove(key);
}

bool Has(const QString& key) { return Makers().contains(key); }

TabPanel* Create(const QString& key, QWidget* parent)
{
    const auto it = Makers().constFind(key);
    return it == Makers().constEnd() ? nullptr : (*it)(parent);
}
} // namespace TabPanels
