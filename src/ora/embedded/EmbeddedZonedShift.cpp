#include "ora/embedded/EmbeddedZonedShift.h"

#include "ora/core/OraError.h"
#include "ora/embedded/EmbeddedTimeZone.h"

#include <QTimeZone>

OraDateTimeValue EmbeddedZonedShift::Shift(const OraDateTimeValue& zoned, const OraDateTimeValue& interval, qint64 sign)
{
    QDateTime at = QDateTime::fromSecsSinceEpoch(EmbeddedTimeZone::UtcSeconds(zoned, {}), QTimeZone::utc());
    qint64 nanos = zoned.Nanoseconds();
    Move(at, nanos, interval, sign);
    if (!at.isValid() || at.date().year() < -4712 || at.date().year() > 9999)
        throw OraError::Server(1841, QStringLiteral("(full) year must be between -4713 and +9999, and not be 0"));
    const OraDateTimeValue utc = OraDateTimeValue::FromParts(188, at, nanos, 0);
    EmbeddedTimeZone::Zone zone;
    zone.region = zoned.Region();
    zone.offset = zoned.ZoneOffsetSeconds();
    return EmbeddedTimeZone::AtInstant(utc, zone);
}

void EmbeddedZonedShift::Move(QDateTime& at, qint64& nanos, const OraDateTimeValue& interval, qint64 sign)
{
    if (interval.TypeCode() == 189) {
        const QDate moved = at.date().addMonths(int(sign * interval.IntervalAmount()));
        if (moved.day() != at.date().day())
            throw OraError::Server(1839, QStringLiteral("date not valid for month specified"));
        at.setDate(moved);
        return;
    }
    constexpr qint64 second = 1000000000;
    const qint64 total = nanos + sign * interval.IntervalAmount();
    qint64 seconds = total / second;
    nanos = total % second;
    if (nanos < 0) {
        nanos += second;
        --seconds;
    }
    at = at.addSecs(seconds);
}
