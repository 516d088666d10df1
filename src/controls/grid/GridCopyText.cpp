#include "controls/grid/GridCopyText.h"

QString GridCopyText::Compose(int rows, int cols, const std::function<bool(int, int)>& selected,
                              const std::function<QString(int, int)>& value)
{
    QString result;
    QString line;
    for (int r = 1; r <= rows; ++r) {
        line.clear();
        bool any = false;
        bool first = true;
        for (int c = 1; c <= cols; ++c) {
            if (!selected(r, c))
                continue;
            const QString v = value(r, c);
            if (!first)
                line += QLatin1Char('\t');
            line += v;
            first = false;
            any = any || !v.isEmpty();
        }
        if (!any)
            continue;
        if (!result.isEmpty())
            result += QLatin1String("\r\n");
        result += line;
    }
    return result;
}
