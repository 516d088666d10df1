#pragma once

#include "monitor/MonitorDialog.h"

#include <array>

class QLineEdit;
class QPushButton;
class QRadioButton;
class ucRT;

// The New / Edit Function dialog of the KPI function editor: name, unit, description and
// formula type of a function. mode 0 adds, 1 edits (txtName's "tag" holds the old name).
class frmNewFunc : public MonitorDialog {
    Q_OBJECT
public:
    explicit frmNewFunc(QWidget* parent = nullptr);

    int mode = 0;

    QLineEdit* txtName;
    QLineEdit* txtUOM;
    ucRT* txtDesc;
    std::array<QRadioButton*, 3> Option1{};
    QPushButton* cmdCreate;
    QPushButton* cmdCancel;

    // The old name of an edited function.
    QString OldName() const;
    void SetOldName(const QString& name);
    // The index of the selected type option.
    int FunctionType() const;
    void SetFunctionType(int type);

    void CreateClick();

protected:
    void showEvent(QShowEvent* event) override;
};
