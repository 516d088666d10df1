#include "schema/batch/BatchStatements.h"

#include "ora/core/SqlQuote.h"
#include "schema/batch/BatchOptionSet.h"

namespace {
QString Q(const QString& name)
{
    return SqlQuote::Name(name);
}

QString Qualified(const BatchChoice& c, const QString& name)
{
    return Q(c.schema) + u'.' + Q(name);
}

// A quoted name as the text of a PL/SQL literal.
QString StatsName(const QString& name)
{
    return Q(name).replace(u'\'', QStringLiteral("''"));
}

QString DropWords(const BatchChoice& c)
{
    const QString words = BatchOptionSet::Words(c.dropOption);
    return words.isEmpty() ? QString() : u' ' + words;
}

QString Drop(const BatchChoice& c, const QString& name, QString* refusal)
{
    const QString& t = c.type;
    const bool isPublic = c.schema.compare(QLatin1String("PUBLIC"), Qt::CaseInsensitive) == 0;
    if (t == QLatin1String("DATABASE LINK")) {
        if (isPublic)
            return QStringLiteral("DROP PUBLIC ") + t + u' ' + Q(name);
        // the statement names no schema: it always drops the connected user's own link
        if (c.schema.compare(c.sessionUser, Qt::CaseInsensitive) != 0) {
            *refusal = c.schema.isEmpty()
                           ? QStringLiteral("Only your own and public database links can be dropped here; choose your own "
                                            "schema or PUBLIC.")
                           : QStringLiteral("Only your own and public database links can be dropped here; connect as ")
                                 + c.schema + QStringLiteral(" to drop its links.");
            return QString();
        }
        return QStringLiteral("DROP ") + t + u' ' + Q(name);
    }
    if (t == QLatin1String("SYNONYM")) {
        if (isPublic)
            return QStringLiteral("DROP PUBLIC SYNONYM ") + Q(name) + u' ' + DropWords(c);
        return QStringLiteral("DROP SYNONYM ") + Qualified(c, name) + u' ' + DropWords(c);
    }
    static const QStringList unowned{QStringLiteral("PROFILE"),   QStringLiteral("OUTLINE"),
                                     QStringLiteral("ROLE"),      QStringLiteral("ROLLBACK SEGMENT"),
                                     QStringLiteral("DIRECTORY"), QStringLiteral("TABLESPACE"),
                                     QStringLiteral("USER")};
    if (unowned.contains(t))
        return QStringLiteral("DROP ") + t + u' ' + Q(name) + u' ' + DropWords(c);
    if (t == QLatin1String("REDO LOG GROUP"))
        return QStringLiteral("ALTER DATABASE DROP LOGFILE GROUP ") + name;
    if (t == QLatin1String("MATERIALIZED VIEW LOG"))
        return QStringLiteral("DROP ") + t + QStringLiteral(" ON ") + Qualified(c, name) + u' ' + DropWords(c);
    return QStringLiteral("DROP ") + t + u' ' + Qualified(c, name) + u' ' + DropWords(c);
}

QString Constraint(const BatchChoice& c, const QString& name, const QString& action)
{
    return QStringLiteral("ALTER TABLE  ") + Qualified(c, c.constraintTables.value(name)) + u' ' + action
           + QStringLiteral(" CONSTRAINT ") + Q(name);
}

QString Compile(const BatchChoice& c, const QString& name)
{
    if (c.type == QLatin1String("PACKAGE"))
        return QStringLiteral("ALTER ") + c.type + u' ' + Qualified(c, name) + QStringLiteral("  COMPILE PACKAGE");
    if (c.type == QLatin1String("FUNCTION") || c.type == QLatin1String("PROCEDURE") || c.type == QLatin1String("TRIGGER"))
        return QStringLiteral("ALTER ") + c.type + u' ' + Qualified(c, name) + QStringLiteral("  COMPILE");
    return QString();
}

QString Analyze(const BatchChoice& c, const QString& name)
{
    if (c.majorVersion <= 8)
        return QStringLiteral("ANALYZE ") + c.type + u' ' + Qualified(c, name)
               + (c.compute ? QStringLiteral("  COMPUTE STATISTICS") : QStringLiteral("  ESTIMATE STATISTICS"));
    const QString percent = c.compute ? QStringLiteral("NULL") : QStringLiteral("DBMS_STATS.AUTO_SAMPLE_SIZE");
    if (c.type == QLatin1String("TABLE"))
        return QStringLiteral("BEGIN DBMS_STATS.GATHER_TABLE_STATS(ownname => '") + StatsName(c.schema)
               + QStringLiteral("', tabname => '") + StatsName(name) + QStringLiteral("', estimate_percent=>") + percent
               + QStringLiteral("); END");
    if (c.type == QLatin1String("INDEX"))
        return QStringLiteral("BEGIN DBMS_STATS.GATHER_INDEX_STATS(ownname => '") + StatsName(c.schema)
               + QStringLiteral("', indname => '") + StatsName(name) + QStringLiteral("', estimate_percent=>") + percent
               + QStringLiteral("); END");
    // the package gathers only tables and indexes
    return QString();
}

QString Statement(const BatchChoice& c, const QString& name, QString* refusal)
{
    const QString& op = c.operation;
    const bool constraint = c.type == QLatin1String("CONSTRAINT");
    if (op == QLatin1String("DROP"))
        return constraint ? Constraint(c, name, op) : Drop(c, name, refusal);
    if (op == QLatin1String("COMPILE"))
        return Compile(c, name);
    if (op == QLatin1String("ANALYZE"))
        return Analyze(c, name);
    if (op == QLatin1String("TRUNCATE"))
        return QStringLiteral("TRUNCATE ") + c.type + u' ' + Qualified(c, name);
    if (op == QLatin1String("ENABLE") || op == QLatin1String("DISABLE")) {
        if (constraint)
            return Constraint(c, name, op);
        if (c.type == QLatin1String("TRIGGER"))
            return QStringLiteral("ALTER ") + c.type + u' ' + Qualified(c, name) + u' ' + op;
        return QString();
    }
    if (op == QLatin1String("REBUILD")) {
        if (c.type != QLatin1String("INDEX"))
            return QString();
        return QStringLiteral("ALTER INDEX ") + Qualified(c, name) + QStringLiteral(" REBUILD")
               + (c.noLogging ? QStringLiteral(" NOLOGGING ") : QString()) + (c.online ? QStringLiteral(" ONLINE ") : QString());
    }
    if (op == QLatin1String("CREATE PUBLIC SYNONYM"))
        return QStringLiteral("CREATE  PUBLIC  SYNONYM ") + Q(name) + QStringLiteral(" FOR ") + Qualified(c, name);
    if (op == QLatin1String("LOCK") || op == QLatin1String("UNLOCK"))
        return QStringLiteral("ALTER USER ") + Q(name) + QStringLiteral(" ACCOUNT ") + op;
    return QString();
}
} // namespace

QString BatchScript::Text() const
{
    QString text;
    for (const QString& s : statements)
        text += s + QStringLiteral(";\r\n");
    return text;
}

bool BatchStatements::NeedsConstraintTables(const QString& operation, const QString& type)
{
    return type == QLatin1String("CONSTRAINT")
           && (operation == QLatin1String("DROP") || operation == QLatin1String("ENABLE") || operation == QLatin1String("DISABLE"));
}

BatchScript BatchStatements::Build(const BatchChoice& choice)
{
    BatchScript script;
    for (const QString& name : choice.names) {
        const QString s = Statement(choice, name, &script.refusal);
        if (!script.refusal.isEmpty()) {
            script.statements.clear();
            return script;
        }
        if (!s.isEmpty())
            script.statements << s;
    }
    return script;
}
