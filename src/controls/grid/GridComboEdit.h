#pragma once

#include <QComboBox>

// The in-cell list editor: says when its list is about to drop, so the host can fill it.
class GridComboEdit : public QComboBox {
    Q_OBJECT
public:
    explicit GridComboEdit(QWidget* parent = nullptr);
    void showPopup() override;

signals:
    void aboutToDropDown();
};
