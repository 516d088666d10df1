#include "logon/frmTNS.h"

#include "common/modProperties.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
const char* const kRestart = "Please restart Trelvic for the change to take effect.";

void Place(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(Twips::ToPixelsX(left), Twips::ToPixelsY(top), Twips::ToPixelsX(width), Twips::ToPixelsY(height));
}
} // namespace

frmTNS::frmTNS(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Select Default TNSNAME.ORA"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(Twips::ToPixelsX(6525), Twips::ToPixelsY(1395));

    auto* heading = new QLabel(QStringLiteral("Please select the default Tnsnames.ora file. "), this);
    Place(heading, 180, 150, 5775, 255);
    txtTNS = new QLineEdit(this);
    Place(txtTNS, 180, 420, 5835, 315);
    cmdBrowse = new QPushButton(QStringLiteral("..."), this);
    Place(cmdBrowse, 6060, 420, 435, 315);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    Place(cmdCancel, 2160, 900, 1215, 345);
    cmdReset = new QPushButton(QStringLiteral("Reset"), this);
    Place(cmdReset, 3480, 900, 1215, 345);
    cmdSave = new QPushButton(QStringLiteral("Apply"), this);
    Place(cmdSave, 4800, 900, 1215, 345);

    connect(cmdBrowse, &QPushButton::clicked, this, &frmTNS::Browse);
    connect(cmdSave, &QPushButton::clicked, this, &frmTNS::Apply);
    connect(cmdReset, &QPushButton::clicked, this, &frmTNS::Reset);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::hide);
}

void frmTNS::showEvent(QShowEvent* e)
{
    Activate();
    QDialog::showEvent(e);
}

void frmTNS::Activate() { txtTNS->setText(GetOrSaveProp(QStringLiteral("DefaultTNS"), QString())); }

void frmTNS::Browse()
{
    QString path = Dialogs::Get().OpenFileName(QStringLiteral("Select Tnsnames.ora file"), QString(),
                                               QStringLiteral("TNSNAME.ORA (*.ORA)|*.ora"), nullptr, this);
    if (path.isEmpty())
        return;
    if (!QFileInfo(path).isFile()) {
        Dialogs::Get().MsgBox(QStringLiteral("File ") + path + QStringLiteral(" not exists !"), Mb::OKOnly, QString(),
                              this);
        return;
    }
    txtTNS->setText(path);
}

void frmTNS::Apply()
{
    QString path = txtTNS->text();
    // An empty box is no file either: clearing the choice is what Reset is for.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        Dialogs::Get().MsgBox(QStringLiteral("File does not exist."), Mb::OKOnly, QString(), this);
        txtTNS->setFocus();
        return;
    }
    GetOrSaveProp(QStringLiteral("DefaultTNS"), path, true);
    Dialogs::Get().MsgBox(QString::fromLatin1(kRestart), Mb::OKOnly, QString(), this);
}

void frmTNS::Reset()
{
    txtTNS->clear();
    GetOrSaveProp(QStringLiteral("DefaultTNS"), QString(), true);
    Dialogs::Get().MsgBox(QString::fromLatin1(kRestart), Mb::OKOnly, QString(), this);
}
