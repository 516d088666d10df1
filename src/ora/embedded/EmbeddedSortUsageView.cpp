#include "ora/embedded/EmbeddedSortUsageView.h"

#include "ora/embedded/EmbeddedInstance.h"
#include "ora/embedded/EmbeddedIoCounters.h"
#include "ora/embedded/EmbeddedSessionViews.h"
#include "ora/embedded/EmbeddedStatistics.h"
#include "ora/embedded/EmbeddedTempTable.h"

#include <QRegularExpression>

namespace {
constexpr qint64 kBlockSize = 8192;
} // namespace

QStringList EmbeddedSortUsageView::Statements()
{
    const QString columns = QStringLiteral(
        " (USERNAME VARCHAR2(128), \"USER\" VARCHAR2(128), SESSION_ADDR VARCHAR2(16), SESSION_NUM NUMBER,"
        " SQLADDR VARCHAR2(16), SQLHASH NUMBER, SQL_ID VARCHAR2(13), TABLESPACE VARCHAR2(31), CONTENTS VARCHAR2(9),"
        " SEGTYPE VARCHAR2(9), \"SEGFILE#\" NUMBER, \"SEGBLK#\" NUMBER, EXTENTS NUMBER, BLOCKS NUMBER, \"SEGRFNO#\" NUMBER)");
    return {QStringLiteral("CREATE TEMP TABLE \"V$SORT_USAGE\"") + columns,
            QStringLiteral("CREATE TEMP TABLE \"V$TEMPSEG_USAGE\"") + columns};
}

bool EmbeddedSortUsageView::Reads(const QString& upperSql)
{
    static const QRegularExpression re(QStringLiteral("\\bV_?\\$(SORT_USAGE|TEMPSEG_USAGE)\\b"));
    return re.match(upperSql).hasMatch();
}

void EmbeddedSortUsageView::Refresh(sqlite3* db)
{
    const QMap<int, EmbeddedInstance::SessionInfo> sessions = EmbeddedInstance::Get().AllSessions();
    QVector<QVector<QVariant>> rows;
    int segment = 0;
    for (const EmbeddedIoCounters::TempFile& t : EmbeddedIoCounters::OpenTempFiles()) {
        const auto s = sessions.constFind(t.sid);
        if (s == sessions.constEnd())
            continue;
        const quint32 hash = EmbeddedStatistics::HashOf(t.sql);
        ++segment;
        rows.append({s->user, s->user, EmbeddedSessionViews::SessionAddress(s->sid, s->serial), s->serial,
                     EmbeddedSessionViews::SqlAddress(t.sql), qint64(hash), EmbeddedStatistics::SqlIdOf(t.sql),
                     QStringLiteral("TEMP"), QStringLiteral("TEMPORARY"), QStringLiteral("SORT"), 1, segment, 1,
                     qMax<qint64>(1, (t.bytes + kBlockSize - 1) / kBlockSize), 1});
    }
    EmbeddedTempTable::Fill(db, QStringLiteral("V$SORT_USAGE"), rows);
    EmbeddedTempTable::Fill(db, QStringLiteral("V$TEMPSEG_USAGE"), rows);
}
