#include "dba/sessions/SessionHistorySeries.h"

#include "common/TextUtil.h"
#include "common/modEventClass.h"

#include <algorithm>

namespace {

const char* kCpu = "CPU used by this session";

void SortLeaves(QVector<SessionHistorySeries::Row>& leaves)
{
    std::stable_sort(leaves.begin(), leaves.end(),
                     [](const SessionHistorySeries::Row& a, const SessionHistorySeries::Row& b) {
                         return a.label.compare(b.label, Qt::CaseInsensitive) < 0;
                     });
}

} // namespace

QString SessionHistorySeries::Keyword(Kind kind)
{
    switch (kind) {
    case Group: return QStringLiteral("GROUP");
    case Event: return QStringLiteral("EVENT");
    case Stat: return QStringLiteral("STAT");
    default: return QString();
    }
}

QVector<SessionHistorySeries::Row> SessionHistorySeries::Build(const clsMyTable& stats, const clsMyTable& events)
{
    QVector<Row> classes, eventRows, statRows;
    for (int j = 0; j <= gMaxWaitClass && j < kWaitClassSlots; ++j) {
        if (gWaitClassEnabled[j] != QLatin1String("1"))
            continue;
        Row r{Group, gWaitClassNames[j], QString(), false};
        if (r.label == QLatin1String("Using CPU")) {
            r.index = QString::number(stats.ColumnIndexByKey(QString::fromLatin1(kCpu)));
        } else {
            QStringList columns;
            for (qint32 c = 1; c <= events.Columns(); ++c) {
                const int at = FindSortedText(gEventNames, gEventCount, events.ColumnKey(c));
                if (at >= 0 && gEventClassIdx.value(at).toInt() == j && !gEventClassIdx.value(at).isEmpty())
                    columns << QString::number(c);
            }
            r.index = columns.join(QLatin1Char('\t'));
        }
        classes << r;
    }
    // A number the server names no event or statistic for has no series.
    for (qint32 c = 1; c <= events.Columns(); ++c)
        if (!events.ColumnKey(c).isEmpty())
            eventRows << Row{Event, events.ColumnKey(c), QString::number(c), false};
    for (qint32 c = 1; c <= stats.Columns(); ++c)
        if (!stats.ColumnKey(c).isEmpty())
            statRows << Row{Stat, stats.ColumnKey(c), QString::number(c), false};
    SortLeaves(classes);
    SortLeaves(eventRows);
    SortLeaves(statRows);
    QVector<Row> out;
    out << Row{Heading, QStringLiteral("In-Oracle Time"), QString(), false} << classes;
    out << Row{Heading, QStringLiteral("Oracle System Statistics"), QString(), false} << statRows;
    out << Row{Heading, QStringLiteral("Oracle Wait Events"), QString(), false} << eventRows;
    return out;
}

void SessionHistorySeries::ApplyTicks(QVector<Row>& rows, const QString& text)
{
    if (text.isEmpty()) {
        for (Row& r : rows)
            if (r.kind == Group)
                r.ticked = true;
        return;
    }
    for (const QString& line : text.split(QStringLiteral("\r\n"))) {
        if (line.isEmpty() || !line.contains(QLatin1Char('\t')) || line.trimmed().isEmpty())
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        Kind kind = Heading;
        if (fields[0] == QLatin1String("GROUP"))
            kind = Group;
        else if (fields[0] == QLatin1String("EVENT"))
            kind = Event;
        else if (fields[0] == QLatin1String("STAT"))
            kind = Stat;
        else
            continue;
        const QString label = fields.value(1).trimmed();
        if (label.isEmpty())
            continue;
        for (Row& r : rows)
            if (r.kind == kind && r.label == label)
                r.ticked = true;
    }
}

QString SessionHistorySeries::TickText(const QVector<Row>& rows)
{
    QString out;
    for (const Row& r : rows)
        if (r.ticked && r.kind != Heading)
            out += Keyword(r.kind) + QLatin1Char('\t') + r.label + QStringLiteral("\r\n");
    return out;
}

double SessionHistorySeries::SeriesValue(const clsMyTable& stats, const clsMyTable& events, qint32 p, const Row& series,
                                         bool last)
{
    try {
        switch (series.kind) {
        case Event: return events.CellValue(p, series.index.toInt(), last);
        case Stat: return stats.CellValue(p, series.index.toInt(), last);
        case Group: {
            if (series.label == QLatin1String("Using CPU"))
                return stats.CellValue(p, series.index.toInt(), last);
            double sum = 0;
            for (const QString& part : series.index.split(QLatin1Char('\t'), Qt::SkipEmptyParts))
                sum += events.CellValue(p, part.toInt(), last);
            return sum;
        }
        default: return 0;
        }
    } catch (const std::exception&) {
        return 0;
    }
}
