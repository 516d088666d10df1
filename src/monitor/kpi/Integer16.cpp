#include "monitor/kpi/Integer16.h"

#include <cmath>

bool ToInteger16(const QString& text, int& out)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok)
        return false;
    const double r = std::nearbyint(v);
    if (r < -32768 || r > 32767)
        return false;
    out = int(r);
    return true;
}
