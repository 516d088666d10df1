#include "monitor/bars/ucHBars.h"

#include "common/DisplayRoutines.h"
#include "monitor/MonitorFormat.h"
#include "platform/Dialogs.h"
#include "platform/OleColor.h"
#include "platform/Twips.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <cmath>

ucHBars::ucHBars(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, p.color(QPalette::Base));
    setPalette(p);
    resize(sizeHint());
}

QSize ucHBars::sizeHint() const
{
    return QSize(Twips::ToPixelsX(4800), Twips::ToPixelsY(180));
}

void ucHBars::SetUOM(const QString& pUOM)
{
    m_unit = pUOM;
}

void ucHBars::AddItem(const QString& pName, qint64 pColor)
{
    Segment s;
    s.name = pName;
    s.colour = OleColor::ToQColor(pColor);
    m_segments.push_back(s);
}

void ucHBars::SetValue(int idx, double pVal)
{
    if (idx < 0 || std::size_t(idx) >= m_segments.size()) {
        MsgBox(QStringLiteral("Subscript out of range"));
        return;
    }
    m_segments[std::size_t(idx)].value = pVal;
}

void ucHBars::Refresh()
{
    // Only what is drawn shares the width: a value at or below 0 takes none.
    double sum = 0;
    for (const Segment& s : m_segments)
        if (s.value > 0)
            sum += s.value;
    const double width = Twips::FromPixelsX(this->width());
    int left = 0;
    for (Segment& s : m_segments) {
        s.left = left;
        if (s.value > 0) {
            s.visible = true;
            s.width = width * s.value / sum;
            s.tip = s.name + QLatin1Char(':') + DisplayRoutines::FormatCentiseconds(s.value) + QLatin1Char(' ') + m_unit;
            left = MonitorFormat::RoundToInt(left + s.width);
        } else {
            s.visible = false;
            s.width = 0;
        }
    }
    update();
}

QRect ucHBars::SegmentRect(const Segment& s) const
{
    const int x0 = int(std::lround(s.left / Twips::PerPixelX()));
    const int x1 = int(std::lround((s.left + s.width) / Twips::PerPixelX()));
    return QRect(x0, 0, x1 - x0, height());
}

int ucHBars::SegmentAt(const QPoint& at) const
{
    for (std::size_t i = 0; i < m_segments.size(); ++i)
        if (m_segments[i].visible && SegmentRect(m_segments[i]).contains(at))
            return int(i);
    return -1;
}

void ucHBars::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    for (const Segment& s : m_segments)
        if (s.visible)
            p.fillRect(SegmentRect(s), s.colour);
}

bool ucHBars::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int i = SegmentAt(help->pos());
        if (i >= 0)
            QToolTip::showText(help->globalPos(), m_segments[std::size_t(i)].tip, this, SegmentRect(m_segments[std::size_t(i)]));
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}
