#include "dba/security/TabPanel.h"

#include "objects/PanelFetch.h"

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

const QString& BusyText()
{
    static const QString text = QStringLiteral("Another statement of this session is still running.");
    return text;
}

QString Failure(const PanelFetch& fetch) { return fetch.ran ? fetch.error : BusyText(); }
} // namespace TabPanels
