#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// Asks for a new password when the server reports the old one expired. Only OK and
// Cancel end it.
class frmChangePassword : public QDialog {
    Q_OBJECT
public:
    explicit frmChangePassword(QWidget* parent = nullptr);

    QLineEdit* txtPass1;
    QLineEdit* txtPass2;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    // 1 after a confirmed OK, 0 otherwise.
    int rtn = 0;

    void ClearPass();
    // Empty when the two entries may be sent, else the message to show.
    static QString CheckNewPassword(const QString& pass1, const QString& pass2);

    void OKClick();
    void CancelClick();

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    void showEvent(QShowEvent* e) override;
};
