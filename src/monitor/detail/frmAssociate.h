#pragma once

#include "monitor/MonitorDialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The detail view's Filter / Sort dialog: a name filter and the order, by name or value.
class frmAssociate : public MonitorDialog {
    Q_OBJECT
public:
    explicit frmAssociate(QWidget* parent = nullptr);

    QLabel* Label1;
    QLineEdit* txtName;
    QLabel* lbOrder;
    QComboBox* cmbOrder;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
};
