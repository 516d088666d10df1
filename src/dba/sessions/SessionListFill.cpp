#include "dba/sessions/SessionListFill.h"

#include "common/DisplayRoutines.h"

#include <cmath>

namespace {

const char* kActivityCaptions[] = {"SID", "SERIAL#", "USERNAME", "MACHINE", "PROGRAM", "MODULE", "ACTION", "STATUS", "DURATION"};

QString Figure(double v)
{
    // A whole figure, the usual one, reads the same as an integer, which is far cheaper to write.
    if (v == std::floor(v) && std::fabs(v) < 1e15 && !(v == 0 && std::signbit(v)))
        return QString::number(qint64(v));
    return QString::number(v, 'g', 15);
}

// A figure as read: plain digits, the usual form, without the general number reader.
double FigureOf(const QString& text)
{
    const qsizetype n = text.size();
    if (n == 0 || n > 15)
        return text.toDouble();
    qint64 v = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return text.toDouble();
        v = v * 10 + (c.unicode() - '0');
    }
    return double(v);
}

} // namespace

int SessionListFill::SortTypeOf(int oraType)
{
    // NUMBER and LONG sort as numbers.
    return oraType == 2 || oraType == 8 ? NumberSort : TextSort;
}

void SessionListFill::Reset()
{
    m_lastSql.clear();
    m_lastValues.clear();
}

SessionListFill::Grid SessionListFill::Fill(const QString& query, const QString& kind, const Rows& r, bool showTotals,
                                            bool summary, const QString& groupBy)
{
    Grid g;
    const bool sameQuery = query == m_lastSql;
    g.keepArrangement = sameQuery && !summary;
    // Figures of another kind or filter mean nothing to this one.
    if (!sameQuery)
        m_lastValues.clear();
    const bool activity = kind != QLatin1String("General");
    const auto shown = [&](const QString& caption, int col) {
        return !summary || col <= 2 || caption == groupBy;
    };
    if (!activity) {
        for (int c = 0; c < r.fields.size(); ++c) {
            g.captions << r.fields[c];
            g.sortTypes << SortTypeOf(r.types.value(c));
            g.visible << shown(r.fields[c], c + 1);
        }
    } else {
        for (int c = 0; c < 9; ++c) {
            g.captions << QString::fromLatin1(kActivityCaptions[c]);
            g.sortTypes << SortTypeOf(r.types.value(c));
            g.visible << shown(g.captions.last(), c + 1);
        }
        g.captions << kind.toUpper();
        g.sortTypes << NumberSort;
        g.visible << shown(g.captions.last(), 10);
        g.barColumn = 10;
    }
    const int lockCol = int(r.fields.indexOf(QStringLiteral("LOCKWAIT")));
    const int statusCol = int(r.fields.indexOf(QStringLiteral("STATUS")));
    g.cells.reserve(r.rows.size());
    g.icons.reserve(r.rows.size());
    for (const QStringList& row : r.rows) {
        QStringList cells;
        if (!activity) {
            cells = row;
        } else {
            cells.reserve(10);
            cells.append(row.mid(0, 8));
            double figure = FigureOf(row.value(9));
            if (!showTotals) {
                const QString key = row.value(0) + QLatin1Char('_') + row.value(1);
                const double previous = m_lastValues.value(key, 0);
                m_lastValues.insert(key, figure);
                figure = qMax(0.0, figure - previous);
            }
            g.valueMax = qMax(g.valueMax, figure);
            g.valueSum += figure;
            cells << DisplayRoutines::FormatCentiseconds(figure) << Figure(figure);
        }
        if (lockCol >= 0 && !row.value(lockCol).isEmpty()) {
            g.icons << QStringLiteral("LOCKING");
            ++g.locked;
        } else if (statusCol >= 0 && row.value(statusCol) == QLatin1String("ACTIVE")) {
            g.icons << QStringLiteral("RUNNING");
            ++g.active;
        } else {
            g.icons << QStringLiteral("IDLE");
            ++g.idle;
        }
        g.cells << cells;
    }
    if (summary && !groupBy.isEmpty())
        g.groupColumn = int(g.captions.indexOf(groupBy)) + 1;
    m_lastSql = query;
    return g;
}
