#include "ora/embedded/EmbeddedSqlAreaViews.h"

#include "ora/embedded/EmbeddedConnection.h"
#include "ora/embedded/EmbeddedInstance.h"
#include "ora/embedded/EmbeddedNames.h"
#include "ora/embedded/EmbeddedSqlPlans.h"
#include "ora/embedded/EmbeddedStatistics.h"
#include "ora/embedded/EmbeddedTempTable.h"

#include <QRegularExpression>
#include <QSet>

namespace {

const char* const kAreaColumns =
    "SQL_TEXT VARCHAR2(1000), SQL_FULLTEXT CLOB, SQL_ID VARCHAR2(13), HASH_VALUE NUMBER, ADDRESS VARCHAR2(16),"
    " PLAN_HASH_VALUE NUMBER, COMMAND_TYPE NUMBER, OPTIMIZER_MODE VARCHAR2(10), EXECUTIONS NUMBER, PARSE_CALLS NUMBER,"
    " ROWS_PROCESSED NUMBER, BUFFER_GETS NUMBER, DISK_READS NUMBER, SORTS NUMBER, LOADS NUMBER, INVALIDATIONS NUMBER,"
    " FIRST_LOAD_TIME VARCHAR2(19), LAST_ACTIVE_TIME DATE, CPU_TIME NUMBER, ELAPSED_TIME NUMBER,"
    " APPLICATION_WAIT_TIME NUMBER, CONCURRENCY_WAIT_TIME NUMBER, CLUSTER_WAIT_TIME NUMBER, USER_IO_WAIT_TIME NUMBER,"
    " PLSQL_EXEC_TIME NUMBER, JAVA_EXEC_TIME NUMBER, VERSION_COUNT NUMBER, PARSING_SCHEMA_NAME VARCHAR2(128)";

const char* const kPlanColumns =
    "ADDRESS VARCHAR2(16), HASH_VALUE NUMBER, SQL_ID VARCHAR2(13), PLAN_HASH_VALUE NUMBER, CHILD_ADDRESS VARCHAR2(16),"
    " CHILD_NUMBER NUMBER, TIMESTAMP DATE, OPERATION VARCHAR2(30), OPTIONS VARCHAR2(30), OBJECT_NODE VARCHAR2(40),"
    " \"OBJECT#\" NUMBER, OBJECT_OWNER VARCHAR2(128), OBJECT_NAME VARCHAR2(128), OBJECT_ALIAS VARCHAR2(261),"
    " OBJECT_TYPE VARCHAR2(20), OPTIMIZER VARCHAR2(20), ID NUMBER, PARENT_ID NUMBER, DEPTH NUMBER, POSITION NUMBER,"
    " COST NUMBER, CARDINALITY NUMBER, BYTES NUMBER, PARTITION_START VARCHAR2(64), PARTITION_STOP VARCHAR2(64),"
    " CPU_COST NUMBER, IO_COST NUMBER, TIME NUMBER, ACCESS_PREDICATES VARCHAR2(4000), FILTER_PREDICATES VARCHAR2(4000)";

const char* const kStatColumns =
    "ADDRESS VARCHAR2(16), HASH_VALUE NUMBER, SQL_ID VARCHAR2(13), PLAN_HASH_VALUE NUMBER, CHILD_ADDRESS VARCHAR2(16),"
    " CHILD_NUMBER NUMBER, OPERATION_ID NUMBER, EXECUTIONS NUMBER, LAST_STARTS NUMBER, STARTS NUMBER,"
    " LAST_OUTPUT_ROWS NUMBER, OUTPUT_ROWS NUMBER, LAST_CR_BUFFER_GETS NUMBER, CR_BUFFER_GETS NUMBER,"
    " LAST_CU_BUFFER_GETS NUMBER, CU_BUFFER_GETS NUMBER, LAST_DISK_READS NUMBER, DISK_READS NUMBER,"
    " LAST_DISK_WRITES NUMBER, DISK_WRITES NUMBER, LAST_ELAPSED_TIME NUMBER, ELAPSED_TIME NUMBER";

QVariant TextOrNull(const QString& s)
{
    return s.isEmpty() ? QVariant() : QVariant(s);
}

QString LoadTime(const QDateTime& t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd/HH:mm:ss"));
}

// A DATE column's value as the instance keeps dates.
QString DateValue(const QDateTime& t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

QStringList EmbeddedSqlAreaViews::Statements()
{
    QStringList out;
    out << QStringLiteral("CREATE TEMP TABLE \"V$SQLAREA\" (%1)").arg(QLatin1String(kAreaColumns));
    out << QStringLiteral("CREATE TEMP TABLE \"V$SQL\" (%1, CHILD_NUMBER NUMBER, CHILD_ADDRESS VARCHAR2(16))")
               .arg(QLatin1String(kAreaColumns));
    for (const char* name : {"V$SQLTEXT", "V$SQLTEXT_WITH_NEWLINES"})
        out << QStringLiteral("CREATE TEMP TABLE \"%1\" (ADDRESS VARCHAR2(16), HASH_VALUE NUMBER, SQL_ID VARCHAR2(13),"
                              " COMMAND_TYPE NUMBER, PIECE NUMBER, SQL_TEXT VARCHAR2(64))")
                   .arg(QLatin1String(name));
    out << QStringLiteral("CREATE TEMP TABLE \"V$SQL_PLAN\" (%1)").arg(QLatin1String(kPlanColumns));
    out << QStringLiteral("CREATE TEMP TABLE \"V$SQL_PLAN_STATISTICS\" (%1)").arg(QLatin1String(kStatColumns));
    out << QStringLiteral(
        "CREATE TEMP VIEW \"V$SQL_PLAN_STATISTICS_ALL\" AS SELECT p.*, s.EXECUTIONS, s.LAST_STARTS, s.STARTS,"
        " s.LAST_OUTPUT_ROWS, s.OUTPUT_ROWS, s.LAST_CR_BUFFER_GETS, s.CR_BUFFER_GETS, s.LAST_CU_BUFFER_GETS,"
        " s.CU_BUFFER_GETS, s.LAST_DISK_READS, s.DISK_READS, s.LAST_DISK_WRITES, s.DISK_WRITES, s.LAST_ELAPSED_TIME,"
        " s.ELAPSED_TIME FROM \"V$SQL_PLAN\" p LEFT JOIN \"V$SQL_PLAN_STATISTICS\" s ON s.ADDRESS = p.ADDRESS"
        " AND s.CHILD_NUMBER = p.CHILD_NUMBER AND s.OPERATION_ID = p.ID");
    return out;
}

bool EmbeddedSqlAreaViews::Reads(const QString& upperSql)
{
    static const QRegularExpression re(QStringLiteral("V_?\\$(SQLAREA|SQL|SQLTEXT|SQLTEXT_WITH_NEWLINES|SQL_PLAN|"
                                                      "SQL_PLAN_STATISTICS|SQL_PLAN_STATISTICS_ALL)\\b"));
    return re.match(upperSql).hasMatch();
}

void EmbeddedSqlAreaViews::Refresh(EmbeddedConnection& conn, const QString& upperSql)
{
    sqlite3* db = conn.Db();
    const auto reads = [&](const char* view) {
        return QRegularExpression(QStringLiteral("V_?\\$%1\\b").arg(QLatin1String(view))).match(upperSql).hasMatch();
    };
    const bool area = reads("SQLAREA"), sql = reads("SQL"), text = reads("SQLTEXT"),
               newlines = reads("SQLTEXT_WITH_NEWLINES"), plan = reads("SQL_PLAN") || reads("SQL_PLAN_STATISTICS_ALL"),
               stats = reads("SQL_PLAN_STATISTICS") || reads("SQL_PLAN_STATISTICS_ALL");
    QVector<QVector<QVariant>> areaRows, sqlRows, textRows, newlineRows, planRows, statRows;
    QVector<EmbeddedStatistics::Statement> statements = EmbeddedStatistics::Get().SharedSqlArea();
    // A statement another session runs now is in the area from its parse on, before its call
    // ends and its figures count (a blocked update, say).
    {
        QSet<quint32> known;
        for (const EmbeddedStatistics::Statement& st : statements)
            known.insert(st.hash);
        for (const EmbeddedInstance::SessionInfo& info : EmbeddedInstance::Get().AllSessions()) {
            if (info.sid == conn.Sid() || info.sqlText.isEmpty() || !info.active)
                continue;
            EmbeddedStatistics::Statement st;
            st.text = info.sqlText;
            st.hash = EmbeddedStatistics::HashOf(info.sqlText);
            if (known.contains(st.hash))
                continue;
            st.sqlId = EmbeddedStatistics::SqlIdOf(info.sqlText);
            st.firstLoad = QDateTime::fromMSecsSinceEpoch(info.sinceMs);
            st.parseCalls = 1;
            st.schema = info.user;
            known.insert(st.hash);
            statements << st;
        }
    }
    // A plan is made when something asks for it: the plan views, or the plan's hash.
    if (plan || stats || upperSql.contains(QLatin1String("PLAN_HASH_VALUE")))
        EmbeddedSqlPlans::MakeMissing(conn, statements);
    for (EmbeddedStatistics::Statement& s : statements) {
        s.text = EmbeddedNames::Decoded(s.text); // quoted names as the session wrote them
        const QString address = QStringLiteral("%1").arg(s.hash, 16, 16, QLatin1Char('0')).toUpper();
        const int command = EmbeddedStatistics::CommandOf(s.text);
        const quint32 planHash = EmbeddedSqlPlans::HashOf(s.plan);
        const QVariant lastActive = s.lastActive ? QVariant(DateValue(QDateTime::fromMSecsSinceEpoch(s.lastActive))) : QVariant();
        // Times in microseconds; the demo runs no PL/SQL inside SQL, no Java, no cluster,
        // and its latches are not timed per statement.
        const QVector<QVariant> row = {s.text.left(1000), s.text, s.sqlId, qint64(s.hash), address, qint64(planHash),
                                       command, QStringLiteral("ALL_ROWS"), s.executions, s.parseCalls, s.rows,
                                       s.bufferGets, s.diskReads, s.sorts, 1, 0, LoadTime(s.firstLoad), lastActive,
                                       s.cpuMicros, s.elapsedMicros, s.lockWaitMicros, 0, 0, s.readMicros, 0, 0, 1,
                                       TextOrNull(s.schema)};
        if (area)
            areaRows << row;
        if (sql)
            sqlRows << (QVector<QVariant>(row) << 0 << address);
        for (int i = 0, piece = 0; (text || newlines) && i < s.text.size(); i += 64, ++piece) {
            QString part = s.text.mid(i, 64);
            if (newlines)
                newlineRows.append({address, qint64(s.hash), s.sqlId, command, piece, part});
            if (text) {
                for (QChar& c : part)
                    if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t'))
                        c = QLatin1Char(' ');
                textRows.append({address, qint64(s.hash), s.sqlId, command, piece, part});
            }
        }
        if (!(plan || stats) || s.plan.isEmpty())
            continue;
        const QVector<EmbeddedExplain::Line> lines = EmbeddedSqlPlans::Decode(s.plan);
        for (const EmbeddedExplain::Line& l : lines) {
            if (plan)
                planRows.append({address, qint64(s.hash), s.sqlId, qint64(planHash), address, 0, DateValue(s.firstLoad),
                                 l.operation, TextOrNull(l.options), QVariant(), QVariant(), TextOrNull(l.objectOwner),
                                 TextOrNull(EmbeddedNames::Decoded(l.objectName)),
                                 l.alias.isEmpty() ? QVariant() : QVariant(EmbeddedNames::Decoded(l.alias) + QStringLiteral("@SEL$1")),
                                 TextOrNull(l.objectType), TextOrNull(l.optimizer), l.id,
                                 l.parentId < 0 ? QVariant() : QVariant(l.parentId), l.depth, l.position, l.cost,
                                 l.cardinality, l.bytes > 0 ? QVariant(l.bytes) : QVariant(), QVariant(), QVariant(),
                                 l.cpuCost, l.ioCost, l.time, TextOrNull(EmbeddedNames::Decoded(l.access)),
                                 TextOrNull(EmbeddedNames::Decoded(l.filter))});
            if (!stats)
                continue;
            // What the demo measures is the whole statement: the root line's.
            const bool root = l.id == 0;
            const auto figure = [root](qint64 v) { return root ? QVariant(v) : QVariant(); };
            const qint64 lastStarts = s.executions > 0 ? 1 : 0;
            statRows.append({address, qint64(s.hash), s.sqlId, qint64(planHash), address, 0, l.id, figure(s.executions),
                             figure(lastStarts), figure(s.executions), figure(s.lastRows), figure(s.rows),
                             figure(s.lastBufferGets), figure(s.bufferGets), QVariant(), QVariant(),
                             figure(s.lastDiskReads), figure(s.diskReads), QVariant(), QVariant(),
                             figure(s.lastElapsedMicros), figure(s.elapsedMicros)});
        }
    }
    if (area)
        EmbeddedTempTable::Fill(db, QStringLiteral("V$SQLAREA"), areaRows);
    if (sql)
        EmbeddedTempTable::Fill(db, QStringLiteral("V$SQL"), sqlRows);
    if (text)
        EmbeddedTempTable::Fill(db, QStringLiteral("V$SQLTEXT"), textRows);
    if (newlines)
        EmbeddedTempTable::Fill(db, QStringLiteral("V$SQLTEXT_WITH_NEWLINES"), newlineRows);
    if (plan)
        EmbeddedTempTable::Fill(db, QStringLiteral("V$SQL_PLAN"), planRows);
    if (stats)
        EmbeddedTempTable::Fill(db, QStringLiteral("V$SQL_PLAN_STATISTICS"), statRows);
}
