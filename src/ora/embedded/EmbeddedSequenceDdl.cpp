#include "ora/embedded/EmbeddedSequenceDdl.h"

#include "ora/core/OraError.h"
#include "ora/core/OraNoRowsCursor.h"
#include "ora/core/OraSingleTableQuery.h"
#include "ora/core/SqlQuote.h"
#include "ora/embedded/EmbeddedConnection.h"
#include "ora/embedded/EmbeddedErrorMap.h"
#include "ora/embedded/EmbeddedIdentityColumns.h"
#include "ora/embedded/EmbeddedNames.h"
#include "ora/embedded/EmbeddedObjectTimes.h"
#include "ora/embedded/EmbeddedText.h"
#include "ora/embedded/EmbeddedSequenceOptions.h"

#include <QRegularExpression>

bool EmbeddedSequenceDdl::Run(const QString& sql)
{
    QRegularExpressionMatch m;
    if ((m = EmbeddedText::Re("^\\s*CREATE\\s+SEQUENCE\\s+(?:(\"[^\"]+\"|[\\w$#]+)\\s*\\.\\s*)?(\"[^\"]+\"|[\\w$#]+)"
                "((?:\\s+\\w+(?:\\s+BY|\\s+WITH)?(?:\\s+-?\\d+)?)*)\\s*;?\\s*$").match(sql)).hasMatch()) {
        const QString owner = m.captured(1).isEmpty() ? conn.m_user : OraSingleTableQuery::Unquoted(m.captured(1));
        const QString name = OraSingleTableQuery::Unquoted(m.captured(2));
        if (owner != conn.m_user && !conn.m_dba)
            throw OraError::Server(1031, QStringLiteral("insufficient privileges"));
        if (!conn.m_schemas.contains(owner))
            throw OraError::Server(1918, QStringLiteral("user '%1' does not exist").arg(owner));
        const EmbeddedSequenceOptions options = EmbeddedSequenceOptions::Parse(m.captured(3).toUpper());
        // a table, view, synonym or unit of the schema holds the name as well as a sequence
        if (!conn.ObjectHoldingName(owner, name).isEmpty())
            throw OraError::Server(955, QStringLiteral("name is already used by an existing object"));
        conn.Exec(options.CreateStatements(owner, name));
        EmbeddedObjectTimes::Touched(conn.m_db, owner, name, QStringLiteral("SEQUENCE"));
        return true;
    }
    if ((m = EmbeddedText::Re("^\\s*DROP\\s+SEQUENCE\\s+(?:(\"[^\"]+\"|[\\w$#]+)\\s*\\.\\s*)?(\"[^\"]+\"|[\\w$#]+)\\s*;?\\s*$").match(sql)).hasMatch()) {
        const QString owner = m.captured(1).isEmpty() ? conn.CurrentSchema() : OraSingleTableQuery::Unquoted(m.captured(1));
        const QString name = OraSingleTableQuery::Unquoted(m.captured(2));
        const QString o = SqlQuote::Literal(owner), n = SqlQuote::Literal(name);
        if (EmbeddedIdentityColumns::OwnsSequence(conn.m_db, owner, name))
            throw OraError::Server(32794, QStringLiteral("cannot drop a system-generated sequence"));
        if (!conn.Count(QStringLiteral("SELECT count(*) FROM tvkcat.sequences WHERE owner = %1 AND name = %2").arg(o, n)))
            throw OraError::Server(2289, QStringLiteral("sequence does not exist"));
        if (owner != conn.m_user && !conn.m_dba)
            throw OraError::Server(1031, QStringLiteral("insufficient privileges"));
        conn.Exec(QStringLiteral("DELETE FROM tvkcat.sequences WHERE owner = %1 AND name = %2").arg(o, n));
        conn.Exec(QStringLiteral("DELETE FROM tvkcat.objects WHERE owner = %1 AND name = %2 AND type = 'SEQUENCE'").arg(o, n));
        EmbeddedObjectTimes::Dropped(conn.m_db, owner, name, {QStringLiteral("SEQUENCE")});
        return true;
    }
    return false;
}
