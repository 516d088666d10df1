#include "ora/embedded/EmbeddedObjectCacheViews.h"

#include "ora/embedded/EmbeddedInstanceCounters.h"
#include "ora/embedded/EmbeddedLibraryCounts.h"
#include "ora/embedded/EmbeddedNames.h"
#include "ora/embedded/EmbeddedSql.h"
#include "ora/embedded/EmbeddedStatistics.h"
#include "ora/embedded/EmbeddedTempTable.h"

#include <QRegularExpression>

namespace {
const char* const kColumns =
    "OWNER VARCHAR2(64), NAME VARCHAR2(1000), DB_LINK VARCHAR2(64), NAMESPACE VARCHAR2(28), TYPE VARCHAR2(28),"
    " SHARABLE_MEM NUMBER, LOADS NUMBER, EXECUTIONS NUMBER, LOCKS NUMBER, PINS NUMBER, KEPT VARCHAR2(3),"
    " CHILD_LATCH NUMBER, INVALIDATIONS NUMBER, HASH_VALUE NUMBER";

qint64 At(const QVector<qint64>& v, int i) { return i < v.size() ? v[i] : 0; }
} // namespace

QStringList EmbeddedObjectCacheViews::Statements()
{
    return {QStringLiteral("CREATE TEMP TABLE \"GV$DB_OBJECT_CACHE\" (INST_ID NUMBER, %1)").arg(QLatin1String(kColumns)),
            QStringLiteral("CREATE TEMP TABLE \"V$DB_OBJECT_CACHE\" (%1)").arg(QLatin1String(kColumns))};
}

bool EmbeddedObjectCacheViews::Reads(const QString& upperSql)
{
    static const QRegularExpression re(QStringLiteral("\\bG?V_?\\$DB_OBJECT_CACHE\\b"));
    return re.match(upperSql).hasMatch();
}

void EmbeddedObjectCacheViews::Refresh(sqlite3* db)
{
    QVector<QVector<QVariant>> rows;
    const QMap<QString, QVector<qint64>> units = EmbeddedInstanceCounters::Get().Totals(QStringLiteral("objcache"));
    for (auto it = units.begin(); it != units.end(); ++it) {
        const QStringList key = it.key().split(QChar(0x1f));
        if (key.size() != 3)
            continue;
        const auto source = EmbeddedSql::Rows(db,
                                              QStringLiteral("SELECT tvk_text(?2), sum(length(CAST(text AS BLOB))) FROM tvkcat.source"
                                                             " WHERE owner = ?1 AND name = ?2 AND type = ?3"),
                                              key);
        // Dropped since: no longer cached.
        if (source.isEmpty() || source[0].value(1).isNull())
            continue;
        const QString& type = key[2];
        rows.append({key[0], source[0].value(0), QVariant(),
                     EmbeddedLibraryCounts::Of(type) == EmbeddedLibraryCounts::Body ? QStringLiteral("BODY")
                                                                                     : QStringLiteral("TABLE/PROCEDURE"),
                     type, source[0].value(1).toLongLong(), At(*it, EmbeddedLibraryCounts::UnitLoads),
                     At(*it, EmbeddedLibraryCounts::UnitExecutions), 0, 0, QStringLiteral("NO"), QVariant(), 0,
                     qint64(EmbeddedStatistics::HashOf(key[0] + u'.' + key[1]))});
    }
    for (const EmbeddedStatistics::Statement& s : EmbeddedStatistics::Get().SharedSqlArea()) {
        const QString text = EmbeddedNames::Decoded(s.text);
        rows.append({s.schema.isEmpty() ? QVariant() : QVariant(s.schema), text.left(1000), QVariant(), QStringLiteral("SQL AREA"),
                     QStringLiteral("CURSOR"), qint64(text.toUtf8().size()), 1, s.executions, 0, 0, QStringLiteral("NO"),
                     QVariant(), 0, qint64(s.hash)});
    }
    EmbeddedTempTable::Fill(db, QStringLiteral("V$DB_OBJECT_CACHE"), rows);
    for (QVector<QVariant>& r : rows)
        r.prepend(1);
    EmbeddedTempTable::Fill(db, QStringLiteral("GV$DB_OBJECT_CACHE"), rows);
}
