#pragma once

#include <QString>

// The members of a combo box that FillComboFromSQL uses.
class ComboFillTarget {
public:
    enum Style { DropDownCombo = 0, SimpleCombo = 1, DropDownList = 2 };

    virtual ~ComboFillTarget() = default;
    virtual QString Text() const = 0;
    virtual void SetText(const QString& text) = 0;
    virtual int ComboStyle() const = 0;
    virtual void AddItem(const QString& text) = 0;
};
