#include "ora/embedded/EmbeddedSessionHistoryView.h"

#include "ora/embedded/EmbeddedSessionSampler.h"
#include "ora/embedded/EmbeddedSessionViews.h"
#include "ora/embedded/EmbeddedStateFile.h"
#include "ora/embedded/EmbeddedTempTable.h"

#include <QDateTime>
#include <QMap>
#include <QVariant>

#include <sqlite3.h>

namespace {

struct Sample {
    qint64 id = 0, ms = 0;
    int sid = 0, serial = 0;
    QString user, sqlId, event, state, program, module, action, table;
    qint64 waitTime = 0, timeWaited = 0, file = 0;
};

QString TextAt(sqlite3_stmt* st, int col)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    return p ? QString::fromUtf8(p) : QString();
}

QVariant TextOrNull(const QString& s)
{
    return s.isEmpty() ? QVariant() : QVariant(s);
}

} // namespace

QString EmbeddedSessionHistoryView::Statement()
{
    return QStringLiteral("CREATE TEMP TABLE \"V$ACTIVE_SESSION_HISTORY\" (SAMPLE_ID NUMBER, SAMPLE_TIME TIMESTAMP(3),"
                          " SESSION_ID NUMBER, \"SESSION_SERIAL#\" NUMBER, SESSION_TYPE VARCHAR2(10), USER_ID NUMBER,"
                          " SQL_ID VARCHAR2(13), EVENT VARCHAR2(64), \"EVENT#\" NUMBER, WAIT_CLASS VARCHAR2(64),"
                          " WAIT_TIME NUMBER, TIME_WAITED NUMBER, SESSION_STATE VARCHAR2(7), \"CURRENT_OBJ#\" NUMBER,"
                          " \"CURRENT_FILE#\" NUMBER, PROGRAM VARCHAR2(48), MODULE VARCHAR2(64), ACTION VARCHAR2(64))");
}

bool EmbeddedSessionHistoryView::Reads(const QString& upper)
{
    return upper.contains(QLatin1String("ACTIVE_SESSION_HISTORY"));
}

void EmbeddedSessionHistoryView::Refresh(sqlite3* db)
{
    QVector<Sample> samples;
    const qint64 oldest = EmbeddedSessionSampler::NowMs() - EmbeddedSessionSampler::kKeepMs;
    EmbeddedStateFile::Get().Read([&](sqlite3* state) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(state, "SELECT sample_id, sample_ms, sid, serial, username, sql_id, event, state, program,"
                                      " module, action, wait_time, time_waited, current_table, current_file"
                                      " FROM ash_samples WHERE sample_ms >= ?1 ORDER BY sample_id, sid",
                               -1, &st, nullptr) != SQLITE_OK)
            return;
        sqlite3_bind_int64(st, 1, oldest);
        while (sqlite3_step(st) == SQLITE_ROW) {
            Sample s;
            s.id = sqlite3_column_int64(st, 0);
            s.ms = sqlite3_column_int64(st, 1);
            s.sid = sqlite3_column_int(st, 2);
            s.serial = sqlite3_column_int(st, 3);
            s.user = TextAt(st, 4);
            s.sqlId = TextAt(st, 5);
            s.event = TextAt(st, 6);
            s.state = TextAt(st, 7);
            s.program = TextAt(st, 8);
            s.module = TextAt(st, 9);
            s.action = TextAt(st, 10);
            s.waitTime = sqlite3_column_int64(st, 11);
            s.timeWaited = sqlite3_column_int64(st, 12);
            s.table = TextAt(st, 13);
            s.file = sqlite3_column_int64(st, 14);
            samples << s;
        }
        sqlite3_finalize(st);
    });
    const QMap<QString, int> userIds = EmbeddedSessionViews::UserIds(db);
    QStringList tables;
    for (const Sample& s : samples)
        if (!s.table.isEmpty() && !tables.contains(s.table))
            tables << s.table;
    const QMap<QString, QVariant> objectIds = EmbeddedSessionViews::TableObjectIds(db, tables);
    // The events' numbers and classes as V$EVENT_NAME has them.
    QMap<QString, QPair<QVariant, QVariant>> events;
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT NAME, \"EVENT#\", WAIT_CLASS FROM temp.\"V$EVENT_NAME\"", -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW)
                events.insert(TextAt(st, 0), {sqlite3_column_int64(st, 1), TextAt(st, 2)});
        sqlite3_finalize(st);
    }
    QVector<QVector<QVariant>> rows;
    rows.reserve(samples.size());
    for (const Sample& s : samples) {
        const auto event = events.value(s.event);
        const QVariant table = s.table.isEmpty() ? QVariant() : objectIds.value(s.table);
        const QString time = QDateTime::fromMSecsSinceEpoch(s.ms).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
                             + QStringLiteral("000000");
        rows.append({s.id, time, s.sid, s.serial, QStringLiteral("FOREGROUND"),
                     userIds.contains(s.user) ? QVariant(userIds.value(s.user)) : QVariant(), TextOrNull(s.sqlId),
                     TextOrNull(s.event), s.event.isEmpty() ? QVariant() : event.first,
                     s.event.isEmpty() ? QVariant() : event.second, s.waitTime, s.timeWaited, s.state,
                     table.isValid() ? table : QVariant(-1), s.file, TextOrNull(s.program), TextOrNull(s.module),
                     TextOrNull(s.action)});
    }
    EmbeddedTempTable::Fill(db, QStringLiteral("V$ACTIVE_SESSION_HISTORY"), rows);
}
