#pragma once

#include "schema/CreateDialogFrame.h"
#include "schema/CreateObjectDesigns.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;

// The Create Datafile dialog: one datafile more for a tablespace, its size, REUSE and
// AUTOEXTEND. Opened on a session of its own, or on the storage window's with the
// tablespace fixed (FixTablespace).
class frmCreateDatafile : public CreateDialogFrame {
    Q_OBJECT
public:
    explicit frmCreateDatafile(QWidget* parent = nullptr);
    static void Register();

    QString Caption() const override { return QStringLiteral("Create Datafile"); }
    void InitObject(const QStringList& arguments) override;
    // The tablespace chosen by the caller, which the user cannot change.
    void FixTablespace(const QString& name);
    DatafileDesign Design() const;
    QString GetCreateSQL() override;

    QComboBox *cmbTablespace = nullptr, *cmbFileSize = nullptr, *cmbIncSize = nullptr, *cmbMaxSize = nullptr;
    QLineEdit *txtDatafile = nullptr, *txtSize = nullptr, *txtIncrement = nullptr, *txtMaxSize = nullptr;
    QCheckBox *chkReuse = nullptr, *chkAuto = nullptr;
    QRadioButton *optUnlimited = nullptr, *Option1 = nullptr;
    QGroupBox* frmMax = nullptr;

protected:
    bool CheckInput() override;
};
