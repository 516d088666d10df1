#include "controls/editor/ucScript.h"

#include "controls/editor/rtCM.h"
#include "platform/Twips.h"

#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>

ucScript::ucScript(QWidget* parent) : QWidget(parent)
{
    frmScript = new QGroupBox(QStringLiteral(" Script "), this);
    frmScript->setObjectName(QStringLiteral("frmScript"));
    picTitle = new QWidget(frmScript);
    picTitle->setObjectName(QStringLiteral("picTitle"));
    picTitle->setAutoFillBackground(true);
    QPalette pal = picTitle->palette();
    pal.setColor(QPalette::Window, QColor(64, 64, 64));
    picTitle->setPalette(pal);
    picTitle->resize(picTitle->width(), Twips::ToPixelsY(255));
    Label18 = new QLabel(QStringLiteral("CLOSE"), picTitle);
    Label18->setObjectName(QStringLiteral("Label18"));
    Label18->setAlignment(Qt::AlignCenter);
    Label18->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(8.25);
    f.setBold(true);
    f.setUnderline(true);
    Label18->setFont(f);
    Label18->setCursor(Qt::PointingHandCursor);
    Label18->installEventFilter(this);
    rTxtScript = new rtCM(frmScript);
    rTxtScript->setObjectName(QStringLiteral("rTxtScript"));
    rTxtScript->SetLocked(true);
    Layout();
}

QString ucScript::Text() const { return rTxtScript->Text(); }
void ucScript::SetText(const QString& text) { rTxtScript->SetText(text); }

bool ucScript::eventFilter(QObject* o, QEvent* e)
{
    if (o == Label18 && e->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton && Label18->rect().contains(static_cast<QMouseEvent*>(e)->position().toPoint())) {
        emit ClickClose();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

void ucScript::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Layout();
}

void ucScript::Layout()
{
    using namespace Twips;
    const int w = FromPixelsX(width()), h = FromPixelsY(height());
    const int fw = qMax(0, w - 100), fh = qMax(0, h - 100);
    frmScript->setGeometry(ToPixelsX(50), ToPixelsY(50), ToPixelsX(fw), ToPixelsY(fh));
    const int tw = qMax(0, fw - 300);
    const int th = FromPixelsY(picTitle->height());
    picTitle->setGeometry(ToPixelsX(150), ToPixelsY(200), ToPixelsX(tw), ToPixelsY(th));
    Label18->setGeometry(0, 0, ToPixelsX(tw), ToPixelsY(th));
    const int top = 200 + th + 100;
    rTxtScript->setGeometry(ToPixelsX(150), ToPixelsY(top), ToPixelsX(tw), ToPixelsY(qMax(0, fh - top - 100)));
}
