#include "monitor/chart/ChartLabels.h"

#include "monitor/MonitorFormat.h"
#include "monitor/chart/ChartError.h"
#include "platform/LocaleInfo.h"

#include <QDateTime>

#include <cmath>

namespace {
QDateTime LabelTime(const QVariant& label)
{
    switch (label.typeId()) {
    case QMetaType::QDateTime: return label.toDateTime();
    case QMetaType::QDate: return label.toDate().startOfDay();
    case QMetaType::QTime: return QDateTime(QDate(1899, 12, 30), label.toTime());
    default: throw ChartError::TypeMismatch();
    }
}

qint64 FloorDiv(qint64 a, qint64 b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
} // namespace

std::vector<qint64> ChartLabels::Stamps(const QString& unit, const QVariantList& labels, int from, int to)
{
    qint64 per = 0;
    const QString u = unit.toLower();
    if (u == QLatin1String("s"))
        per = 1;
    else if (u == QLatin1String("n"))
        per = 60;
    else if (u == QLatin1String("h"))
        per = 3600;
    else if (u != QLatin1String("d"))
        throw ChartError("Invalid procedure call or argument");
    std::vector<qint64> out;
    out.reserve(std::size_t(to > from ? to - from : 0));
    for (int c = from; c < to; ++c) {
        if (c < 0 || c >= labels.size())
            throw ChartError::SubscriptOutOfRange();
        const QDateTime at = LabelTime(labels[c]);
        if (!at.isValid())
            throw ChartError::TypeMismatch();
        if (per == 0) {
            out.push_back(at.date().toJulianDay());
            continue;
        }
        // Wall-clock seconds, as the times read: a date difference knows no time zone (and
        // asking the zone for every label would cost more than the draw).
        const qint64 wall = at.date().toJulianDay() * 86400 + at.time().msecsSinceStartOfDay() / 1000;
        out.push_back(FloorDiv(wall, per));
    }
    return out;
}

QString ChartLabels::TimeText(const QVariant& label)
{
    return MonitorFormat::TimeOfDay(LabelTime(label));
}

QString ChartLabels::Text(const QVariant& label)
{
    switch (label.typeId()) {
    case QMetaType::QDateTime: return DateTimeText(label.toDateTime());
    case QMetaType::QDate: return DateTimeText(label.toDate().startOfDay());
    case QMetaType::Double:
    case QMetaType::Float: return MonitorFormat::GeneralNumber(label.toDouble());
    default: return label.toString();
    }
}
