#pragma once

#include <QString>

#include <optional>

// An analytic window's RANGE frame over a DATE or TIMESTAMP key as SQLite reads it: the key
// in whole milliseconds (TimeKey wraps the key's SQL), each offset, a number of days or an
// INTERVAL DAY TO SECOND literal, in milliseconds too, so equal spans compare equal.
class EmbeddedWindowFrame {
public:
    // Whether the frame is a RANGE with an offset, which then needs the key as a number.
    static bool HasRangeOffset(const QString& frame);
    // The frame with its offsets in milliseconds; nothing for an offset that is not a span of
    // fixed length (a YEAR TO MONTH interval).
    static std::optional<QString> InMilliseconds(const QString& frame);
    static QString TimeKeyOpen() { return QStringLiteral("CAST(round((julianday("); }
    static QString TimeKeyClose() { return QStringLiteral(") - 2440587.5) * 86400000) AS INTEGER)"); }
};
