/*
 * Builds a fixed-size start-up window from three labels and paints a banner, a database drum and a
 * tag line behind them. Positions are given in twips and converted to pixels through Twips. The
 * constructor settles sizes before it centres the window; after that only the status label
 * changes, through SetStatus.
 */
#include "common/frmSplash.h"

#include "common/DebugLog.h"
#include "platform/Twips.h"

#include <QApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

namespace {
QPoint At(int left, int top) { return {Twips::ToPixelsX(left), Twips::ToPixelsY(top)}; }
} // namespace

frmSplash::frmSplash(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    // Closing the window only hides it, so the object and its labels stay valid until its owner
    // deletes it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFixedSize(Twips::ToPixelsX(7380), Twips::ToPixelsY(4245));
    setAutoFillBackground(true);

    Label1 = new QLabel(QStringLiteral("Version 9"), this);
    QFont big(QStringLiteral("Arial"));
    big.setPointSizeF(26.25);
    big.setBold(true);
    Label1->setFont(big);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1->setGeometry(QRect(At(2055, 1800), QSize(Twips::ToPixelsX(2775), Twips::ToPixelsY(555))));

    QFont small(QStringLiteral("Arial"));
    small.setPointSizeF(8.25);
    lbBuild = new QLabel(QStringLiteral("Build: ") + QString::number(kProgramBuild), this);
    lbStatus = new QLabel(QStringLiteral("Starting up ...."), this);
    for (QLabel* l : {lbBuild, lbStatus}) {
        l->setFont(small);
        l->setStyleSheet(QStringLiteral("background: white; padding: 0 2px;"));
        // Sized last, because the font and the padding both change the room the text needs.
        l->adjustSize();
    }
    lbBuild->move(At(315, 3915));
    lbStatus->move(At(2610, 3555));

    // Centring uses rect(), so the fixed size must already be set. Without a primary screen the
    // window keeps its default position.
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void frmSplash::SetStatus(const QString& text)
{
    lbStatus->setText(text);
    lbStatus->adjustSize();
    // Paints at once instead of waiting for the event loop, which may not run while start-up work
    // is under way.
    lbStatus->repaint();
}

void frmSplash::paintEvent(QPaintEvent*)
{
    // The banner across the top and the logo at the right, drawn rather than shipped.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), palette().window());
    QRect banner(0, 0, width(), Twips::ToPixelsY(675));
    QLinearGradient g(banner.topLeft(), banner.topRight());
    g.setColorAt(0, QColor(24, 62, 112));
    g.setColorAt(1, QColor(58, 120, 186));
    p.fillRect(banner, g);
    p.setPen(Qt::white);
    QFont title(QStringLiteral("Arial"));
    title.setPointSizeF(16);
    title.setBold(true);
    p.setFont(title);
    p.drawText(banner.adjusted(Twips::ToPixelsX(240), 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("Trelvic"));

    QRect logo(At(5085, 900), QSize(Twips::ToPixelsX(2250), Twips::ToPixelsY(2160)));
    // Cuts a sixth off each side, leaving the middle two thirds of the area for the drum.
    logo = logo.adjusted(logo.width() / 6, logo.height() / 6, -logo.width() / 6, -logo.height() / 6);
    // A database drum.
    const int w = logo.width(), eh = w / 3;
    const QColor side(58, 120, 186), top(120, 170, 220), edge(24, 62, 112);
    p.setPen(QPen(edge, 2));
    p.setBrush(side);
    // The drum is painted from the bottom up. The outline-free body drawn next covers the upper
    // half of this ellipse's edge, so only the front curve of the base remains.
    p.drawEllipse(QRect(logo.left(), logo.bottom() - eh, w, eh));
    p.setPen(Qt::NoPen);
    p.drawRect(QRect(logo.left(), logo.top() + eh / 2, w, logo.height() - eh));
    p.setPen(QPen(edge, 2));
    p.drawLine(logo.left(), logo.top() + eh / 2, logo.left(), logo.bottom() - eh / 2);
    p.drawLine(logo.right(), logo.top() + eh / 2, logo.right(), logo.bottom() - eh / 2);
    p.setBrush(Qt::NoBrush);
    for (int band = 1; band <= 2; ++band) {
        int y = logo.top() + band * (logo.height() - eh) / 3;
        // Angles are in sixteenths of a degree: starting at 180 and sweeping 180 more draws the
        // lower half, the front of the band. With a height of 130 and eh of 40, the bands start 30
        // and 60 below the top.
        p.drawArc(QRect(logo.left(), y, w, eh), 180 * 16, 180 * 16);
    }
    p.setBrush(top);
    // Comes last so that the lid covers the upper edge of the body.
    p.drawEllipse(QRect(logo.left(), logo.top(), w, eh));

    p.setPen(QColor(90, 90, 90));
    QFont tag(QStringLiteral("Arial"));
    tag.setPointSizeF(9);
    p.setFont(tag);
    p.drawText(QRect(At(120, 1035), QSize(Twips::ToPixelsX(4890), Twips::ToPixelsY(720))), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Workbench for Oracle developers and DBAs"));
}
