#include "ora/embedded/EmbeddedDependencies.h"

#include "ora/core/OraSingleTableQuery.h"
#include "ora/embedded/EmbeddedDependencyShapes.h"
#include "ora/embedded/EmbeddedSql.h"

#include <QRegularExpression>

void EmbeddedDependencies::Record(sqlite3* db, const QString& user, const QString& owner, const QString& name, const QString& type,
                                  const QVector<Referenced>& referenced)
{
    EmbeddedSql::Run(db, QStringLiteral("DELETE FROM tvkcat.dependencies WHERE owner = ?1 AND name = ?2 AND type = ?3"),
                     {owner, name, type});
    for (const Referenced& r : referenced)
        EmbeddedSql::Run(db, QStringLiteral("INSERT INTO tvkcat.dependencies VALUES (?1, ?2, ?3, ?4, ?5, ?6)"),
                         {owner, name, type, r.owner, r.name, r.type});
    EmbeddedDependencyShapes::Record(db, user, owner, name, type);
}

void EmbeddedDependencies::Invalidate(sqlite3* db, const QString& owner, const QString& name)
{
    EmbeddedSql::Run(db,
                     QStringLiteral("WITH RECURSIVE dependant(owner, name, type) AS ("
                                    " SELECT owner, name, type FROM tvkcat.dependencies WHERE referenced_owner = ?1 AND referenced_name = ?2"
                                    " UNION SELECT d.owner, d.name, d.type FROM tvkcat.dependencies d JOIN dependant x"
                                    " ON d.referenced_owner = x.owner AND d.referenced_name = x.name AND d.referenced_type = x.type)"
                                    " UPDATE tvkcat.objects SET status = 'INVALID' WHERE status <> 'INVALID'"
                                    " AND NOT (owner = ?1 AND name = ?2) AND (owner, name, type) IN (SELECT owner, name, type FROM dependant)"),
                     {owner, name});
}

void EmbeddedDependencies::AfterDdl(sqlite3* db, const QString& user, const QString& schema, const QString& sql)
{
    static const QRegularExpression target(
        QStringLiteral("^\\s*(?:(?:CREATE\\s+(?:OR\\s+REPLACE\\s+)?(?:(?:NON)?EDITIONABLE\\s+)?(?:(?:NO)?FORCE\\s+)?|DROP\\s+)(PUBLIC\\s+)?"
                       "(?:TABLE|VIEW|SEQUENCE|SYNONYM|PROCEDURE|FUNCTION|PACKAGE(?!\\s+BODY)|TYPE(?!\\s+BODY))"
                       "|ALTER\\s+(?:TABLE|VIEW|SEQUENCE|SYNONYM)|RENAME)"
                       "\\s+(?:(\"[^\"]+\"|[\\w$#]+)\\s*\\.\\s*)?(\"[^\"]+\"|[\\w$#]+)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = target.match(sql);
    if (!m.hasMatch())
        return;
    const QString owner = !m.captured(1).isEmpty()   ? QStringLiteral("PUBLIC")
                          : m.captured(2).isEmpty() ? schema
                                                    : OraSingleTableQuery::Unquoted(m.captured(2));
    const QString name = OraSingleTableQuery::Unquoted(m.captured(3));
    static const QRegularExpression judged(QStringLiteral("^\\s*(?:(ALTER\\s+TABLE)|CREATE\\s+OR\\s+REPLACE\\s+(?:(?:NON)?EDITIONABLE\\s+)?PACKAGE)\\s"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch kind = judged.match(sql);
    const bool header = kind.hasMatch() && kind.captured(1).isEmpty();
    QStringList touched;
    if (!kind.hasMatch() || m.captured(1).size()
        || !EmbeddedDependencyShapes::Touched(db, user, owner, name, header ? QStringLiteral("PACKAGE") : QStringLiteral("TABLE"), &touched)) {
        Invalidate(db, owner, name);
        // A body is compiled against all of its header.
        if (header)
            touched << QStringList{owner, name, QStringLiteral("PACKAGE BODY")}.join(u'\t');
        else
            return;
    }
    // The units that use what changed, and everything that depends on them.
    for (const QString& d : touched) {
        const QStringList k = d.split(u'\t');
        EmbeddedSql::Run(db, QStringLiteral("UPDATE tvkcat.objects SET status = 'INVALID' WHERE owner = ?1 AND name = ?2 AND type = ?3"), k);
        if (k[2] != QLatin1String("PACKAGE BODY"))
            Invalidate(db, k[0], k[1]);
    }
}
