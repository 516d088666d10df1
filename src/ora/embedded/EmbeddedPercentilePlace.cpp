#include "ora/embedded/EmbeddedPercentilePlace.h"

#include <algorithm>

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
