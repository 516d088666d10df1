#include "ora/embedded/EmbeddedCodeDdl.h"

#include "ora/core/SqlQuote.h"
#include "ora/embedded/EmbeddedLexer.h"
#include "ora/embedded/EmbeddedNames.h"
#include "ora/embedded/EmbeddedSql.h"

#include <QStringList>

namespace {

QString Qualified(const QString& owner, const QString& name)
{
    return SqlQuote::Name(owner) + u'.' + SqlQuote::Name(EmbeddedNames::Oracle(name));
}

// One unit's CREATE OR REPLACE: its source with the kind and name it starts with written
// as the server writes them.
QString Unit(sqlite3* db, const QString& kind, const QString& owner, const QString& name, bool terminator)
{
    QString text;
    for (const QStringList& r : EmbeddedSql::Rows(db, QStringLiteral("SELECT text FROM tvkcat.source WHERE owner = ?1 AND name = ?2"
                                                                     " AND type = ?3 ORDER BY line"),
                                                  {owner, name, kind}))
        text += r.value(0);
    if (text.isEmpty())
        return QString();
    const QVector<EmbeddedLexer::Token> t = EmbeddedLexer::Tokens(text);
    int at = 0;
    for (const QString& word : kind.split(u' '))
        if (EmbeddedLexer::IsWordAt(t, at, word.toLatin1().constData()))
            ++at;
    if (at >= t.size() || !EmbeddedLexer::IsName(t[at]))
        return QString();
    if (EmbeddedLexer::IsPunctAt(t, at + 1, ".") && at + 2 < t.size())
        at += 2;
    const int rest = at + 1 < t.size() ? t[at + 1].pos : int(text.size());
    QString body = text.mid(rest);
    while (!body.isEmpty() && body.back().isSpace())
        body.chop(1);
    return QStringLiteral("\n  CREATE OR REPLACE EDITIONABLE %1 %2 %3").arg(kind, Qualified(owner, name), body)
           + (terminator ? QStringLiteral("\n/") : QString());
}

QString View(sqlite3* db, const QString& owner, const QString& name, bool terminator)
{
    const QString shown = EmbeddedNames::Oracle(name);
    const auto text = EmbeddedSql::Rows(db, QStringLiteral("SELECT TEXT FROM temp.\"ALL_VIEWS\" WHERE OWNER = ?1 AND VIEW_NAME = ?2"),
                                        {owner, shown});
    if (text.isEmpty())
        return QString();
    QStringList columns;
    for (const QStringList& r : EmbeddedSql::Rows(db, QStringLiteral("SELECT COLUMN_NAME FROM temp.\"ALL_TAB_COLUMNS\" WHERE OWNER = ?1"
                                                                     " AND TABLE_NAME = ?2 ORDER BY COLUMN_ID"),
                                                  {owner, shown}))
        columns << SqlQuote::Name(r.value(0));
    return QStringLiteral("\n  CREATE OR REPLACE FORCE EDITIONABLE VIEW %1 (%2) AS \n  %3")
               .arg(Qualified(owner, name), columns.join(QStringLiteral(", ")), text[0].value(0))
           + (terminator ? QStringLiteral(";") : QString());
}

} // namespace

bool EmbeddedCodeDdl::Takes(const QString& type)
{
    static const QStringList kinds{QStringLiteral("VIEW"), QStringLiteral("PROCEDURE"), QStringLiteral("FUNCTION"),
                                   QStringLiteral("PACKAGE"), QStringLiteral("PACKAGE_SPEC"), QStringLiteral("PACKAGE_BODY"),
                                   QStringLiteral("TYPE"), QStringLiteral("TYPE_SPEC"), QStringLiteral("TYPE_BODY")};
    return kinds.contains(type);
}

bool EmbeddedCodeDdl::IsMetadataType(const QString& type)
{
    static const QStringList kinds{
        QStringLiteral("AQ_QUEUE"), QStringLiteral("AQ_QUEUE_TABLE"), QStringLiteral("AUDIT_OBJ"), QStringLiteral("CLUSTER"),
        QStringLiteral("COMMENT"), QStringLiteral("CONSTRAINT"), QStringLiteral("CONTEXT"), QStringLiteral("DB_LINK"),
        QStringLiteral("DEFAULT_ROLE"), QStringLiteral("DIMENSION"), QStringLiteral("DIRECTORY"), QStringLiteral("FUNCTION"),
        QStringLiteral("INDEX"), QStringLiteral("INDEXTYPE"), QStringLiteral("JAVA_SOURCE"), QStringLiteral("JOB"),
        QStringLiteral("LIBRARY"), QStringLiteral("MATERIALIZED_VIEW"), QStringLiteral("MATERIALIZED_VIEW_LOG"),
        QStringLiteral("OBJECT_GRANT"), QStringLiteral("OPERATOR"), QStringLiteral("PACKAGE"), QStringLiteral("PACKAGE_SPEC"),
        QStringLiteral("PACKAGE_BODY"), QStringLiteral("PROCEDURE"), QStringLiteral("PROFILE"), QStringLiteral("REF_CONSTRAINT"),
        QStringLiteral("ROLE"), QStringLiteral("ROLE_GRANT"), QStringLiteral("ROLLBACK_SEGMENT"), QStringLiteral("SEQUENCE"),
        QStringLiteral("SYNONYM"), QStringLiteral("SYSTEM_GRANT"), QStringLiteral("TABLE"), QStringLiteral("TABLESPACE"),
        QStringLiteral("TABLESPACE_QUOTA"), QStringLiteral("TRIGGER"), QStringLiteral("TYPE"), QStringLiteral("TYPE_SPEC"),
        QStringLiteral("TYPE_BODY"), QStringLiteral("USER"), QStringLiteral("VIEW"), QStringLiteral("XMLSCHEMA")};
    return kinds.contains(type);
}

QString EmbeddedCodeDdl::Ddl(sqlite3* db, const QString& type, const QString& owner, const QString& name, bool terminator)
{
    if (type == QLatin1String("VIEW"))
        return View(db, owner, name, terminator);
    const bool package = type.startsWith(QLatin1String("PACKAGE"));
    if (package || type.startsWith(QLatin1String("TYPE"))) {
        const QString kind = package ? QStringLiteral("PACKAGE") : QStringLiteral("TYPE");
        const QString header = Unit(db, kind, owner, name, terminator);
        if (type.endsWith(QLatin1String("_SPEC")) || header.isEmpty())
            return header;
        const QString body = Unit(db, kind + QStringLiteral(" BODY"), owner, name, terminator);
        if (type.endsWith(QLatin1String("_BODY")))
            return body;
        return body.isEmpty() ? header : header + QLatin1Char('\n') + body;
    }
    return Unit(db, type, owner, name, terminator);
}
