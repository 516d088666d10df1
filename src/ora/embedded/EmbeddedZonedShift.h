#pragma once

#include "ora/core/OraDateTimeValue.h"

#include <QDateTime>

// A TIMESTAMP WITH TIME ZONE moved by an INTERVAL: the server moves the value's UTC instant
// and shows the result in the value's own zone again, so a region keeps its name and takes
// the offset its clocks show at the new instant (a day added across a change to summer time
// lands an hour later on the wall clock).
class EmbeddedZonedShift {
public:
    // interval: an INTERVAL YEAR TO MONTH (189) or DAY TO SECOND (190); sign 1 or -1.
    // ORA-01839 for a month that lacks the day.
    static OraDateTimeValue Shift(const OraDateTimeValue& zoned, const OraDateTimeValue& interval, qint64 sign);
    // A wall clock (at, with its nanoseconds) moved by the interval, as DATE and TIMESTAMP
    // arithmetic moves it; ORA-01839 as above.
    static void Move(QDateTime& at, qint64& nanos, const OraDateTimeValue& interval, qint64 sign);
};
