#pragma once

#include "schema/CreateDialogFrame.h"
#include "schema/CreateObjectDesigns.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

// The Create Sequence dialog: owner and name, the value range, cycle and order, and the
// cache; composed into CREATE SEQUENCE and run on a session of its own.
class frmCreateSequence : public CreateDialogFrame {
    Q_OBJECT
public:
    explicit frmCreateSequence(QWidget* parent = nullptr);
    static void Register();

    QString Caption() const override { return QStringLiteral("Create Sequence"); }
    // (server, user): the owner list, sUser selected when it holds it exactly; the caption.
    void InitObject(const QStringList& arguments) override;
    SequenceDesign Design() const;
    QString GetCreateSQL() override;

    QLineEdit *txtTBName = nullptr, *txtMin = nullptr, *txtMax = nullptr, *txtInterval = nullptr, *txtInitial = nullptr,
              *txtSize = nullptr;
    QComboBox* cmbOwner = nullptr;
    QCheckBox *chkCycle = nullptr, *chkOrder = nullptr;
    QRadioButton *optDefault = nullptr, *optNoCache = nullptr, *optSize = nullptr;

protected:
    bool CheckInput() override;
};
