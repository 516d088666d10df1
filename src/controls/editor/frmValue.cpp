#include "controls/editor/frmValue.h"

#include "controls/editor/rtCM.h"
#include "platform/Twips.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

namespace {
QPointer<frmValue>& Instance()
{
    static QPointer<frmValue> p;
    return p;
}
} // namespace

frmValue* frmValue::Get()
{
    if (!Instance())
        Instance() = new frmValue;
    return Instance();
}

frmValue::frmValue() : QDialog(nullptr)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setSizeGripEnabled(true);
    Text1 = new rtCM(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    cmdChange = new QPushButton(QStringLiteral("Update"), this);
    cmdChange->setObjectName(QStringLiteral("cmdChange"));
    cmdClose = new QPushButton(QStringLiteral("Cancel"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdChange->setAutoDefault(false);
    cmdClose->setAutoDefault(false);
    for (QPushButton* b : {cmdChange, cmdClose}) {
        b->resize(Twips::ToPixelsX(1215), Twips::ToPixelsY(315));
        b->hide();
    }
    connect(cmdChange, &QPushButton::clicked, this, [this] {
        isUpdate = true;
        hide();
    });
    connect(cmdClose, &QPushButton::clicked, this, [this] {
        isUpdate = false;
        hide();
    });
    resize(Twips::ToPixelsX(9750), Twips::ToPixelsY(4215));
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    SizeForm();
}

void frmValue::ShowButtons(bool flag)
{
    m_buttons = flag;
    cmdChange->setVisible(flag);
    cmdClose->setVisible(flag);
    Text1->SetLocked(!flag);
    SizeForm();
}

void frmValue::SizeForm()
{
    // The layout figures count the whole window, frame included.
    const QRect frame = frameGeometry();
    const int w = Twips::FromPixelsX(frame.width());
    const int h = Twips::FromPixelsY(frame.height());
    const int bh = Twips::FromPixelsY(cmdClose->height());
    const int bw = Twips::FromPixelsX(cmdChange->width());
    const int ew = qMax(0, w - 200);
    int eh = h - 600;
    if (m_buttons)
        eh -= bh + 40;
    eh = qMax(0, eh);
    Text1->setGeometry(Twips::ToPixelsX(50), Twips::ToPixelsY(50), Twips::ToPixelsX(ew), Twips::ToPixelsY(eh));
    if (m_buttons) {
        const int top = 50 + eh + 20;
        const int updLeft = 50 + ew - bw;
        const int cancelLeft = updLeft - Twips::FromPixelsX(cmdClose->width()) - 50;
        cmdChange->move(Twips::ToPixelsX(updLeft), Twips::ToPixelsY(top));
        cmdClose->move(Twips::ToPixelsX(cancelLeft), Twips::ToPixelsY(top));
    }
}

void frmValue::AddText(const QString& text) { Text1->AddText(text); }
void frmValue::ClearText() { Text1->SetText(QString()); }

void frmValue::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    SizeForm();
}

void frmValue::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    SizeForm();
}

void frmValue::closeEvent(QCloseEvent* e)
{
    // The close box unloads the window: the next use gets a fresh one.
    isUpdate = false;
    QDialog::closeEvent(e);
    if (Instance() == this)
        Instance() = nullptr;
    deleteLater();
}
