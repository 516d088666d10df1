#include "schema/tools/SortableListItem.h"

#include "schema/tools/SortListView.h"

bool SortableListItem::operator<(const QTreeWidgetItem& other) const
{
    const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
    return SortListView::Less(data(column, kSortRole), text(column), other.data(column, kSortRole), other.text(column));
}
