#pragma once

#include "common/RecentListControl.h"

class QComboBox;

// A standard combo box as a search-text list.
class ComboRecentList : public RecentListControl {
public:
    explicit ComboRecentList(QComboBox* combo) : m_combo(combo) {}

    void Clear() override;
    void AddItem(const QString& text, int index = -1) override;
    void RemoveItem(int index) override;
    QString List(int index) const override;
    int ListCount() const override;
    QString Text() const override;
    void SetText(const QString& text) override;

private:
    QComboBox* m_combo;
};
