#include "ora/embedded/EmbeddedColumnModify.h"

#include "ora/core/OraError.h"
#include "ora/embedded/EmbeddedDateTime.h"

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

constexpr int kTimestamp = 187, kLocalZone = 232;

bool Lob(const QString& base)
{
    return base == QLatin1String("CLOB") || base == QLatin1String("NCLOB") || base == QLatin1String("BLOB")
           || base == QLatin1String("BFILE") || base == QLatin1String("XMLTYPE");
}
} // namespace

EmbeddedColumnModify::Change EmbeddedColumnModify::Check(const QString& stored, const QString& newType, const Values& values)
{
    // the engine keeps a type of several words quoted
    const QString declared = stored.size() > 1 && stored.startsWith(u'"') && stored.endsWith(u'"') ? stored.mid(1, stored.size() - 2) : stored;
    const Parts from = Read(declared), to = Read(newType);
    const QString family = Family(from.base);
    const bool held = values.nonNull > 0;
    // a LOB (or an object type) is no column's new type, nor a LOB column anything else, empty
    // or not; only LONG and LONG RAW become their LOBs
    if (Lob(to.base) && to.base != from.base) {
        const bool fromLong = (from.base == QLatin1String("LONG") && (to.base == QLatin1String("CLOB") || to.base == QLatin1String("NCLOB")))
                              || (from.base == QLatin1String("LONG RAW") && to.base == QLatin1String("BLOB"));
        if (!fromLong)
            throw OraError::Server(22858, QStringLiteral("invalid alteration of datatype"));
        return Change::None;
    }
    if (Lob(from.base) && to.base != from.base)
        throw OraError::Server(22859, QStringLiteral("invalid modification of columns"));
    const std::optional<EmbeddedDateTime::Type> fromTime = EmbeddedDateTime::TypeOf(declared), toTime = EmbeddedDateTime::TypeOf(newType);
    const bool fromDate = from.base == QLatin1String("DATE"), toDate = to.base == QLatin1String("DATE");
    if (held && fromDate && toTime && (toTime->code == kTimestamp || toTime->code == kLocalZone))
        return Change::DateToTimestamp;
    if (held && toDate && fromTime && fromTime->code == kLocalZone)
        return Change::TimestampToDate;
    if (held && fromTime && toTime && fromTime->code == toTime->code) {
        // a kept value never loses digits
        if (toTime->fraction < fromTime->fraction || toTime->leading < fromTime->leading)
            throw OraError::Server(30082, QStringLiteral("datetime/interval column to be modified must be empty to decrease fractional "
                                                         "second or leading field precision"));
        return Change::None;
    }
    if (fromTime && toTime && fromTime->code == toTime->code)
        return Change::None;
    if (family != Family(to.base)) {
        if (held)
            throw OraError::Server(1439, QStringLiteral("column to be modified must be empty to change datatype"));
        return Change::None;
    }
    if (family == QLatin1String("CHAR") || family == QLatin1String("NCHAR") || family == QLatin1String("RAW")) {
        if (held && to.first >= 0 && values.longest > to.first)
            throw OraError::Server(1441, QStringLiteral("cannot decrease column length because some value is too big"));
        return held && Fixed(to.base) && (!Fixed(from.base) || to.first > from.first) ? Change::Refit : Change::None;
    }
    if (family == QLatin1String("NUMBER") && held) {
        // NUMBER without precision holds any: a precision given now is smaller
        const bool smaller = (to.first >= 0 && (from.first < 0 || to.first < from.first))
                             || (to.first >= 0 && qMax(to.second, 0) < qMax(from.second, 0));
        if (smaller)
            throw OraError::Server(1440, QStringLiteral("column to be modified must be empty to decrease precision or scale"));
        return Change::None;
    }
    if (held && from.base != to.base)
        throw OraError::Server(1439, QStringLiteral("column to be modified must be empty to change datatype"));
    return Change::None;
}
