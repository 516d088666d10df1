#include "ora/embedded/EmbeddedAnalyze.h"

#include "ora/core/OraError.h"
#include "ora/embedded/EmbeddedConnection.h"
#include "ora/embedded/EmbeddedSql.h"
#include "ora/embedded/EmbeddedTableStatistics.h"

#include <QRegularExpression>

namespace {
QString AnalyzedName(const QString& written)
{
    return written.startsWith(u'"') ? written.mid(1, written.size() - 2) : written.toUpper();
}
} // namespace

bool EmbeddedAnalyze::Run(EmbeddedConnection& conn, bool dba, const QString& sql)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*ANALYZE\\s+(TABLE|INDEX)\\s+(?:(\"[^\"]+\"|[A-Za-z][\\w$#]*)\\s*\\.\\s*)?(\"[^\"]+\"|[A-Za-z][\\w$#]*)\\s+"
                       "(?:COMPUTE\\s+STATISTICS|ESTIMATE\\s+STATISTICS(?:\\s+SAMPLE\\s+(\\d+(?:\\.\\d*)?)\\s+(ROWS|PERCENT))?)\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(sql);
    if (!m.hasMatch())
        return false;
    if (!m.captured(4).isEmpty()) {
        const double sample = m.captured(4).toDouble();
        // a share is more than nothing and at most the whole
        if (sample <= 0 || (m.captured(5).toUpper() == QLatin1String("PERCENT") && sample > 100))
            throw OraError::Server(1490, QStringLiteral("invalid ANALYZE command"));
    }
    const bool table = m.captured(1).toUpper() == QLatin1String("TABLE");
    const QString owner = m.captured(2).isEmpty() ? conn.CurrentSchema() : AnalyzedName(m.captured(2));
    const QString name = AnalyzedName(m.captured(3));
    const QString probe = table ? QStringLiteral("SELECT 1 FROM temp.\"ALL_TABLES\" WHERE OWNER = ?1 AND TABLE_NAME = ?2")
                                : QStringLiteral("SELECT 1 FROM temp.\"ALL_INDEXES\" WHERE OWNER = ?1 AND INDEX_NAME = ?2");
    if (EmbeddedSql::Rows(conn.Db(), probe, {owner, name}).isEmpty())
        throw table ? OraError::Server(942, QStringLiteral("table or view does not exist"))
                    : OraError::Server(1418, QStringLiteral("specified index does not exist"));
    // ANALYZE ANY is a DBA's
    if (owner != conn.UserName() && !dba)
        throw OraError::Server(1031, QStringLiteral("insufficient privileges"));
    if (table)
        EmbeddedTableStatistics::GatherTable(conn, owner, name);
    else
        EmbeddedTableStatistics::GatherIndex(conn, owner, name);
    return true;
}
