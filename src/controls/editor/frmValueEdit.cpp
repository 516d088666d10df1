#include "controls/editor/frmValueEdit.h"

#include "controls/editor/rtCM.h"
#include "platform/Twips.h"

#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

namespace {
QPointer<frmValueEdit>& Instance()
{
    static QPointer<frmValueEdit> p;
    return p;
}
} // namespace

frmValueEdit* frmValueEdit::Get()
{
    if (!Instance())
        Instance() = new frmValueEdit;
    return Instance();
}

frmValueEdit::frmValueEdit() : QDialog(nullptr)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setSizeGripEnabled(true);
    Text1 = new rtCM(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->SetDisplayLeftMargin(false);
    Text1->SetLineNumbering(false);
    cmdSave = new QPushButton(QStringLiteral("Save"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    for (QPushButton* b : {cmdSave, cmdClose}) {
        b->setAutoDefault(false);
        b->resize(Twips::ToPixelsX(1215), Twips::ToPixelsY(375));
    }
    connect(cmdSave, &QPushButton::clicked, this, [this] {
        ExitState = 1;
        hide();
    });
    connect(cmdClose, &QPushButton::clicked, this, [this] {
        ExitState = 0;
        hide();
    });
    resize(Twips::ToPixelsX(8835), Twips::ToPixelsY(6600));
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    Layout();
}

void frmValueEdit::Layout()
{
    const int w = Twips::FromPixelsX(width());
    const int h = Twips::FromPixelsY(height());
    const int sh = Twips::FromPixelsY(cmdSave->height());
    const int eh = qMax(0, h - sh - 200);
    Text1->setGeometry(0, 0, width(), Twips::ToPixelsY(eh));
    const int top = eh + 100;
    cmdClose->move(Twips::ToPixelsX(100), Twips::ToPixelsY(top));
    cmdSave->move(Twips::ToPixelsX(w - Twips::FromPixelsX(cmdSave->width()) - 100), Twips::ToPixelsY(top));
}

void frmValueEdit::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    Layout();
}

void frmValueEdit::showEvent(QShowEvent* e)
{
    ExitState = 0;
    QDialog::showEvent(e);
}

void frmValueEdit::closeEvent(QCloseEvent* e)
{
    ExitState = 0;
    QDialog::closeEvent(e);
}
