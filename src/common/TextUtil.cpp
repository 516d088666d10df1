#include "common/TextUtil.h"

#include "common/TextTrim.h"

#include <QLocale>

#include <cmath>
#include <limits>

bool ParseNumber(const QString& text, double* value)
{
    const QString t = TrimSpaces(text);
    if (t.isEmpty())
        return false;
    bool ok = false;
    double v = QLocale().toDouble(t, &ok);
    if (!ok)
        v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

qint32 ParseLong(const QString& text, qint32 defaultValue)
{
    double v = 0;
    if (!ParseNumber(text, &v))
        return defaultValue;
    // nearbyint follows the default rounding mode, which rounds a half to the even neighbour.
    const double r = std::nearbyint(v);
    if (r < double(std::numeric_limits<qint32>::min()) || r > double(std::numeric_limits<qint32>::max()))
        return defaultValue;
    return qint32(r);
}

QString PadText(const QString& text, int width, const QString& alignment)
{
    if (text.size() > width)
        return text;
    const QString pad(width - text.size(), u' ');
    return alignment == QLatin1String("Left") ? text + pad : pad + text;
}

QString ProperCase(const QString& text)
{
    if (text.isEmpty())
        return text;
    return text.left(1).toUpper() + text.mid(1).toLower();
}

QString GetFileName(const QString& path)
{
    // Paths here are joined with "/"; texts from elsewhere still carry backslashes.
    const qsizetype p = qMax(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    return p < 0 ? path : path.mid(p + 1);
}

int FindSortedText(const QStringList& list, int count, const QString& text)
{
    if (text.isEmpty())
        return -1;
    int lo = 0;
    int hi = qMin<qsizetype>(count, list.size()) - 1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const int c = QStringView(list[mid]).compare(text, Qt::CaseSensitive);
        if (c == 0)
            return mid;
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return -1;
}
