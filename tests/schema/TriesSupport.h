#pragma once
// What the schema windows' tries and tests share: the messages that came up, and a list row
// chosen as the user clicks it.
#include "support/RecordingDialogs.h"

#include <QTreeWidget>

#include <cstdio>

inline void PrintMessages(RecordingDialogs& dialogs, const char* step)
{
    std::printf("%s:\n", step);
    for (const auto& d : dialogs.shown)
        std::printf("  message: %s\n", qPrintable(d.text));
    dialogs.shown.clear();
}

inline void SelectRow(QTreeWidget* l, const QString& name)
{
    l->clearSelection();
    for (int i = 0; i < l->topLevelItemCount(); ++i)
        if (l->topLevelItem(i)->text(0) == name) {
            l->topLevelItem(i)->setSelected(true);
            l->setCurrentItem(l->topLevelItem(i), 0, QItemSelectionModel::NoUpdate);
        }
}
