#include "common/ListViewSortIcon.h"

#include "platform/IconRegistry.h"

#include <QTreeWidget>

QList<int> SortIconPictures(int headerCount, const ListViewSort& sort, int column)
{
    QList<int> pictures(qMax(0, headerCount), -1);
    if (column >= 0) {
        if (column < headerCount)
            pictures[column] = sort.sortOrder;
    } else if (sort.sorted && sort.sortKey >= 0 && sort.sortKey < headerCount) {
        pictures[sort.sortKey] = sort.sortOrder;
    }
    return pictures;
}

void ShowListViewSortIcon(QTreeWidget* listView, const ListViewSort& sort, int column)
{
    if (!listView)
        return;
    QTreeWidgetItem* header = listView->headerItem();
    const QList<int> pictures = SortIconPictures(listView->columnCount(), sort, column);
    for (int c = 0; c < pictures.size(); ++c) {
        const int p = pictures.at(c);
        header->setIcon(c, p < 0 ? QIcon()
                                 : IconRegistry::Instance().Icon(QStringLiteral("ImageListSortIconIndicator"), p + 1));
    }
}

void SortListViewByColumn(QTreeWidget* listView, ListViewSort& sort, int column)
{
    if (!listView)
        return;
    sort.sortKey = column;
    sort.sortOrder = sort.sortOrder == 1 ? 0 : 1;
    sort.sorted = true;
    listView->sortItems(column, sort.sortOrder == 1 ? Qt::DescendingOrder : Qt::AscendingOrder);
    ShowListViewSortIcon(listView, sort);
    listView->setSortingEnabled(false);
}
