#pragma once

#include <QList>

class QTreeWidget;

// How a list view is sorted: the sorted column (from 0), 0 ascending or 1 descending, and
// whether it is sorted at all.
struct ListViewSort {
    int sortKey = 0;
    int sortOrder = 0;
    bool sorted = false;
};

// The sort picture of each header (0 ascending, 1 descending, -1 none). Without a column
// only a sorted list's sort column shows one; with a column that header shows it always.
QList<int> SortIconPictures(int headerCount, const ListViewSort& sort, int column = -1);
// Puts the sort arrow into the sorted column's header and clears the others; each header
// keeps its text and alignment.
void ShowListViewSortIcon(QTreeWidget* listView, const ListViewSort& sort, int column = -1);
// A click on a header: that column becomes the sort key and the order flips (a first click
// sorts descending); the list is sorted once and marked, and stays unsorted for later items.
void SortListViewByColumn(QTreeWidget* listView, ListViewSort& sort, int column);
