#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <QVariant>

#include <vector>

// The hover spots of one time-series draw: a 7 x 7 pixel spot per drawn point whose tip
// names the series, the value and the sample time. The tip text is made only when asked for.
class ChartTipList {
public:
    struct Tip {
        QRect spot;
        QString label;
        double value = 0;
        QVariant time;
        bool front = false; // brought to the front: above the spots that were not
    };

    // Tips are numbered from 1 in each draw; a number past the count adds a tip.
    void Place(int number, const QPoint& point, const QString& label, double value, const QVariant& time,
               bool front);
    // Hides the tips after the first count.
    void Truncate(int count);
    void Clear() { Truncate(0); }
    void SetUnit(const QString& unit) { m_unit = unit; }

    int Count() const { return m_count; }
    const Tip& At(int index) const { return m_tips[std::size_t(index)]; }
    // "Active : 12.5 User at 14:05:09": the value to 2 decimals, the time as hh:mm:ss.
    QString Text(int index) const;
    // The tip whose spot holds the point and lies on top, -1 for none.
    int HitAt(const QPoint& point) const;

private:
    std::vector<Tip> m_tips;
    int m_count = 0;
    QString m_unit;
};
