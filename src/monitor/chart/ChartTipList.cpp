#include "monitor/chart/ChartTipList.h"

#include "monitor/MonitorFormat.h"
#include "monitor/chart/ChartLabels.h"

void ChartTipList::Place(int number, const QPoint& point, const QString& label, double value, const QVariant& time,
                         bool front)
{
    if (number < 1)
        return;
    if (std::size_t(number) > m_tips.size())
        m_tips.resize(std::size_t(number));
    Tip& tip = m_tips[std::size_t(number - 1)];
    tip.spot = QRect(point.x() - 3, point.y() - 3, 7, 7);
    tip.label = label;
    tip.value = value;
    tip.time = time;
    tip.front = front;
    if (number > m_count)
        m_count = number;
}

void ChartTipList::Truncate(int count)
{
    if (count < m_count)
        m_count = count < 0 ? 0 : count;
}

QString ChartTipList::Text(int index) const
{
    const Tip& tip = At(index);
    QString time;
    try {
        time = ChartLabels::TimeText(tip.time);
    } catch (...) {
        time = tip.time.toString();
    }
    return tip.label + QStringLiteral(" : ") + MonitorFormat::GeneralNumber(MonitorFormat::RoundHalfEven(tip.value, 2))
           + QLatin1Char(' ') + m_unit + QStringLiteral(" at ") + time;
}

int ChartTipList::HitAt(const QPoint& point) const
{
    // Later spots cover earlier ones; a spot brought to the front covers every other.
    int best = -1;
    for (int i = 0; i < m_count; ++i) {
        const Tip& tip = m_tips[std::size_t(i)];
        if (!tip.spot.contains(point))
            continue;
        if (best < 0 || tip.front || !m_tips[std::size_t(best)].front)
            best = i;
    }
    return best;
}
