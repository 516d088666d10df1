#include "controls/treegrid/TooltipWindow.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolTip>

namespace {
constexpr int Pad = 6;
constexpr int IconSize = 16;
}

TooltipWindow::TooltipWindow(bool balloon, bool centered)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint), m_balloon(balloon), m_centered(centered),
      m_hide(new QTimer(this))
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground, balloon);
    const QPalette pal = QToolTip::palette();
    m_fore = pal.color(QPalette::ToolTipText);
    m_back = pal.color(QPalette::ToolTipBase);
    setFont(QToolTip::font());
    m_hide->setSingleShot(true);
    connect(m_hide, &QTimer::timeout, this, &QWidget::hide);
}

void TooltipWindow::SetTitle(int icon, const QString& title)
{
    m_icon = icon;
    m_title = title;
    if (isVisible()) { resize(sizeHint()); update(); }
}

void TooltipWindow::SetText(const QString& text)
{
    m_text = text;
    if (isVisible()) {
        if (m_text.isEmpty()) hide();
        else { resize(sizeHint()); update(); }
    }
}

void TooltipWindow::SetTextColor(const QColor& c) { m_fore = c; update(); }
void TooltipWindow::SetBackColor(const QColor& c) { m_back = c; update(); }

void TooltipWindow::SetDelayTimes(int autoPopMs, int initialMs)
{
    m_autoPop = autoPopMs;
    m_initial = initialMs;
}

QStringList TooltipWindow::Lines() const
{
    QString t = m_text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    while (t.startsWith(QLatin1Char('\n'))) t.remove(0, 1);
    while (t.endsWith(QLatin1Char('\n'))) t.chop(1);
    return t.split(QLatin1Char('\n'));
}

QSize TooltipWindow::sizeHint() const
{
    const QFontMetrics fm(font());
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics fb(bold);
    int w = 0, h = 0;
    if (!m_title.trimmed().isEmpty() || m_icon) {
        w = (m_icon ? IconSize + 4 : 0) + fb.horizontalAdvance(m_title.trimmed());
        h = std::max(IconSize, fb.height()) + 4;
    }
    const QStringList lines = Lines();
    for (const QString& l : lines)
        w = std::max(w, fm.horizontalAdvance(l));
    h += int(lines.size()) * fm.lineSpacing();
    return QSize(w + 2 * Pad, h + 2 * Pad + (m_balloon ? 8 : 0));
}

void TooltipWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, m_balloon);
    QRectF body = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_balloon) {
        body.adjust(0, 8, 0, 0);
        QPainterPath path;
        path.addRoundedRect(body, 8, 8);
        QPainterPath tail;
        tail.moveTo(body.left() + 14, body.top());
        tail.lineTo(body.left() + 20, body.top() - 8);
        tail.lineTo(body.left() + 26, body.top());
        path = path.united(tail);
        p.setPen(m_fore.darker(110));
        p.setBrush(m_back);
        p.drawPath(path);
    } else {
        p.setPen(palette().color(QPalette::Mid));
        p.setBrush(m_back);
        p.drawRect(body);
    }
    int y = int(body.top()) + Pad;
    const int x = Pad;
    p.setPen(m_fore);
    if (!m_title.trimmed().isEmpty() || m_icon) {
        int tx = x;
        if (m_icon) {
            QStyle::StandardPixmap sp = m_icon == 2 ? QStyle::SP_MessageBoxWarning
                                      : m_icon == 3 ? QStyle::SP_MessageBoxCritical
                                                    : QStyle::SP_MessageBoxInformation;
            style()->standardIcon(sp).paint(&p, QRect(tx, y, IconSize, IconSize));
            tx += IconSize + 4;
        }
        QFont bold = font();
        bold.setBold(true);
        p.setFont(bold);
        const QFontMetrics fb(bold);
        p.drawText(QRect(tx, y, width() - tx - Pad, std::max(IconSize, fb.height())), Qt::AlignVCenter | Qt::AlignLeft,
                   m_title.trimmed());
        y += std::max(IconSize, fb.height()) + 4;
        p.setFont(font());
    }
    const QFontMetrics fm(font());
    for (const QString& l : Lines()) {
        p.drawText(x, y + fm.ascent(), l);
        y += fm.lineSpacing();
    }
}

void TooltipWindow::Popup(const QPoint& globalPos, QWidget* parent)
{
    if (m_text.isEmpty() && m_title.trimmed().isEmpty())
        return;
    resize(sizeHint());
    QPoint at = globalPos + QPoint(2, 20);
    if (m_centered && parent)
        at = parent->mapToGlobal(QPoint((parent->width() - width()) / 2, parent->height()));
    if (QScreen* s = QGuiApplication::screenAt(globalPos)) {
        const QRect g = s->availableGeometry();
        at.setX(std::clamp(at.x(), g.left(), std::max(g.left(), g.right() - width())));
        if (at.y() + height() > g.bottom())
            at.setY(globalPos.y() - height() - 4);
    }
    move(at);
    show();
    raise();
    m_hide->start(m_autoPop);
}
