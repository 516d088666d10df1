#include "objects/frmObjFilter.h"

#include "platform/Twips.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
QRect Tw(int left, int top, int width, int height)
{
    return QRect(Twips::ToPixelsX(left), Twips::ToPixelsY(top), Twips::ToPixelsX(width), Twips::ToPixelsY(height));
}
} // namespace

frmObjFilter::frmObjFilter(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Object Filter"));
    // No close box: the dialog ends through OK, Cancel or Enter in the name box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    lbName = new QLabel(QStringLiteral("Object Name:"), this);
    cmbFilter = new QComboBox(this);
    cmbFilter->addItems({QStringLiteral(" = "), QStringLiteral(" LIKE "), QStringLiteral(" NOT LIKE")});
    cmbFilter->setCurrentIndex(1);
    txtText = new QLineEdit(this);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdOk->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);
    lbName->setGeometry(Tw(285, 135, 3810, 255));
    cmbFilter->setGeometry(Tw(285, 465, 1155, 315));
    txtText->setGeometry(Tw(1485, 465, 2655, 315));
    cmdCancel->setGeometry(Tw(2085, 885, 975, 315));
    cmdOk->setGeometry(Tw(3165, 885, 975, 315));
    // The designer's size is the outer one; the client area is the rest.
    const QSize client(Twips::ToPixelsX(4470 - 120), Twips::ToPixelsY(1380 - 420));
    setFixedSize(client.expandedTo(QSize(cmdOk->geometry().right() + Twips::ToPixelsX(200),
                                         cmdOk->geometry().bottom() + Twips::ToPixelsY(150))));
    connect(cmdOk, &QPushButton::clicked, this, [this] { Finish(true); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { Finish(false); });
    connect(txtText, &QLineEdit::returnPressed, this, [this] { Finish(true); });
}

bool frmObjFilter::SetOperator(const QString& op)
{
    const int i = cmbFilter->findText(op, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i < 0)
        return false;
    cmbFilter->setCurrentIndex(i);
    return true;
}

void frmObjFilter::Finish(bool ok)
{
    rtn = ok;
    hide();
    done(ok ? Accepted : Rejected);
}

void frmObjFilter::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    txtText->setFocus();
}

void frmObjFilter::keyPressEvent(QKeyEvent* e)
{
    // Escape does not close the dialog.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void frmObjFilter::closeEvent(QCloseEvent* e)
{
    // A close box the window manager keeps anyway counts as Cancel.
    e->ignore();
    Finish(false);
}
