#pragma once

#include <QDateTime>
#include <QString>

// A TIMESTAMP (187), TIMESTAMP WITH [LOCAL] TIME ZONE (188, 232), INTERVAL YEAR TO MONTH
// (189) or INTERVAL DAY TO SECOND (190) value, made from its text or read from a server.
class OraDateTimeValue {
public:
    // Parses the Oracle text forms: "YYYY-MM-DD HH24:MI:SS[.FF]" (with " +HH:MI" or a zone
    // name for 188/232), "[+-]Y-M" for 189, "[+-]D HH:MI:SS[.FF]" for 190. Raises
    // ORA-01830/ORA-01867 style errors for text that does not fit.
    static OraDateTimeValue Parse(int typeCode, const QString& text);
    // A TIMESTAMP (187) from its parts.
    static OraDateTimeValue Timestamp(const QDateTime& wallClock, qint64 nanoseconds);
    // A timestamp of any of the three kinds from its parts; the zone counts for 188 only.
    static OraDateTimeValue FromParts(int typeCode, const QDateTime& wallClock, qint64 nanoseconds, int zoneSeconds);
    // An interval from its signed amount: months (189) or nanoseconds (190).
    static OraDateTimeValue Interval(int typeCode, qint64 amount);

    // The value as a column of that precision holds it: the fraction of the second rounded
    // to `fraction` digits (0 to 9), the interval's leading field shown with at least
    // `leading` digits. A value made from text keeps 9 and 2.
    OraDateTimeValue WithPrecision(int leading, int fraction) const;
    int FractionDigits() const { return m_fraction; }

    int TypeCode() const { return m_type; }
    // The text form of the session's formats "YYYY-MM-DD HH24:MI:SS.FF" (with " TZR" for 188:
    // the region a value was given in, else its offset) and of Oracle's interval forms, with as
    // many fraction digits as the precision.
    QString Value() const;
    QDateTime DateTime() const; // 187, 188, 232
    int ZoneOffsetSeconds() const { return m_zoneSeconds; }
    // The region a 188 value was given in ("US/Pacific"), empty for one given by its offset.
    // The text forms read it after the offset ("... -08:00 US/Pacific") or alone ("... US/Pacific").
    const QString& Region() const { return m_region; }
    OraDateTimeValue WithRegion(const QString& region) const;
    // The fraction of the second, 0 to 999,999,999.
    qint64 Nanoseconds() const { return m_nanos; }
    // Intervals: months (189) or nanoseconds (190), signed.
    qint64 IntervalAmount() const { return m_interval; }

private:
    int m_type = 187;
    QDateTime m_dateTime;
    qint64 m_nanos = 0; // fraction of the second, 0..999999999
    int m_zoneSeconds = 0;
    int m_fraction = 9;
    int m_leading = 2;
    bool m_hasZone = false;
    QString m_region;
    qint64 m_interval = 0;
};
