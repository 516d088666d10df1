#include "ora/embedded/EmbeddedPercentilePlace.h"

#include "ora/core/OraError.h"
#include "ora/embedded/EmbeddedOracleOps.h"

#include <algorithm>

#include <sqlite3.h>

EmbeddedPercentilePlace::EmbeddedPercentilePlace(const EmbeddedNumber& p, int n)
{
    const EmbeddedNumber count{qint64(n)};
    const EmbeddedNumber at = p * count;
    qint64 k = qint64(at.Floor().ToDouble());
    if (at.Compare(EmbeddedNumber(k)) > 0)
        ++k;
    discrete = int(std::clamp<qint64>(k, 1, n));
    row = EmbeddedNumber(1) + p * (count - EmbeddedNumber(1));
    floor = row.Floor();
    below = int(floor.ToDouble());
    exact = row.Compare(floor) == 0;
}

EmbeddedNumber EmbeddedPercentilePlace::Fraction(sqlite3_value* v)
{
    const auto p = EmbeddedOracleOps::NumberOf(v);
    if (!p || p->Compare(EmbeddedNumber()) < 0 || p->Compare(EmbeddedNumber(1)) > 0)
        throw OraError::Server(30493, QStringLiteral("The percentile value should be a number between 0 and 1."));
    return *p;
}

EmbeddedPercentilePlace::Asked EmbeddedPercentilePlace::Arguments(sqlite3_value** a)
{
    Asked out;
    out.fraction = Fraction(a[1]);
    out.kind = reinterpret_cast<const char*>(sqlite3_value_text(a[0]))[0];
    out.descending = sqlite3_value_int(a[3]) != 0;
    return out;
}
