#pragma once

#include <QTreeWidgetItem>

// A row of a sortable list: compares by the typed value SortListView puts in its sort role
// (numbers, dates), else by its text, without regard to case.
class SortableListItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    static constexpr int kSortRole = Qt::UserRole + 40;
    bool operator<(const QTreeWidgetItem& other) const override;
};
