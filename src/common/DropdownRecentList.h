#pragma once

#include "common/RecentListControl.h"

// The program's drop-down control (or anything with its members: Clear, AddItem with a
// position, RemoveItem, list, ListCount, Text, setText) as a search-text list.
template <class Dropdown>
class DropdownRecentList : public RecentListControl {
public:
    explicit DropdownRecentList(Dropdown* dropdown) : m_dropdown(dropdown) {}

    void Clear() override { m_dropdown->Clear(); }
    void AddItem(const QString& text, int index = -1) override { m_dropdown->AddItem(text, index); }
    void RemoveItem(int index) override { m_dropdown->RemoveItem(index); }
    QString List(int index) const override { return m_dropdown->list(index); }
    int ListCount() const override { return m_dropdown->ListCount(); }
    QString Text() const override { return m_dropdown->Text(); }
    void SetText(const QString& text) override { m_dropdown->setText(text); }

private:
    Dropdown* m_dropdown;
};
