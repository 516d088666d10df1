#pragma once
// Reading the cells of a report page as the page writer writes them.
#include <QRegularExpression>
#include <QString>

// The number in the cell after the first cell that holds text (a record's value, a
// statistic's value); -1 when there is none.
inline double NumberAfter(const QString& page, const QString& text)
{
    static const QRegularExpression cell(QStringLiteral("<td[^>]*>(?:<b>)?([^<]*)(?:</b>)?</td>"));
    bool next = false;
    for (auto it = cell.globalMatch(page); it.hasNext();) {
        const QString value = it.next().captured(1).trimmed();
        if (next) {
            bool ok = false;
            const double n = value.toDouble(&ok);
            return ok ? n : -1;
        }
        next = value == text;
    }
    return -1;
}
