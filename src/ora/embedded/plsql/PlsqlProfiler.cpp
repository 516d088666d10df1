#include "ora/embedded/plsql/PlsqlProfiler.h"

#include "ora/core/OraBind.h"
#include "ora/core/OraCursor.h"
#include "ora/core/OraError.h"
#include "ora/embedded/EmbeddedNames.h"
#include "ora/embedded/plsql/PlsqlDebugValues.h"
#include "ora/embedded/plsql/PlsqlHost.h"
#include "ora/embedded/plsql/PlsqlRuntime.h"
#include "ora/embedded/plsql/PlsqlUnit.h"

#include <chrono>

namespace {
// The tables and sequence of the server's profiler script, in the user's schema.
const char* const kTables[] = {
    "CREATE TABLE PLSQL_PROFILER_RUNS (RUNID NUMBER PRIMARY KEY, RELATED_RUN NUMBER, RUN_OWNER VARCHAR2(128),"
    " RUN_DATE DATE, RUN_COMMENT VARCHAR2(2047), RUN_TOTAL_TIME NUMBER, RUN_SYSTEM_INFO VARCHAR2(2047),"
    " RUN_COMMENT1 VARCHAR2(2047), SPARE1 VARCHAR2(256))",
    "CREATE TABLE PLSQL_PROFILER_UNITS (RUNID NUMBER REFERENCES PLSQL_PROFILER_RUNS, UNIT_NUMBER NUMBER,"
    " UNIT_TYPE VARCHAR2(128), UNIT_OWNER VARCHAR2(128), UNIT_NAME VARCHAR2(128), UNIT_TIMESTAMP DATE,"
    " TOTAL_TIME NUMBER DEFAULT 0 NOT NULL, SPARE1 NUMBER, SPARE2 NUMBER, PRIMARY KEY (RUNID, UNIT_NUMBER))",
    "CREATE TABLE PLSQL_PROFILER_DATA (RUNID NUMBER, UNIT_NUMBER NUMBER, LINE# NUMBER NOT NULL, TOTAL_OCCUR NUMBER,"
    " TOTAL_TIME NUMBER, MIN_TIME NUMBER, MAX_TIME NUMBER, SPARE1 NUMBER, SPARE2 NUMBER, SPARE3 NUMBER, SPARE4 NUMBER,"
    " PRIMARY KEY (RUNID, UNIT_NUMBER, LINE#), FOREIGN KEY (RUNID, UNIT_NUMBER) REFERENCES PLSQL_PROFILER_UNITS)",
    "CREATE SEQUENCE PLSQL_PROFILER_RUNNUMBER START WITH 1 NOCACHE",
};

OraBind In(const char* name, const OraValue& v)
{
    OraBind b;
    b.name = QLatin1String(name);
    b.value = v;
    return b;
}

std::unique_ptr<OraCursor> Run(PlsqlHost& host, const QString& sql, QVector<OraBind> binds = {})
{
    return host.Dynamic(sql, binds);
}

// The first column of the first row a query gives.
OraValue First(PlsqlHost& host, const QString& sql, QVector<OraBind> binds = {})
{
    std::unique_ptr<OraCursor> c = host.Dynamic(sql, binds);
    QVector<QVector<OraValue>> rows;
    if (c)
        c->Fetch(1, rows);
    return rows.isEmpty() || rows[0].isEmpty() ? OraValue::Null() : rows[0][0];
}

QString UnitType(const QString& type)
{
    if (type.isEmpty())
        return QStringLiteral("ANONYMOUS BLOCK");
    if (type == QLatin1String("PACKAGE"))
        return QStringLiteral("PACKAGE SPEC");
    return type;
}
} // namespace

qint64 PlsqlProfiler::Now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int PlsqlProfiler::Start(const QString& comment, const QString& comment1, qint64* run)
{
    m_failure.clear();
    if (m_running) {
        // A second start while a run is on goes on with that run.
        if (run)
            *run = m_run;
        return Success;
    }
    try {
        MakeTables();
        const OraValue next = First(m_host, QStringLiteral("SELECT PLSQL_PROFILER_RUNNUMBER.NEXTVAL FROM DUAL"));
        m_run = next.ToInt64();
    } catch (const OraError& e) {
        m_failure = e.Description();
        return ErrorIo;
    }
    m_running = true;
    m_paused = false;
    m_runWritten = false;
    try {
        // The comment's default is SYSDATE, as the session shows a date.
        m_comment = comment.isNull() ? First(m_host, QStringLiteral("SELECT TO_CHAR(SYSDATE) FROM DUAL")).ToString() : comment;
    } catch (const OraError& e) {
        m_failure = e.Description();
        return ErrorIo;
    }
    m_comment1 = comment1;
    m_units.clear();
    m_unitIndex.clear();
    m_lastUnit = nullptr;
    m_lastIndex = -1;
    m_pendingUnit = -1;
    m_started = Now();
    if (run)
        *run = m_run;
    return Success;
}

int PlsqlProfiler::Stop()
{
    m_failure.clear();
    if (!m_running)
        return Success;
    Charge(Now());
    const int status = Flush();
    m_running = false;
    m_paused = false;
    m_units.clear();
    m_unitIndex.clear();
    m_lastUnit = nullptr;
    return status;
}

int PlsqlProfiler::Pause()
{
    if (m_running && !m_paused) {
        Charge(Now());
        m_paused = true;
    }
    return Success;
}

int PlsqlProfiler::Resume()
{
    m_paused = false;
    return Success;
}

int PlsqlProfiler::Flush()
{
    m_failure.clear();
    if (!m_running)
        return Success;
    try {
        Write();
    } catch (const OraError& e) {
        m_failure = e.Description();
        return ErrorIo;
    }
    // What was written is counted anew from here.
    for (Unit& u : m_units)
        u.lines.clear();
    return Success;
}

void PlsqlProfiler::MakeTables()
{
    const OraValue have = First(m_host, QStringLiteral("SELECT COUNT(*) FROM USER_OBJECTS WHERE OBJECT_NAME IN"
                                                       " ('PLSQL_PROFILER_RUNS', 'PLSQL_PROFILER_UNITS', 'PLSQL_PROFILER_DATA',"
                                                       " 'PLSQL_PROFILER_RUNNUMBER')"));
    if (have.ToInt64() == 4)
        return;
    for (const char* ddl : kTables) {
        try {
            m_runtime.Ddl(QLatin1String(ddl));
        } catch (const OraError& e) {
            // ORA-00955: the object is there from a script run before
            if (e.ServerCode() != 955)
                throw;
        }
    }
}

void PlsqlProfiler::Write()
{
    const OraValue run(m_run);
    const qint64 total = Now() - m_started;
    if (!m_runWritten) {
        Run(m_host,
            QStringLiteral("INSERT INTO PLSQL_PROFILER_RUNS (RUNID, RUN_OWNER, RUN_DATE, RUN_COMMENT, RUN_TOTAL_TIME, RUN_COMMENT1)"
                           " VALUES (:runid, USER, SYSDATE, :run_comment, :total, :run_comment1)"),
            {In("runid", run), In("run_comment", OraValue(m_comment)), In("total", OraValue(total)),
             In("run_comment1", m_comment1.isEmpty() ? OraValue::Null() : OraValue(m_comment1))});
        m_runWritten = true;
    } else {
        Run(m_host, QStringLiteral("UPDATE PLSQL_PROFILER_RUNS SET RUN_TOTAL_TIME = :total WHERE RUNID = :runid"),
            {In("total", OraValue(total)), In("runid", run)});
    }
    for (int k = 0; k < m_units.size(); ++k) {
        Unit& u = m_units[k];
        const OraValue number(qint64(k + 1));
        if (!u.written) {
            const bool anonymous = u.type.isEmpty();
            Run(m_host,
                QStringLiteral("INSERT INTO PLSQL_PROFILER_UNITS (RUNID, UNIT_NUMBER, UNIT_TYPE, UNIT_OWNER, UNIT_NAME,"
                               " UNIT_TIMESTAMP, TOTAL_TIME) VALUES (:runid, :unit, :type, :owner, :name, %1, 0)")
                    .arg(anonymous ? QStringLiteral("NULL")
                                   : QStringLiteral("(SELECT MAX(LAST_DDL_TIME) FROM ALL_OBJECTS WHERE OWNER = :o"
                                                    " AND OBJECT_NAME = :n AND OBJECT_TYPE = :t)")),
                anonymous ? QVector<OraBind>{In("runid", run), In("unit", number), In("type", OraValue(UnitType(u.type))),
                                             In("owner", OraValue(u.owner)), In("name", OraValue(u.name))}
                          : QVector<OraBind>{In("runid", run), In("unit", number), In("type", OraValue(UnitType(u.type))),
                                             In("owner", OraValue(u.owner)), In("name", OraValue(u.name)),
                                             In("o", OraValue(u.owner)), In("n", OraValue(u.name)), In("t", OraValue(u.type))});
            u.written = true;
        }
        for (int line = 0; line < u.lines.size(); ++line) {
            const LineFigures& f = u.lines[line];
            if (f.occur == 0 && !f.executable)
                continue;
            const QVector<OraBind> figures{In("occur", OraValue(f.occur)), In("total", OraValue(f.total)),
                                           In("min", OraValue(f.min)),     In("max", OraValue(f.max)),
                                           In("runid", run),               In("unit", number),
                                           In("line", OraValue(qint64(line)))};
            std::unique_ptr<OraCursor> updated =
                Run(m_host,
                    QStringLiteral("UPDATE PLSQL_PROFILER_DATA SET TOTAL_OCCUR = TOTAL_OCCUR + :occur, TOTAL_TIME = TOTAL_TIME + :total,"
                                   " MIN_TIME = LEAST(MIN_TIME, :min), MAX_TIME = GREATEST(MAX_TIME, :max)"
                                   " WHERE RUNID = :runid AND UNIT_NUMBER = :unit AND LINE# = :line"),
                    figures);
            if (updated && updated->RowsAffected() > 0)
                continue;
            Run(m_host,
                QStringLiteral("INSERT INTO PLSQL_PROFILER_DATA (RUNID, UNIT_NUMBER, LINE#, TOTAL_OCCUR, TOTAL_TIME, MIN_TIME, MAX_TIME)"
                               " VALUES (:runid, :unit, :line, :occur, :total, :min, :max)"),
                figures);
        }
    }
}

int PlsqlProfiler::UnitOf(const PlsqlUnit& unit)
{
    if (&unit == m_lastUnit && m_units[m_lastIndex].name == (unit.name.isEmpty() ? QStringLiteral("<anonymous>") : EmbeddedNames::Oracle(unit.name)))
        return m_lastIndex;
    // An anonymous block is a unit of its own for each text.
    const QString key = unit.type + u'\x1f' + unit.owner + u'\x1f' + unit.name + (unit.name.isEmpty() ? u'\x1f' + unit.text : QString());
    int index = m_unitIndex.value(key, -1);
    if (index < 0) {
        Unit u;
        u.type = unit.type;
        u.owner = unit.name.isEmpty() ? QStringLiteral("<anonymous>") : EmbeddedNames::Oracle(unit.owner);
        u.name = unit.name.isEmpty() ? QStringLiteral("<anonymous>") : EmbeddedNames::Oracle(unit.name);
        for (int line : PlsqlDebugValues::Lines(unit, false)) {
            if (u.lines.size() <= line)
                u.lines.resize(line + 1);
            u.lines[line].executable = true;
        }
        index = int(m_units.size());
        m_units.push_back(u);
        m_unitIndex.insert(key, index);
    }
    m_lastUnit = &unit;
    m_lastIndex = index;
    return index;
}

void PlsqlProfiler::Charge(qint64 now)
{
    if (m_pendingUnit < 0)
        return;
    QVector<LineFigures>& lines = m_units[m_pendingUnit].lines;
    if (lines.size() <= m_pendingLine)
        lines.resize(m_pendingLine + 1);
    LineFigures& f = lines[m_pendingLine];
    const qint64 t = now - m_pendingStart;
    f.occur += 1;
    f.min = f.occur == 1 ? t : qMin(f.min, t);
    f.max = qMax(f.max, t);
    f.total += t;
    m_pendingUnit = -1;
}

void PlsqlProfiler::Line(const PlsqlUnit& unit, int line)
{
    if (!Collecting())
        return;
    const qint64 now = Now();
    Charge(now);
    m_pendingUnit = UnitOf(unit);
    m_pendingLine = line;
    m_pendingStart = now;
}

void PlsqlProfiler::Ended()
{
    if (Collecting())
        Charge(Now());
}
