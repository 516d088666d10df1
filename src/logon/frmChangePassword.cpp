#include "logon/frmChangePassword.h"

#include "platform/Dialogs.h"
#include "platform/Twips.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
void Place(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(Twips::ToPixelsX(left), Twips::ToPixelsY(top), Twips::ToPixelsX(width), Twips::ToPixelsY(height));
}
} // namespace

frmChangePassword::frmChangePassword(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Your password has expired"));
    // No close button: only OK and Cancel end the dialog.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(Twips::ToPixelsX(4875), Twips::ToPixelsY(1920));

    auto* frame = new QGroupBox(this);
    Place(frame, 120, 120, 4635, 1155);
    auto* label1 = new QLabel(QStringLiteral("New Password :"), frame);
    Place(label1, 240, 240, 1500, 315);
    txtPass1 = new QLineEdit(frame);
    txtPass1->setEchoMode(QLineEdit::Password);
    Place(txtPass1, 1740, 240, 2655, 315);
    auto* label2 = new QLabel(QStringLiteral("Verification :"), frame);
    Place(label2, 240, 660, 1500, 315);
    txtPass2 = new QLineEdit(frame);
    txtPass2->setEchoMode(QLineEdit::Password);
    Place(txtPass2, 1740, 660, 2655, 315);

    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    Place(cmdCancel, 2820, 1380, 915, 375);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    Place(cmdOK, 3840, 1380, 915, 375);
    // Neither button answers Enter or Escape.
    cmdOK->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);

    setTabOrder(txtPass1, txtPass2);
    setTabOrder(txtPass2, cmdOK);
    setTabOrder(cmdOK, cmdCancel);

    QObject::connect(cmdOK, &QPushButton::clicked, this, &frmChangePassword::OKClick);
    QObject::connect(cmdCancel, &QPushButton::clicked, this, &frmChangePassword::CancelClick);
}

void frmChangePassword::ClearPass()
{
    txtPass1->clear();
    txtPass2->clear();
    rtn = 0;
}

QString frmChangePassword::CheckNewPassword(const QString& pass1, const QString& pass2)
{
    if (pass1.isEmpty())
        return QStringLiteral("Password cannot be empty");
    if (pass1 != pass2)
        return QStringLiteral("Password verification failed.");
    return QString();
}

void frmChangePassword::OKClick()
{
    const QString message = CheckNewPassword(txtPass1->text(), txtPass2->text());
    if (!message.isEmpty()) {
        Dialogs::Get().MsgBox(message, Mb::OKOnly, QString(), this);
        return;
    }
    rtn = 1;
    hide();
}

void frmChangePassword::CancelClick()
{
    rtn = 0;
    hide();
}

void frmChangePassword::closeEvent(QCloseEvent* e) { e->ignore(); }

void frmChangePassword::reject() {}

void frmChangePassword::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    txtPass1->setFocus();
}
