#include "ora/embedded/EmbeddedTimestampBytes.h"

#include "ora/core/OraError.h"
#include "ora/embedded/EmbeddedDateTime.h"

#include <sqlite3.h>

namespace {
OraError Unbuilt(const char* what)
{
    return OraError::Server(3001, QStringLiteral("unimplemented feature (the kept bytes of %1 in the demo instance)").arg(QLatin1String(what)));
}
} // namespace

QByteArray EmbeddedTimestampBytes::Of(int type, sqlite3_value* v)
{
    const QString stored = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
    const auto value = EmbeddedDateTime::Guess(stored);
    if (!value || value->TypeCode() != 187)
        throw Unbuilt("a TIMESTAMP WITH TIME ZONE");
    const QDate day = value->DateTime().date();
    const QTime time = value->DateTime().time();
    const quint32 nanos = quint32(value->Nanoseconds());
    QByteArray out;
    if (type == kColumn) {
        if (nanos == 0)
            throw Unbuilt("a TIMESTAMP without a fraction");
        out = DateParts(day, time, true);
        for (int shift = 24; shift >= 0; shift -= 8)
            out += char((nanos >> shift) & 0xff);
        return out;
    }
    out = DateParts(day, time, false);
    for (int shift = 0; shift <= 24; shift += 8)
        out += char((nanos >> shift) & 0xff);
    // No zone: its hour and minute nought, then the kind's 3.
    out += QByteArray("\0\0\3\0\0\0\0\0", 8);
    return out;
}

QByteArray EmbeddedTimestampBytes::DateParts(const QDate& day, const QTime& time, bool column)
{
    QByteArray out;
    if (column) {
        out += char(day.year() / 100 + 100);
        out += char(day.year() % 100 + 100);
        out += char(day.month());
        out += char(day.day());
        out += char(time.hour() + 1);
        out += char(time.minute() + 1);
        out += char(time.second() + 1);
        return out;
    }
    out += char(day.year() & 0xff);
    out += char(day.year() >> 8);
    out += char(day.month());
    out += char(day.day());
    out += char(time.hour());
    out += char(time.minute());
    out += char(time.second());
    out += char(0);
    return out;
}
