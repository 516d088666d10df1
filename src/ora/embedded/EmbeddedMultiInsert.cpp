#include "ora/embedded/EmbeddedMultiInsert.h"

#include "ora/core/OraError.h"
#include "ora/embedded/EmbeddedSqlParser.h"
#include "ora/core/SqlQuote.h"

#include <QRegularExpression>

#include <atomic>

namespace {
OraError At(const OraError& e, int pos)
{
    return OraError(e.Number(), e.Description(), e.Source(), pos);
}

OraError Shifted(const OraError& e, int by)
{
    return e.Position() < 0 ? e : At(e, e.Position() + by);
}
} // namespace

qint64 EmbeddedMultiInsert::Run(const QString& sql, const Engine& engine)
{
    const EmbeddedSqlParser::MultiInsert m = EmbeddedSqlParser::ReadMultiInsert(sql);
    static const QRegularExpression sequence(QStringLiteral("\\.\\s*(NEXTVAL|CURRVAL)\\b"), QRegularExpression::CaseInsensitiveOption);
    if (const auto found = sequence.match(m.query); found.hasMatch())
        throw OraError::Server(2287, QStringLiteral("sequence number not allowed here"), m.queryAt + int(found.capturedStart(1)));
    // The server takes NEXTVAL once for each row of the query, whatever the INTO clauses.
    if (m.intos.size() > 1)
        for (const auto& i : m.intos)
            if (sequence.match(i.values).hasMatch())
                throw OraError::Server(3001, QStringLiteral("unimplemented feature (a sequence in INSERT ALL with several INTO clauses in the demo instance)"),
                                       i.pos);

    QVector<EmbeddedSqlBinder::Column> columns;
    try {
        columns = engine.describe(m.query);
    } catch (const OraError& e) {
        throw Shifted(e, m.queryAt);
    }
    // Each statement its own table: a translation kept for one names no other's columns.
    static std::atomic<int> made{0};
    const QString rows = QStringLiteral("TVK$INSERT_ROWS%1").arg(++made);
    QStringList defined;
    for (int i = 0; i < columns.size(); ++i) {
        const QString name = columns[i].name.isEmpty() ? QStringLiteral("TVK$COLUMN%1").arg(i + 1) : columns[i].name;
        defined << SqlQuote::Name(name) + (columns[i].declared.isEmpty() ? QString() : u' ' + columns[i].declared);
    }
    engine.exec(QStringLiteral("CREATE TEMP TABLE \"%1\" (%2)").arg(rows, defined.join(QStringLiteral(", "))));
    qint64 written = 0;
    try {
        const QString fill = QStringLiteral("INSERT INTO %1 ").arg(rows);
        try {
            engine.run(fill + m.query);
        } catch (const OraError& e) {
            throw Shifted(e, m.queryAt - int(fill.size()));
        }
        // In FIRST, the place of the first condition a row meets (0 for none).
        QString chosen;
        if (!m.conditions.isEmpty()) {
            chosen = QStringLiteral("CASE");
            for (int c = 0; c < m.conditions.size(); ++c)
                chosen += QStringLiteral(" WHEN %1 THEN %2").arg(m.conditions[c]).arg(c + 1);
            chosen += QStringLiteral(" ELSE 0 END");
        }
        for (const auto& i : m.intos) {
            QString where;
            if (i.when == m.conditions.size() && i.when > 0)
                where = QStringLiteral(" WHERE %1 = 0").arg(chosen);
            else if (i.when >= 0 && m.first)
                where = QStringLiteral(" WHERE %1 = %2").arg(chosen).arg(i.when + 1);
            else if (i.when >= 0)
                where = QStringLiteral(" WHERE %1").arg(m.conditions[i.when]);
            const QString step = QStringLiteral("INSERT INTO %1 %2 SELECT %3 FROM %4%5")
                                     .arg(i.table, i.columns, i.values.isEmpty() ? QStringLiteral("*") : i.values, rows, where);
            try {
                written += engine.run(step);
            } catch (const OraError& e) {
                // The error belongs to this INTO clause; its own place in the text says no more.
                throw e.Position() < 0 ? e : At(e, i.pos);
            }
        }
    } catch (...) {
        engine.exec(QStringLiteral("DROP TABLE IF EXISTS temp.\"%1\"").arg(rows));
        throw;
    }
    engine.exec(QStringLiteral("DROP TABLE IF EXISTS temp.\"%1\"").arg(rows));
    return written;
}
