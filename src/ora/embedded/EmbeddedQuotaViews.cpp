#include "ora/embedded/EmbeddedQuotaViews.h"

#include "ora/core/SqlQuote.h"
#include "ora/embedded/EmbeddedSegments.h"
#include "ora/embedded/EmbeddedSql.h"
#include "ora/embedded/EmbeddedStorageViews.h"
#include "ora/embedded/EmbeddedTempTable.h"

#include <QHash>
#include <QRegularExpression>

namespace {
// The quota rows of ts_quotas as q with their measured use as u, the view's columns.
QString QuotaRows()
{
    QStringList sizes;
    for (const QString& t : EmbeddedSegments::Tablespaces())
        if (const qint64 b = EmbeddedSegments::BlockSize(t))
            sizes << QStringLiteral("WHEN %1 THEN %2").arg(SqlQuote::Literal(t)).arg(b);
    const QString block = QStringLiteral("(CASE q.tablespace %1 END)").arg(sizes.join(u' '));
    const QString maxBlocks = QStringLiteral("CASE WHEN q.max_bytes = -1 THEN -1 ELSE (q.max_bytes + %1 - 1) / %1 END").arg(block);
    return QStringLiteral("SELECT q.tablespace AS TABLESPACE_NAME, tvk_text(q.grantee) AS USERNAME, coalesce(u.bytes, 0) AS BYTES,"
                          " CASE WHEN q.max_bytes = -1 THEN -1 ELSE (%1) * %2 END AS MAX_BYTES, coalesce(u.blocks, 0) AS BLOCKS,"
                          " %1 AS MAX_BLOCKS, 'NO' AS DROPPED FROM tvkcat.ts_quotas q"
                          " LEFT JOIN temp.tvk_ts_usage u ON u.owner = q.grantee AND u.tablespace = q.tablespace")
        .arg(maxBlocks, block);
}
} // namespace

QStringList EmbeddedQuotaViews::Statements(const QString& user, bool dba)
{
    const QString me = SqlQuote::Literal(user);
    QStringList out;
    out << QStringLiteral("CREATE TEMP TABLE tvk_ts_usage (owner TEXT, tablespace TEXT, bytes INTEGER, blocks INTEGER)");
    // The server counts a user's space in every tablespace it has segments in, with a quota or
    // without (MAX_BYTES 0 then); only the DBA view leaves those out.
    out << QStringLiteral("CREATE TEMP VIEW \"USER_TS_QUOTAS\" AS SELECT TABLESPACE_NAME, BYTES, MAX_BYTES, BLOCKS, MAX_BLOCKS, DROPPED"
                          " FROM (%1 WHERE q.grantee = %2) UNION ALL SELECT u.tablespace, u.bytes, 0, u.blocks, 0, 'NO'"
                          " FROM temp.tvk_ts_usage u WHERE u.owner = %2 AND u.blocks > 0 AND NOT EXISTS"
                          " (SELECT 1 FROM tvkcat.ts_quotas q WHERE q.grantee = u.owner AND q.tablespace = u.tablespace)")
               .arg(QuotaRows(), me);
    if (dba)
        out << QStringLiteral("CREATE TEMP VIEW \"DBA_TS_QUOTAS\" AS ") + QuotaRows();
    return out;
}

bool EmbeddedQuotaViews::Reads(const QString& upperSql)
{
    static const QRegularExpression re(QStringLiteral("\\b(DBA|USER)_TS_QUOTAS\\b"));
    return re.match(upperSql).hasMatch();
}

void EmbeddedQuotaViews::Refresh(sqlite3* db, const QString& user, bool dba)
{
    QStringList owners{user};
    if (dba)
        for (const QStringList& r : EmbeddedSql::Rows(db, QStringLiteral("SELECT DISTINCT grantee FROM tvkcat.ts_quotas")))
            owners << r.value(0);
    QHash<QString, QPair<qint64, qint64>> used; // owner and tablespace: bytes, blocks
    QVector<QPair<QString, QString>> order;
    for (const EmbeddedStorageViews::File& f : EmbeddedStorageViews::Files(db, user)) {
        if (!owners.contains(f.owner))
            continue;
        for (const QVector<QVariant>& seg : EmbeddedStorageViews::Segments(db, f)) {
            const QString key = seg[0].toString() + u'\n' + seg[4].toString();
            if (!used.contains(key))
                order.append({seg[0].toString(), seg[4].toString()});
            used[key].first += seg[7].toLongLong();
            used[key].second += seg[8].toLongLong();
        }
    }
    QVector<QVector<QVariant>> rows;
    for (const auto& [owner, tablespace] : order) {
        const QPair<qint64, qint64> u = used.value(owner + u'\n' + tablespace);
        rows.append({owner, tablespace, u.first, u.second});
    }
    EmbeddedTempTable::Fill(db, QStringLiteral("tvk_ts_usage"), rows);
}
