#include "dba/topsql/SqlFigures.h"

#include "common/DisplayRoutines.h"
#include "controls/sqltext/SqlFormatter.h"

#include "platform/LocaleInfo.h"

#include <QLocale>

#include <cmath>

namespace {
const char* const kTimeKeys[] = {"Application Wait", "Concurrency Wait", "Cluster Wait", "User I/O Wait",
                                 "PL/SQL Exec",      "Java Exec",        "CPU"};
const char* const kTimeColumns[] = {"APPLICATION_WAIT_TIME", "CONCURRENCY_WAIT_TIME", "CLUSTER_WAIT_TIME",
                                    "USER_IO_WAIT_TIME",     "PLSQL_EXEC_TIME",       "JAVA_EXEC_TIME",
                                    "CPU_TIME"};
const QString kZeroTime = QStringLiteral("000:00:00.00");

double Number(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok && !text.trimmed().isEmpty())
        throw std::runtime_error("Type mismatch");
    return ok ? v : 0;
}
} // namespace

const QVector<SqlFigures::Row>& SqlFigures::Rows()
{
    static const QVector<Row> rows = [] {
        QVector<Row> r;
        const auto group = [&](const char* caption, const char* icon, const char* total, const char* perExec) {
            r.append({QLatin1String(caption), true, QLatin1String(icon), QLatin1String(total), QLatin1String(perExec), false});
        };
        const auto leaf = [&](const char* caption, const QString& total, const QString& perExec, bool time = false) {
            r.append({QLatin1String(caption), false, QString(), total, perExec, time});
        };
        group("General", "SQL", "", "");
        for (const char* c : {"Address", "Hash Value", "Optimizer Mode", "Frist Load Time"})
            leaf(c, QStringLiteral("N/A"), QString());
        group("Statistics", "HASH", "Total", "@Exec");
        for (const char* c : {"Executions", "Rows", "Buffer Gets", "Disk Reads", "Sorts", "Loads"})
            leaf(c, QStringLiteral("0"), QStringLiteral("0"));
        group("Execution Time", "ARCHIVE", "Total", "@Exec");
        for (const char* c : kTimeKeys)
            leaf(c, kZeroTime, kZeroTime, true);
        return r;
    }();
    return rows;
}

QString SqlFigures::Query(int majorVersion)
{
    QString sql = QStringLiteral("SELECT ADDRESS, HASH_VALUE, OPTIMIZER_MODE, EXECUTIONS, ROWS_PROCESSED, BUFFER_GETS,"
                                 " DISK_READS, SORTS, FIRST_LOAD_TIME, LOADS");
    if (majorVersion >= 10)
        for (const char* c : kTimeColumns)
            sql += QStringLiteral(", ROUND(%1/10000, 0)").arg(QLatin1String(c));
    return sql + QStringLiteral(" FROM V$SQLAREA WHERE ADDRESS = :address");
}

QString SqlFigures::TextQuery()
{
    return QStringLiteral("SELECT t.SQL_TEXT FROM V$SQLTEXT_WITH_NEWLINES t WHERE t.ADDRESS = :address ORDER BY t.PIECE");
}

QString SqlFigures::StatementText(const QStringList& pieces, bool format)
{
    const QString joined = pieces.join(QString());
    if (!format)
        return joined;
    return QStringLiteral("--- Formatted by Trelvic --- \r\n")
           + FormatSQLText(joined, 1, qint32(joined.size()), QStringLiteral("    "));
}

QString SqlFigures::Whole(double v)
{
    return GroupingLocale().toString(std::round(v), 'f', 0);
}

QString SqlFigures::TwoDecimals(double v)
{
    return GroupingLocale().toString(v, 'f', 2);
}

SqlFigures::Result SqlFigures::Compute(const QStringList& f, int majorVersion)
{
    Result r;
    const auto text = [&](const char* key, int at) { r.figures.append({QLatin1String(key), f.value(at), QString(), false, 0}); };
    text("Address", 0);
    text("Hash Value", 1);
    text("Optimizer Mode", 2);
    text("Frist Load Time", 8);
    const double executions = Number(f.value(3));
    const struct {
        const char* key;
        int at;
    } counts[] = {{"Executions", 3}, {"Rows", 4}, {"Buffer Gets", 5}, {"Disk Reads", 6}, {"Sorts", 7}, {"Loads", 9}};
    for (const auto& c : counts) {
        const double v = Number(f.value(c.at));
        QString perExec;
        if (c.at != 3)
            perExec = executions > 0 ? TwoDecimals(v / executions) : QStringLiteral("N/A");
        r.figures.append({QLatin1String(c.key), Whole(v), perExec, false, 0});
    }
    if (majorVersion < 10)
        return r;
    for (int i = 0; i < 7; ++i)
        r.executionTimeTotal += Number(f.value(10 + i));
    for (int i = 0; i < 7; ++i) {
        const QString cell = f.value(10 + i);
        bool numeric = false;
        const double v = cell.trimmed().toDouble(&numeric);
        Figure fig{QLatin1String(kTimeKeys[i]), DisplayRoutines::FormatCentiseconds(v), QString(), true,
                   numeric && std::fabs(v) < 2147483647.0 ? qint32(v) : 0};
        fig.perExec = executions > 0 ? DisplayRoutines::FormatCentiseconds(v / executions) : QStringLiteral("N/A");
        r.figures.append(fig);
    }
    return r;
}

double SqlFigures::BarPercent(qint32 value, double executionTimeTotal)
{
    return executionTimeTotal != 0 ? double(value) / executionTimeTotal * 100.0 : 0;
}
