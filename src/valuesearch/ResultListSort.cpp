#include "valuesearch/ResultListSort.h"

#include <QLocale>

#include <algorithm>

namespace {
bool Number(const QString& text, double* value)
{
    bool ok = false;
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    *value = QLocale().toDouble(t, &ok);
    if (!ok)
        *value = t.toDouble(&ok);
    return ok;
}
} // namespace

int ResultListSort::Compare(const QString& a, const QString& b)
{
    double x = 0, y = 0;
    if (Number(a, &x) && Number(b, &y))
        return x < y ? -1 : x > y ? 1 : 0;
    return QString::compare(a, b, Qt::CaseSensitive);
}

void ResultListSort::Sort(std::vector<QStringList>& rows, int column, int direction)
{
    const bool descending = direction == Descending;
    std::stable_sort(rows.begin(), rows.end(), [column, descending](const QStringList& a, const QStringList& b) {
        const int c = Compare(a.value(column), b.value(column));
        return descending ? c > 0 : c < 0;
    });
}
