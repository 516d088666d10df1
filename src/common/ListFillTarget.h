#pragma once

#include <QString>

// The members of a list view that FillListViewFromSQL uses.
class ListFillTarget {
public:
    virtual ~ListFillTarget() = default;
    virtual void ClearItems() = 0;
    virtual void AddItem(const QString& text, const QString& toolTip, int smallIcon) = 0;
    virtual int ItemCount() const = 0;
    // Items count from 1.
    virtual void SelectItem(int item) = 0;
};
