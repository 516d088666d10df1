#pragma once

#include "monitor/chart/ChartMatrix.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QStringList>
#include <QVariantList>

#include <vector>

// Sample data for the gallery: made-up figures shaped like the monitor's, a sample every
// 10 seconds, 61 kept.
class GallerySamples {
public:
    GallerySamples();

    // Takes the next sample, dropping the oldest.
    void Next();

    struct Series {
        QString name;
        qint64 colour;
        bool shown;
    };
    static const std::vector<Series>& WaitClasses();
    static const std::vector<Series>& Sessions();
    static const std::vector<Series>& HitRatios();

    QVariantList Times() const;
    ChartMatrix WaitTrend() const;
    ChartMatrix SessionCounts() const;
    ChartMatrix Ratios() const;
    // Wait classes x 2: the total since start and the last interval.
    ChartMatrix WaitPies() const;
    // Events x 1 with their names.
    ChartMatrix EventWaits(QVariantList* names) const;
    ChartMatrix Statistics(QVariantList* names) const;

private:
    double Wave(int series, int sample, double base, double swing) const;

    QDateTime m_first;
    int m_taken = 0; // samples taken since the start
};
