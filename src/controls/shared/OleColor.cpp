#include "controls/shared/OleColor.h"

QColor OleColor::ToQColor(qint64 colour)
{
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

qint64 OleColor::FromQColor(const QColor& colour)
{
    return colour.red() + 256LL * colour.green() + 65536LL * colour.blue();
}
