#pragma once

#include "schema/CreateDialogFrame.h"
#include "schema/CreateObjectDesigns.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;

// The Create Database Link dialog: a private or public link that connects as the current
// user, the connected user or a fixed user, to a service. The password goes only to the
// server: the script pane shows asterisks in its place.
class frmCreateDBLINK : public CreateDialogFrame {
    Q_OBJECT
public:
    explicit frmCreateDBLINK(QWidget* parent = nullptr);
    static void Register();

    QString Caption() const override { return QStringLiteral("Create DB Link"); }
    void InitObject(const QStringList& arguments) override;
    DbLinkDesign Design() const;
    QString GetCreateSQL() override;

    QLineEdit *txtTBName = nullptr, *txtUsername = nullptr, *txtPassword = nullptr, *txtService = nullptr;
    QCheckBox* chkPublic = nullptr;
    QRadioButton *optCurrentUser = nullptr, *optConnectedUser = nullptr, *optFixedUser = nullptr;
    QGroupBox* frmFixed = nullptr;

protected:
    bool CheckInput() override;
    QString Shown(const QString& statement) const override;
};
