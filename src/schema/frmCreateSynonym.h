#pragma once

#include "schema/CreateDialogFrame.h"
#include "schema/CreateObjectDesigns.h"

class LookupCombo;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;

// The Create Synonym dialog: a private synonym in a schema or a public one, for an object of
// the local database or one reached through a database link.
class frmCreateSynonym : public CreateDialogFrame {
    Q_OBJECT
public:
    explicit frmCreateSynonym(QWidget* parent = nullptr);
    static void Register();

    QString Caption() const override { return QStringLiteral("Create Synonym"); }
    void InitObject(const QStringList& arguments) override;
    // The objects of the chosen type and schema; the first selected.
    void LoadObjectList();
    // The link list (read once it holds entries) and the remote frame.
    void ChooseRemote();
    SynonymDesign Design() const;
    QString GetCreateSQL() override;

    QLineEdit *txtTBName = nullptr, *txtSchema = nullptr, *txtObject = nullptr;
    LookupCombo *cmbOwner = nullptr, *cmbUser = nullptr;
    QComboBox *cmbObjType = nullptr, *cmbUserObject = nullptr, *cmbDBLink = nullptr;
    QCheckBox* chkPublic = nullptr;
    QRadioButton *optdbLocal = nullptr, *optdbRemote = nullptr;
    QGroupBox *frmLocalObject = nullptr, *frmRemote = nullptr;

protected:
    bool CheckInput() override;
};
