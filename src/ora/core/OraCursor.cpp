#include "ora/core/OraCursor.h"

#include "ora/core/OraRowCache.h"

bool OraCursor::FetchInto(int max, OraRowCache& cache)
{
    QVector<QVector<OraValue>> rows;
    bool more = false;
    try {
        more = Fetch(max, rows);
    } catch (...) {
        // The rows read before the failure are kept.
        for (const QVector<OraValue>& row : rows)
            cache.Append(row);
        throw;
    }
    for (const QVector<OraValue>& row : rows)
        cache.Append(row);
    return more;
}
