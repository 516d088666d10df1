#pragma once

#include "schema/CreateDialogFrame.h"
#include "schema/CreateObjectDesigns.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

// The Create Redo Log Group dialog: the next group number proposed, the member files
// gathered in a grid, their size; composed into ALTER DATABASE ADD LOGFILE GROUP.
class frmCreateRedo : public CreateDialogFrame {
    Q_OBJECT
public:
    explicit frmCreateRedo(QWidget* parent = nullptr);
    static void Register();

    QString Caption() const override { return QStringLiteral("Create Redo Log Group"); }
    // Reads the next group number; a failure shows the server's text and keeps the title.
    void InitObject(const QStringList& arguments) override;
    // Add: the file as a member, refused when blank or listed already (case counts).
    void AddMember();
    // The delete button over the row's fixed cell; its click removes that row.
    void ShowDeleteButton(int row);
    void DeleteMember();
    QStringList Members() const;
    RedoGroupDesign Design() const;
    QString GetCreateSQL() override;

    QLineEdit *txtName = nullptr, *txtSize = nullptr, *txtFile = nullptr;
    QComboBox* cmbSize = nullptr;
    QPushButton* cmdAdd = nullptr;
    QTableWidget* msFlexFile = nullptr;
    QToolButton* cmdDelObject = nullptr;

protected:
    bool CheckInput() override;
};
