#include "ora/core/OraDateTimeValue.h"

#include "ora/core/OraError.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace {
OraError Bad(int type)
{
    if (type == 189 || type == 190)
        return OraError::Server(1867, QStringLiteral("the interval is invalid"));
    return OraError::Server(1830, QStringLiteral("date format picture ends before converting entire input string"));
}
qint64 FractionNanos(const QString& digits)
{
    if (digits.isEmpty())
        return 0;
    QString d = digits.left(9);
    while (d.size() < 9)
        d += QLatin1Char('0');
    return d.toLongLong();
}
} // namespace

OraDateTimeValue OraDateTimeValue::Parse(int typeCode, const QString& input)
{
    OraDateTimeValue v;
    v.m_type = typeCode;
    const QString text = input.trimmed();
    switch (typeCode) {
    case 187:
    case 188:
    case 232: {
        static const QRegularExpression re(QStringLiteral(
            "^(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[ T](\\d{1,2}):(\\d{2})(?::(\\d{2})(?:\\.(\\d{1,9}))?)?)?"
            "(?:\\s*([+-])(\\d{1,2}):(\\d{2})(?:\\s+([A-Za-z][\\w/+-]*))?|\\s*(UTC|GMT|Z)|\\s+([A-Za-z][\\w+-]*/[\\w/+-]+))?$"),
            QRegularExpression::CaseInsensitiveOption);
        const auto m = re.match(text);
        if (!m.hasMatch())
            throw Bad(typeCode);
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        const QTime t(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        if (!d.isValid() || !t.isValid())
            throw Bad(typeCode);
        v.m_dateTime = QDateTime(d, t, QTimeZone::utc());
        v.m_nanos = FractionNanos(m.captured(7));
        if (!m.captured(8).isEmpty()) {
            v.m_hasZone = true;
            v.m_zoneSeconds = (m.captured(9).toInt() * 3600 + m.captured(10).toInt() * 60)
                              * (m.captured(8) == QLatin1String("-") ? -1 : 1);
            v.m_region = m.captured(11);
        } else if (!m.captured(12).isEmpty()) {
            v.m_hasZone = true;
        } else if (!m.captured(13).isEmpty()) {
            // A region alone, as a value of one is shown: its offset at that wall clock.
            const QTimeZone zone(m.captured(13).toLatin1());
            if (!zone.isValid())
                throw Bad(typeCode);
            v.m_hasZone = true;
            v.m_zoneSeconds = QDateTime(d, t, zone).offsetFromUtc();
            v.m_region = QString::fromLatin1(zone.id());
        }
        if (typeCode != 188)
            v.m_region.clear();
        if (typeCode == 187 && v.m_hasZone)
            throw Bad(typeCode);
        // Without a zone the session's own applies; a local time zone value lives in it.
        if (typeCode == 188 && !v.m_hasZone)
            v.m_zoneSeconds = QDateTime(d, t).offsetFromUtc();
        if (typeCode == 232 && v.m_hasZone) {
            const QDateTime there(d, t, QTimeZone(v.m_zoneSeconds));
            const QDateTime here = there.toLocalTime();
            v.m_dateTime = QDateTime(here.date(), here.time(), QTimeZone::utc());
            v.m_hasZone = false;
            v.m_zoneSeconds = 0;
        }
        break;
    }
    case 189: {
        static const QRegularExpression re(QStringLiteral("^([+-])?(\\d+)-(\\d{1,2})$"));
        const auto m = re.match(text);
        if (!m.hasMatch() || m.captured(3).toInt() > 11)
            throw Bad(typeCode);
        v.m_interval = (m.captured(2).toLongLong() * 12 + m.captured(3).toInt()) * (m.captured(1) == QLatin1String("-") ? -1 : 1);
        break;
    }
    case 190: {
        static const QRegularExpression re(
            QStringLiteral("^([+-])?(\\d+) (\\d{1,2}):(\\d{2}):(\\d{2})(?:\\.(\\d{1,9}))?$"));
        const auto m = re.match(text);
        if (!m.hasMatch() || m.captured(3).toInt() > 23 || m.captured(4).toInt() > 59 || m.captured(5).toInt() > 59)
            throw Bad(typeCode);
        const qint64 secs = m.captured(2).toLongLong() * 86400 + m.captured(3).toInt() * 3600
                            + m.captured(4).toInt() * 60 + m.captured(5).toInt();
        v.m_interval = (secs * 1000000000LL + FractionNanos(m.captured(6))) * (m.captured(1) == QLatin1String("-") ? -1 : 1);
        break;
    }
    default:
        throw OraError::Server(932, QStringLiteral("inconsistent datatypes"));
    }
    return v;
}

OraDateTimeValue OraDateTimeValue::Timestamp(const QDateTime& wallClock, qint64 nanoseconds)
{
    OraDateTimeValue v;
    v.m_type = 187;
    v.m_dateTime = QDateTime(wallClock.date(), QTime(wallClock.time().hour(), wallClock.time().minute(), wallClock.time().second()),
                             QTimeZone::utc());
    v.m_nanos = qBound(qint64(0), nanoseconds, qint64(999999999));
    return v;
}

QString OraDateTimeValue::Value() const
{
    const auto fraction = [this](qint64 nanos) {
        if (m_fraction <= 0)
            return QString();
        return u'.' + QStringLiteral("%1").arg(nanos, 9, 10, QLatin1Char('0')).left(m_fraction);
    };
    switch (m_type) {
    case 189: {
        const qint64 a = qAbs(m_interval);
        return QStringLiteral("%1%2-%3").arg(m_interval < 0 ? QStringLiteral("-") : QStringLiteral("+"))
            .arg(a / 12, m_leading, 10, QLatin1Char('0')).arg(a % 12, 2, 10, QLatin1Char('0'));
    }
    case 190: {
        const qint64 a = qAbs(m_interval);
        const qint64 secs = a / 1000000000LL;
        return QStringLiteral("%1%2 %3:%4:%5").arg(m_interval < 0 ? QStringLiteral("-") : QStringLiteral("+"))
                   .arg(secs / 86400, m_leading, 10, QLatin1Char('0'))
                   .arg(secs / 3600 % 24, 2, 10, QLatin1Char('0'))
                   .arg(secs / 60 % 60, 2, 10, QLatin1Char('0'))
                   .arg(secs % 60, 2, 10, QLatin1Char('0'))
               + fraction(a % 1000000000LL);
    }
    default: {
        QString s = m_dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + fraction(m_nanos);
        // A local time zone value is shown in the session's zone, without it; one given in a
        // region shows the region, as TZR does.
        if (m_type == 188 && !m_region.isEmpty()) {
            s += u' ' + m_region;
        } else if (m_type == 188) {
            const int a = qAbs(m_zoneSeconds);
            s += QStringLiteral(" %1%2:%3").arg(m_zoneSeconds < 0 ? QStringLiteral("-") : QStringLiteral("+"))
                     .arg(a / 3600, 2, 10, QLatin1Char('0')).arg(a / 60 % 60, 2, 10, QLatin1Char('0'));
        }
        return s;
    }
    }
}

OraDateTimeValue OraDateTimeValue::FromParts(int typeCode, const QDateTime& wallClock, qint64 nanoseconds, int zoneSeconds)
{
    OraDateTimeValue v = Timestamp(wallClock, nanoseconds);
    v.m_type = typeCode;
    if (typeCode == 188) {
        v.m_hasZone = true;
        v.m_zoneSeconds = zoneSeconds;
    }
    return v;
}

OraDateTimeValue OraDateTimeValue::WithRegion(const QString& region) const
{
    OraDateTimeValue v = *this;
    v.m_region = m_type == 188 ? region : QString();
    return v;
}

OraDateTimeValue OraDateTimeValue::Interval(int typeCode, qint64 amount)
{
    OraDateTimeValue v;
    v.m_type = typeCode;
    v.m_interval = amount;
    return v;
}

OraDateTimeValue OraDateTimeValue::WithPrecision(int leading, int fraction) const
{
    OraDateTimeValue v = *this;
    v.m_leading = qBound(1, leading, 9);
    v.m_fraction = qBound(0, fraction, 9);
    qint64 unit = 1;
    for (int i = v.m_fraction; i < 9; ++i)
        unit *= 10;
    // Rounded half away from zero, as the server stores a finer value.
    const auto round = [unit](qint64 n) { return n < 0 ? -((-n + unit / 2) / unit * unit) : (n + unit / 2) / unit * unit; };
    if (m_type == 190) {
        v.m_interval = round(m_interval);
    } else if (m_type != 189) {
        v.m_nanos = round(m_nanos);
        if (v.m_nanos >= 1000000000LL) {
            v.m_nanos -= 1000000000LL;
            v.m_dateTime = v.m_dateTime.addSecs(1);
        }
    }
    return v;
}

QDateTime OraDateTimeValue::DateTime() const
{
    return QDateTime(m_dateTime.date(), m_dateTime.time());
}
