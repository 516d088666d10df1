#include "ora/embedded/EmbeddedWindowFrame.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>

bool EmbeddedWindowFrame::HasRangeOffset(const QString& frame)
{
    static const QRegularExpression offset(QStringLiteral("^\\s*RANGE\\b.*(INTERVAL|\\d\\s+(PRECEDING|FOLLOWING))"),
                                           QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return offset.match(frame).hasMatch();
}

std::optional<QString> EmbeddedWindowFrame::InMilliseconds(const QString& frame)
{
    static const QRegularExpression interval(
        QStringLiteral("INTERVAL\\s*'([^']*)'\\s*(YEAR|MONTH|DAY|HOUR|MINUTE|SECOND)(?:\\s*\\(\\s*\\d+\\s*(?:,\\s*\\d+\\s*)?\\))?"
                       "(?:\\s+TO\\s+(YEAR|MONTH|DAY|HOUR|MINUTE|SECOND)(?:\\s*\\(\\s*\\d+\\s*\\))?)?"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression days(QStringLiteral("(?<![\\w.'])(\\d+(?:\\.\\d*)?|\\.\\d+)(?=\\s+(?:PRECEDING|FOLLOWING))"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QStringList fields{QStringLiteral("DAY"), QStringLiteral("HOUR"), QStringLiteral("MINUTE"), QStringLiteral("SECOND")};
    static const double ms[] = {86400000.0, 3600000.0, 60000.0, 1000.0};
    // Plain numbers are days; then each interval literal (whose own digits are left alone).
    QString plain;
    int at = 0;
    for (auto it = days.globalMatch(frame); it.hasNext();) {
        const auto m = it.next();
        plain += frame.mid(at, m.capturedStart() - at) + QString::number(qint64(std::llround(m.captured(1).toDouble() * ms[0])));
        at = int(m.capturedEnd());
    }
    plain += frame.mid(at);
    QString out;
    at = 0;
    for (auto it = interval.globalMatch(plain); it.hasNext();) {
        const auto m = it.next();
        const int from = int(fields.indexOf(m.captured(2).toUpper()));
        const int to = m.captured(3).isEmpty() ? from : int(fields.indexOf(m.captured(3).toUpper()));
        if (from < 0 || to < from)
            return std::nullopt;
        const QStringList parts = m.captured(1).trimmed().split(QRegularExpression(QStringLiteral("[\\s:]+")));
        if (parts.size() != to - from + 1)
            return std::nullopt;
        double total = 0;
        for (int i = 0; i < parts.size(); ++i) {
            bool ok = false;
            const double v = parts[i].toDouble(&ok);
            if (!ok || v < 0)
                return std::nullopt;
            total += v * ms[from + i];
        }
        out += plain.mid(at, m.capturedStart() - at) + QString::number(qint64(std::llround(total)));
        at = int(m.capturedEnd());
    }
    return out + plain.mid(at);
}
