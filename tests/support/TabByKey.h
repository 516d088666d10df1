#pragma once
// The index of the tab whose data is the key, as the monitor's tab strips keep their keys;
// -1 when no tab has it.
#include <QString>
#include <QTabBar>
#include <QVariant>

inline int TabByKey(QTabBar* tabs, const QString& key)
{
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabData(i).toString() == key)
            return i;
    return -1;
}
