#include "plsql/ProfilerFigures.h"

#include <QLocale>

#include <cmath>

const QStringList& ProfilerFigures::Headers()
{
    static const QStringList h = {QStringLiteral("Line"),    QStringLiteral("Count"),  QStringLiteral("Tot(ms)"),
                                  QStringLiteral("Avg(ms)"), QStringLiteral("Tot(%)"), QStringLiteral("Text")};
    return h;
}

const QVector<int>& ProfilerFigures::Widths()
{
    static const QVector<int> w = {500, 700, 1000, 1000, 1500, 10000};
    return w;
}

QString ProfilerFigures::Format(double value, int decimals)
{
    QLocale c(QLocale::C);
    c.setNumberOptions(QLocale::DefaultNumberOptions);
    return c.toString(value, 'f', decimals);
}

QString ProfilerFigures::OneLine(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    t.replace(QLatin1Char('\t'), QStringLiteral("    "));
    return t;
}

QColor ProfilerFigures::BarColor(double share)
{
    if (share < 0.1)
        return QColor(0, 255, 0);
    if (share < 0.3)
        return QColor(255, 255, 0);
    return QColor(255, 0, 0);
}

double ProfilerFigures::Number(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

QVector<ProfilerFigures::Row> ProfilerFigures::Rows(const QVector<Line>& lines, int barColumnWidth)
{
    double unitTime = 0;
    for (const Line& l : lines)
        unitTime += l.time;
    QVector<Row> out;
    out.reserve(lines.size());
    for (const Line& l : lines) {
        Row r;
        r.cells = QStringList{l.line, QString(), QString(), QString(), QString(), OneLine(l.text)};
        if (l.count > 0) {
            r.cells[1] = Format(l.count, 0);
            r.cells[2] = Format(l.time, 2);
            r.cells[3] = Format(l.time / l.count, 2);
            // A unit that took no measurable time has no shares to show.
            r.share = unitTime > 0 ? l.time / unitTime : 0;
            r.cells[4] = Format(100 * r.share, 1);
            r.barWidth = int(0.99 * barColumnWidth * r.share);
            if (r.barWidth > 0)
                r.barColor = BarColor(r.share);
        }
        out << r;
    }
    return out;
}

QString ProfilerFigures::CopyAllText(const QVector<QStringList>& rows)
{
    QString out;
    for (const QStringList& row : rows) {
        for (const QString& cell : row)
            out += cell + QLatin1Char('\t');
        out += QStringLiteral("\r\n");
    }
    return out;
}
