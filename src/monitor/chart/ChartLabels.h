#pragma once

#include <QString>
#include <QVariant>

#include <vector>

// What the chart makes of its labels: sample times on the time axis, texts elsewhere.
class ChartLabels {
public:
    // For each label of columns from..to-1, a count of whole intervals of the unit ("s", "n",
    // "h" or "d") since a fixed start, so that the interval count between two labels is the
    // difference of theirs; boundaries are counted as a date difference counts them.
    // "Type mismatch" for a label that is not a time, "Invalid procedure call or argument" for
    // another unit.
    static std::vector<qint64> Stamps(const QString& unit, const QVariantList& labels, int from, int to);
    // "hh:mm:ss" of a time label; "Type mismatch" for another.
    static QString TimeText(const QVariant& label);
    // The label as text: a date and time as the system writes one, a number in the general form.
    static QString Text(const QVariant& label);
};
