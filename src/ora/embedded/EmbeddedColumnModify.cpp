#include "ora/embedded/EmbeddedColumnModify.h"

#include "ora/core/OraError.h"

#include <QStringList>

namespace {
struct Parts {
    QString base;
    int first = -1, second = -1; // the numbers in parentheses: length, or precision and scale
};

Parts Read(const QString& declared)
{
    Parts p;
    const QString t = declared.simplified().toUpper();
    const int open = int(t.indexOf(u'('));
    p.base = (open < 0 ? t : t.left(open)).trimmed();
    if (open >= 0) {
        const QStringList n = t.mid(open + 1, t.indexOf(u')', open) - open - 1).split(u',');
        bool ok = false;
        const int a = n.value(0).simplified().section(u' ', 0, 0).toInt(&ok);
        if (ok)
            p.first = a;
        const int b = n.value(1).trimmed().toInt(&ok);
        if (ok && n.size() > 1)
            p.second = b;
    }
    return p;
}

QString Family(const QString& base)
{
    if (base == QLatin1String("VARCHAR2") || base == QLatin1String("VARCHAR") || base == QLatin1String("CHAR")
        || base == QLatin1String("CHARACTER"))
        return QStringLiteral("CHAR");
    if (base == QLatin1String("NVARCHAR2") || base == QLatin1String("NCHAR"))
        return QStringLiteral("NCHAR");
    if (base == QLatin1String("NUMBER") || base == QLatin1String("NUMERIC") || base == QLatin1String("DECIMAL")
        || base == QLatin1String("DEC"))
        return QStringLiteral("NUMBER");
    return base;
}

bool Fixed(const QString& base)
{
    return base == QLatin1String("CHAR") || base == QLatin1String("CHARACTER") || base == QLatin1String("NCHAR");
}
} // namespace

bool EmbeddedColumnModify::Check(const QString& declared, const QString& newType, const Values& values)
{
    const Parts from = Read(declared), to = Read(newType);
    const QString family = Family(from.base);
    const bool held = values.nonNull > 0;
    if (family != Family(to.base)) {
        if (held)
            throw OraError::Server(1439, QStringLiteral("column to be modified must be empty to change datatype"));
        return false;
    }
    if (family == QLatin1String("CHAR") || family == QLatin1String("NCHAR") || family == QLatin1String("RAW")) {
        if (held && to.first >= 0 && values.longest > to.first)
            throw OraError::Server(1441, QStringLiteral("cannot decrease column length because some value is too big"));
        return held && Fixed(to.base) && (!Fixed(from.base) || to.first > from.first);
    }
    if (family == QLatin1String("NUMBER") && held) {
        // NUMBER without precision holds any: a precision given now is smaller
        const bool smaller = (to.first >= 0 && (from.first < 0 || to.first < from.first))
                             || (to.first >= 0 && qMax(to.second, 0) < qMax(from.second, 0));
        if (smaller)
            throw OraError::Server(1440, QStringLiteral("column to be modified must be empty to decrease precision or scale"));
        return false;
    }
    if (held && from.base != to.base)
        throw OraError::Server(3001, QStringLiteral("unimplemented feature (MODIFY from %1 to %2 of a column with values in the demo instance)")
                                         .arg(from.base, to.base));
    return false;
}
