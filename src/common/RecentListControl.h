#pragma once

#include <QString>

// The members of a drop-down list that the search-text routines of RecentLists use, so a
// standard combo box and the program's own drop-down control are filled by one set of rules.
// Items count from 0.
class RecentListControl {
public:
    virtual ~RecentListControl() = default;
    virtual void Clear() = 0;
    // At the end when index is negative.
    virtual void AddItem(const QString& text, int index = -1) = 0;
    virtual void RemoveItem(int index) = 0;
    virtual QString List(int index) const = 0;
    virtual int ListCount() const = 0;
    virtual QString Text() const = 0;
    virtual void SetText(const QString& text) = 0;
};
