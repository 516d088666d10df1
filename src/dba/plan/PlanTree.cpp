/*
 * Turns plan lines, taken one at a time in plan order, into grid rows with tree levels, icons and
 * formatted figures. A new line looks back through the stored rows for its parent, takes its level
 * from that row and marks it as a node, so a parent must be added before its children. The
 * formatting and copy helpers hold no state and work without a tree.
 */
#include "dba/plan/PlanTree.h"

#include "dba/plan/PlanIcons.h"

#include "platform/LocaleInfo.h"

#include <QLocale>

#include <cmath>
#include <stdexcept>

namespace {
// Parsing goes through a double, so "3.0" gives 3; empty text throws, and the range is checked
// before the narrowing cast.
qint32 ToId(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || v < -2147483648.0 || v > 2147483647.0)
        throw std::runtime_error("Type mismatch");
    return qint32(std::lround(v));
}

QString Grouped(const QString& text, bool zeroShows)
{
    bool ok = false;
    QString t = text.trimmed();
    double v = t.toDouble(&ok);
    // The first try reads C-locale text only; "1,5" fails there and is read again in the default
    // locale, where a decimal comma gives 1.5, rounded to 2.
    if (!ok)
        v = QLocale().toDouble(t, &ok);
    if (!ok)
        return QString();
    // Halves away from zero, as the number format rounds.
    const qint64 n = qint64(std::llround(v));
    // Tested after rounding, so 0.4 also counts as zero.
    if (n == 0 && !zeroShows)
        return QString();
    return GroupingLocale().toString(n);
}
} // namespace

void PlanTree::Add(const PlanLine& line)
{
    if (m_rows.size() >= kMaxRows)
        throw std::runtime_error("Overflow");
    PlanRow row;
    row.cells = QStringList(QVector<QString>(10));
    QString icon = PlanIconKey(line.operation);
    const qint32 id = ToId(line.id);
    if (line.id == QLatin1String("0")) {
        row.cells[0] = line.operation + QStringLiteral(" (Optimizer:") + line.optimizer + QLatin1Char(')');
        row.itemData = id;
        row.leaf = false;
        row.state = 1;
        row.level = 1;
        icon = QStringLiteral("TREE");
    } else {
        QString main = line.operation;
        if (!line.object_name.isEmpty()) {
            const QString name = line.object_owner + QLatin1Char('.') + line.object_name;
            if (!line.partition_start.isEmpty())
                icon = line.operation == QLatin1String("INDEX") ? QStringLiteral("PARTIND") : QStringLiteral("PARTTAB");
            main = line.options.isEmpty() ? line.operation + QLatin1Char(' ') + name
                                          : line.operation + QStringLiteral(" (") + line.options + QStringLiteral(") ") + name;
        }
        int level = 1;
        if (!line.parent_id.isEmpty()) {
            bool ok = false;
            const double parent = line.parent_id.trimmed().toDouble(&ok);
            if (!ok)
                throw std::runtime_error("Type mismatch");
            // With ids 0, 1, 2 stored at levels 1, 2, 3, a line with parent 1 skips row 2, finds
            // level 2 and gets level 3.
            for (int r = m_rows.size() - 1; r >= 0; --r) {
                if (double(m_rows[r].itemData) == parent) {
                    level = m_rows[r].level + 1;
                    m_rows[r].leaf = false;
                    m_rows[r].state = 1;
                    break;
                }
            }
        }
        row.cells[0] = main;
        row.itemData = id;
        row.leaf = true;
        row.level = level;
        row.cells[2] = line.optimizer;
    }
    row.cells[1] = line.object_name;
    row.cells[8] = line.object_owner;
    row.cells[3] = FormatPlanFigure(line.cost);
    row.cells[4] = FormatPlanFigure(line.cardinality);
    row.cells[5] = FormatPlanFigure(line.bytes);
    row.icon = icon;
    if (!line.object_name.isEmpty()) {
        row.cells[6] = line.partition_start;
        row.cells[7] = line.partition_stop;
    }
    row.cells[9] = line.id;
    m_rows << row;
}

QString PlanTree::FormatPlanFigure(const QString& text)
{
    return Grouped(text, false);
}

QString PlanTree::FormatStatFigure(const QString& text)
{
    return Grouped(text, true);
}

QString PlanTree::CopyText(const QStringList& mains, const QVector<int>& levels)
{
    const QString crlf = QStringLiteral("\r\n");
    QString out = mains.value(0) + crlf;
    // Level 3 gives 3 * 5 - 5 = 10 blanks; a missing level counts as 1 and gives none. An empty
    // list still yields one line break.
    for (int i = 1; i < mains.size(); ++i) {
        const int indent = qBound(0, levels.value(i, 1) * 5 - 5, 248);
        out += QString(indent, QLatin1Char(' ')) + mains[i] + crlf;
    }
    return out;
}
