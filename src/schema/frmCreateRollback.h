#pragma once

#include "schema/CreateDialogFrame.h"
#include "schema/CreateObjectDesigns.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

// The Create Rollback Segment dialog: the segment, its tablespace and extents, and for an
// online one the ALTER ... ONLINE after it; Create runs them in order with a log in the
// script pane and stops at the first failure.
class frmCreateRollback : public CreateDialogFrame {
    Q_OBJECT
public:
    explicit frmCreateRollback(QWidget* parent = nullptr);
    static void Register();

    QString Caption() const override { return QStringLiteral("Create Rollback Segment"); }
    void InitObject(const QStringList& arguments) override;
    RollbackDesign Design() const;
    QString GetCreateSQL() override;

    QLineEdit *txtName = nullptr, *txtInit = nullptr, *txtNext = nullptr, *txtOpt = nullptr, *txtMin = nullptr, *txtMax = nullptr;
    QComboBox *cmbTablespace = nullptr, *cmbInit = nullptr, *cmbNext = nullptr, *cmbOpt = nullptr;
    QCheckBox* chkPublic = nullptr;
    QRadioButton *optOnline = nullptr, *optOffline = nullptr, *optUnlimited = nullptr, *optValue = nullptr;

protected:
    bool CheckInput() override;
    QString Run(const QString& statement) override;
};
