#pragma once

#include <QComboBox>

// A combo box that tells before its list drops down, so the list can be refilled first.
class SchemaCombo : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override;
signals:
    void aboutToDrop();
};
