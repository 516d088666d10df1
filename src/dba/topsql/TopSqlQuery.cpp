#include "dba/topsql/TopSqlQuery.h"

#include <cmath>

namespace {

QString TimeHeader(const char* name)
{
    // The view gives microseconds; divided by 10000 they are hundredths of a second.
    return QLatin1String(name) + QStringLiteral("(1/100 s)");
}

const char* const kTimeColumns[] = {"APPLICATION_WAIT_TIME", "CONCURRENCY_WAIT_TIME", "CLUSTER_WAIT_TIME",
                                    "USER_IO_WAIT_TIME",     "PLSQL_EXEC_TIME",       "JAVA_EXEC_TIME",
                                    "CPU_TIME"};

} // namespace

const QVector<TopSqlQuery::Measure>& TopSqlQuery::Measures()
{
    static const QVector<Measure> all = [] {
        QVector<Measure> m = {
            {QStringLiteral("Executions"), QStringLiteral("Executions"), QStringLiteral("Executions"), QStringLiteral("executions"), false},
            {QStringLiteral("BufferGets"), QStringLiteral("Buffer Gets"), QStringLiteral("Buffer Gets"), QStringLiteral("BUFFER_GETS"), false},
            {QStringLiteral("PhyReads"), QStringLiteral("Phy Reads"), QStringLiteral("Disk Reads"), QStringLiteral("DISK_READS"), false},
            {QStringLiteral("Sorts"), QStringLiteral("Sorts"), QStringLiteral("Sorts"), QStringLiteral("sorts"), false},
            {QStringLiteral("Rows"), QStringLiteral("Rows"), QStringLiteral("Rows Return"), QStringLiteral("ROWS_PROCESSED"), false},
            {QStringLiteral("Loads"), QStringLiteral("Loads"), QStringLiteral("Reloads"), QStringLiteral("loads"), false},
        };
        const char* keys[] = {"application", "concurrency", "cluster", "userio", "plsql", "java", "cpu10g"};
        const char* captions[] = {"Application Wait", "Concurrency Wait", "Cluster Wait", "User IO Wait",
                                  "PL/SQL Exe Wait",  "Java Exe Wait",    "CPU Time"};
        const char* headers[] = {"Application Wait", "Concurrency Wait", "Cluster Wait", "User IO Wait",
                                 "PL/SQL Exe  Wait", "Java Exe Wait",    "CPU Time"};
        QStringList total;
        for (int i = 0; i < 7; ++i) {
            const QString expression = QLatin1String(kTimeColumns[i]) + QStringLiteral("/10000");
            m.append({QLatin1String(keys[i]), QLatin1String(captions[i]), TimeHeader(headers[i]), expression, true});
            total << expression;
        }
        m.append({QStringLiteral("total"), QStringLiteral("Total Time"), TimeHeader("Total Time"),
                  QLatin1Char('(') + total.join(QLatin1String(" + ")) + QLatin1Char(')'), true});
        return m;
    }();
    return all;
}

QVector<TopSqlQuery::Measure> TopSqlQuery::MeasuresFor(int majorVersion)
{
    QVector<Measure> out;
    for (const Measure& m : Measures())
        if (!m.time || majorVersion >= 10)
            out << m;
    return out;
}

bool TopSqlQuery::Compose(const QString& key, const QString& search, Text& out)
{
    const Measure* measure = nullptr;
    for (const Measure& m : Measures())
        if (m.key == key)
            measure = &m;
    if (!measure)
        return false;
    const QString trimmed = search.trimmed();
    const QString where = trimmed.isEmpty() ? QString()
                                            : QStringLiteral(" WHERE upper(sql_text) LIKE :") + SearchBind();
    out = Text();
    out.header = measure->header;
    if (!trimmed.isEmpty())
        out.binds.append({SearchBind(), QLatin1Char('%') + trimmed.toUpper() + QLatin1Char('%')});
    if (!measure->time) {
        const QString& c = measure->expression;
        out.sql = QStringLiteral("SELECT address, sql_text, %1, decode(s.s, 0, 0, %1 / s.s * 100) PCT"
                                 " FROM v$sqlarea, (SELECT sum(%1) s FROM v$sqlarea) s%2 ORDER BY %1 DESC")
                      .arg(c, where);
        return true;
    }
    QString sql = QStringLiteral("SELECT address, sql_text, round(%%FIELD%% ,0), decode(s,0,0, round((%%FIELD%%/ s.s * 100),2)) PCT"
                                 " FROM v$sqlarea, (SELECT sum(%%FIELD%%) s FROM v$sqlarea) s")
                  + where + QStringLiteral(" order by %%FIELD%% desc");
    sql.replace(QStringLiteral("%%FIELD%%"), measure->expression);
    out.sql = sql;
    return true;
}

TopSqlQuery::Class TopSqlQuery::Classify(double percent, double nearLimit, double criticalLimit)
{
    const double rounded = std::round(percent * 100.0) / 100.0;
    if (rounded > criticalLimit)
        return Critical;
    if (rounded > nearLimit)
        return NearCritical;
    return NonCritical;
}

QString TopSqlQuery::FlagIcon(Class c)
{
    return c == Critical ? QStringLiteral("FLAGRED") : c == NearCritical ? QStringLiteral("FLAGYELLOW") : QStringLiteral("FLAGOK");
}
