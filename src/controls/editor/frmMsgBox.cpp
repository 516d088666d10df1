#include "controls/editor/frmMsgBox.h"

#include "platform/Twips.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {
QPointer<frmMsgBox>& Instance()
{
    static QPointer<frmMsgBox> p;
    return p;
}
} // namespace

frmMsgBox* frmMsgBox::Get()
{
    if (!Instance())
        Instance() = new frmMsgBox;
    return Instance();
}

frmMsgBox::frmMsgBox() : QDialog(nullptr)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(Twips::ToPixelsX(6420), Twips::ToPixelsY(1365));
    lblMsg = new QLabel(this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setWordWrap(true);
    lblMsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblMsg->setAttribute(Qt::WA_TranslucentBackground);
    lblMsg->setGeometry(Twips::ToPixelsX(683), Twips::ToPixelsY(147), Twips::ToPixelsX(4575), Twips::ToPixelsY(975));
    auto make = [this](const char* name, const QString& caption, int top) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(Twips::ToPixelsX(5325), Twips::ToPixelsY(top), Twips::ToPixelsX(975), Twips::ToPixelsY(320));
        b->hide();
        connect(b, &QPushButton::clicked, this, &QDialog::close);
        return b;
    };
    cmdYes = make("cmdYes", QStringLiteral("&Yes"), 147);
    cmdOk = make("cmdOk", QStringLiteral("&OK"), 150);
    cmdNo = make("cmdNo", QStringLiteral("&No"), 522);
    cmdCancel = make("cmdCancel", QStringLiteral("&Cancel"), 897);
    cmdOk->setDefault(true);
    setWindowTitle(QStringLiteral("Trelvic"));
}

void frmMsgBox::Reset()
{
    lblMsg->clear();
    setWindowTitle(QString());
    for (QPushButton* b : {cmdYes, cmdNo, cmdCancel, cmdOk})
        b->hide();
}

void frmMsgBox::closeEvent(QCloseEvent* e)
{
    Reset();
    QDialog::closeEvent(e);
}
