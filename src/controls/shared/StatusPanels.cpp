#include "controls/shared/StatusPanels.h"

#include "controls/shared/cNoStatusBar.h"
#include "platform/IconRegistry.h"

void StatusPanels::SetStatusPanel(cNoStatusBar* bar, const QString& key, const QString& text, const QString& icon)
{
    if (!bar || !bar->PanelExists(key))
        return;
    if (text != QLatin1String("*"))
        bar->setPanelText(key, text);
    if (icon.isEmpty())
        return;
    bool number = false;
    const int n = icon.toInt(&number);
    if (number) {
        bar->setPanelIcon(key, n < 0 ? -1 : n);
        return;
    }
    const int pos = IconRegistry::Instance().Position(QStringLiteral("ilStatus"), icon);
    if (pos > 0)
        bar->setPanelIcon(key, pos - 1);
}

QString StatusPanels::GetStatusPanelText(const cNoStatusBar* bar, const QString& key)
{
    return bar && bar->PanelExists(key) ? bar->PanelText(key) : QString();
}

int StatusPanels::Icon(const cNoStatusBar* bar, const QString& key)
{
    return bar && bar->PanelExists(key) ? bar->PanelIcon(key) : 0;
}
