#include "sql/engine/ErrorPosition.h"

int ErrorPosition::FromLfText(const QString& original, int lfPosition)
{
    if (lfPosition < 0)
        return lfPosition;
    int o = 0;
    int l = 0;
    const int n = int(original.size());
    while (l < lfPosition && o < n) {
        if (original.at(o) == QLatin1Char('\r') && o + 1 < n && original.at(o + 1) == QLatin1Char('\n'))
            o += 2;
        else
            ++o;
        ++l;
    }
    return o + (lfPosition - l);
}

int ErrorPosition::LineMap::ToEditor(int position) const
{
    if (position < 0 || editorStarts.isEmpty())
        return -1;
    int acc = 0;
    for (int i = 0; i < editorStarts.size(); ++i) {
        const int len = lengths.value(i);
        if (position < acc + len + 2)
            return editorStarts.at(i) + qMin(position - acc, len);
        acc += len + 2;
    }
    return editorStarts.last() + lengths.last();
}
