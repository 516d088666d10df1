#include "ora/embedded/EmbeddedUnitDdl.h"

#include "ora/core/OraError.h"
#include "ora/core/OraSingleTableQuery.h"
#include "ora/core/SqlQuote.h"
#include "ora/embedded/EmbeddedConnection.h"
#include "ora/embedded/EmbeddedNames.h"
#include "ora/embedded/EmbeddedObjectTimes.h"
#include "ora/embedded/EmbeddedRecycleBin.h"
#include "ora/embedded/EmbeddedStoredObjects.h"
#include "ora/embedded/EmbeddedText.h"
#include "ora/embedded/EmbeddedTriggerHeader.h"
#include "ora/embedded/EmbeddedTypes.h"
#include "ora/embedded/plsql/PlsqlEngine.h"
#include "ora/embedded/plsql/PlsqlTriggers.h"

#include <QRegularExpression>
#include <QScopeGuard>

#include <sqlite3.h>

bool EmbeddedUnitDdl::Run(const QString& sql)
{
    QRegularExpressionMatch m;
    if ((m = EmbeddedText::Re("^\\s*DROP\\s+TRIGGER\\s+(?:(\"[^\"]+\"|[\\w$#]+)\\s*\\.\\s*)?(\"[^\"]+\"|[\\w$#]+)\\s*;?\\s*$").match(sql)).hasMatch()) {
        const QString owner = m.captured(1).isEmpty() ? conn.CurrentSchema() : OraSingleTableQuery::Unquoted(m.captured(1));
        const QString name = OraSingleTableQuery::Unquoted(m.captured(2));
        if ((owner != conn.m_user && !conn.m_dba) || !conn.m_schemas.contains(owner) || ObjectHoldingTrigger(owner, name).isEmpty())
            throw OraError::Server(4080, QStringLiteral("trigger '%1' does not exist").arg(name));
        const QStringList on = conn.FirstRow(QStringLiteral("SELECT table_owner, table_name FROM tvkcat.trigger_parts WHERE owner = %1 AND name = %2")
                                            .arg(SqlQuote::Literal(owner), SqlQuote::Literal(name)));
        DropTriggers(conn.Database(owner), name);
        ForgetUnits(owner, name, {QStringLiteral("TRIGGER")});
        if (on.size() == 2 && conn.m_schemas.contains(on[0]))
            PlsqlTriggers::Install(conn.m_db, conn.Database(on[0]), on[0], on[1]);
        PlsqlEngine::Changed();
        return true;
    }
    if ((m = EmbeddedText::Re("^\\s*DROP\\s+(PROCEDURE|FUNCTION|PACKAGE\\s+BODY|PACKAGE|TYPE\\s+BODY|TYPE)\\s+(?:(\"[^\"]+\"|[\\w$#]+)\\s*\\.\\s*)?"
                "(\"[^\"]+\"|[\\w$#]+)(\\s+(?:FORCE|VALIDATE))?\\s*;?\\s*$").match(sql)).hasMatch()) {
        DropUnit(m.captured(1).toUpper().simplified(), m.captured(2).isEmpty() ? QString() : OraSingleTableQuery::Unquoted(m.captured(2)),
                 OraSingleTableQuery::Unquoted(m.captured(3)), !m.captured(4).isEmpty());
        return true;
    }
    if ((m = EmbeddedText::Re("^\\s*CREATE\\s+(?:OR\\s+REPLACE\\s+)?(?:EDITIONABLE\\s+|NONEDITIONABLE\\s+)?(PROCEDURE|FUNCTION|PACKAGE\\s+BODY|PACKAGE|TYPE\\s+BODY|TYPE)\\s+(?:\"?([\\w$#]+)\"?\\.)?\"?([\\w$#]+)\"?(.*)$").match(sql)).hasMatch()) {
        const QString type = m.captured(1).toUpper().simplified();
        const QString owner = m.captured(2).isEmpty() ? conn.CurrentSchema() : m.captured(2).toUpper();
        const QString name = m.captured(3).toUpper();
        if (owner != conn.m_user && !conn.m_dba)
            throw OraError::Server(1031, QStringLiteral("insufficient privileges"));
        if (!conn.m_schemas.contains(owner))
            throw OraError::Server(1435, QStringLiteral("user does not exist"));
        QString body = sql.trimmed();
        // A SQL*Plus "/" sent along is part of the text, as a server takes it.
        body = body.mid(EmbeddedText::Re("\\b(PROCEDURE|FUNCTION|PACKAGE|TYPE)\\b").match(body).capturedStart());
        StoreUnit(owner, name, type, body);
        return true;
    }
    if ((m = EmbeddedText::Re("^\\s*CREATE\\s+(OR\\s+REPLACE\\s+)?(?:EDITIONABLE\\s+|NONEDITIONABLE\\s+)?TRIGGER\\s+(?:\"?([\\w$#]+)\"?\\.)?\"?([\\w$#]+)\"?(.*)$").match(sql)).hasMatch()) {
        CreateTrigger(sql, !m.captured(1).isEmpty(), m.captured(2).isEmpty() ? conn.CurrentSchema() : m.captured(2).toUpper(),
                      m.captured(3).toUpper());
        return true;
    }    return false;
}

QString EmbeddedUnitDdl::StoredText(const QString& owner, const QString& name, const QString& type)
{
    return conn.FirstRow(QStringLiteral("SELECT group_concat(text, '') FROM (SELECT text FROM tvkcat.source WHERE owner = %1"
                                   " AND name = %2 AND type = %3 ORDER BY line)").arg(SqlQuote::Literal(owner), SqlQuote::Literal(name), SqlQuote::Literal(type)))
        .value(0);
}

EmbeddedArguments::Type EmbeddedUnitDdl::ResolveArgumentType(const QString& owner, const QStringList& parts,
                                                                const QString& attribute)
{
    EmbeddedArguments::Type t;
    t.dataType = QStringLiteral("UNDEFINED");
    const bool qualified = parts.size() > 1 && conn.m_schemas.contains(parts[0]);
    if (attribute == QLatin1String("TYPE") && (parts.size() == 2 || (parts.size() == 3 && qualified))) {
        const QStringList c = conn.FirstRow(QStringLiteral("SELECT DATA_TYPE, DATA_LENGTH, DATA_PRECISION, DATA_SCALE FROM temp.\"ALL_TAB_COLUMNS\""
                                                      " WHERE OWNER = %1 AND TABLE_NAME = %2 AND COLUMN_NAME = %3")
                                           .arg(SqlQuote::Literal(parts.size() == 3 ? parts[0] : owner), SqlQuote::Literal(EmbeddedNames::Oracle(parts[parts.size() - 2])),
                                                SqlQuote::Literal(EmbeddedNames::Oracle(parts.constLast()))));
        if (!c.isEmpty()) {
            t.dataType = t.plsType = c[0];
            t.length = c[1];
            t.precision = c[2];
            t.scale = c[3];
        }
        return t;
    }
    if (attribute == QLatin1String("ROWTYPE") && (parts.size() == 1 || (parts.size() == 2 && qualified))) {
        const QString o = parts.size() == 2 ? parts[0] : owner;
        if (conn.Count(QStringLiteral("SELECT count(*) FROM temp.\"ALL_TAB_COLUMNS\" WHERE OWNER = %1 AND TABLE_NAME = %2")
                      .arg(SqlQuote::Literal(o), SqlQuote::Literal(EmbeddedNames::Oracle(parts.constLast()))))) {
            t.dataType = QStringLiteral("PL/SQL RECORD");
            t.typeOwner = o;
            t.typeName = parts.constLast();
        }
        return t;
    }
    if (!attribute.isEmpty())
        return t;
    // A schema-level type, then a type a package declares.
    if (parts.size() == 1 || (parts.size() == 2 && qualified)) {
        const QString o = parts.size() == 2 ? parts[0] : owner;
        const QString kind = EmbeddedArguments::SchemaTypeKind(StoredText(o, parts.constLast(), QStringLiteral("TYPE")));
        if (!kind.isEmpty()) {
            t.dataType = kind;
            t.typeOwner = o;
            t.typeName = parts.constLast();
            return t;
        }
    }
    if (parts.size() == 2 || (parts.size() == 3 && qualified)) {
        const QString o = parts.size() == 3 ? parts[0] : owner;
        const QString package = parts[parts.size() - 2];
        const QString kind = EmbeddedArguments::DeclaredTypes(StoredText(o, package, QStringLiteral("PACKAGE"))).value(parts.constLast());
        if (!kind.isEmpty()) {
            t.dataType = kind;
            t.typeOwner = o;
            t.typeName = package;
            t.typeSubname = parts.constLast();
        }
    }
    return t;
}

QStringList EmbeddedUnitDdl::ArgumentStatements(const QString& owner, const QString& name, const QString& type,
                                                   const QString& text, bool valid)
{
    QStringList stmts;
    if (type == QLatin1String("PACKAGE"))
        stmts << QStringLiteral("DELETE FROM tvkcat.arguments WHERE owner = %1 AND package_name = %2").arg(SqlQuote::Literal(owner), SqlQuote::Literal(name));
    else if (type == QLatin1String("PROCEDURE") || type == QLatin1String("FUNCTION"))
        stmts << QStringLiteral("DELETE FROM tvkcat.arguments WHERE owner = %1 AND package_name IS NULL AND object_name = %2")
                     .arg(SqlQuote::Literal(owner), SqlQuote::Literal(name));
    if (!valid || stmts.isEmpty() || text.isNull())
        return stmts;
    const auto rows = EmbeddedArguments::Derive(type, owner, name, text, [&](const QStringList& parts, const QString& attr) {
        return ResolveArgumentType(owner, parts, attr);
    });
    const auto val = [](const QString& v) { return v.isEmpty() ? QStringLiteral("NULL") : SqlQuote::Literal(v); };
    for (const EmbeddedArguments::Row& r : rows)
        stmts << QStringLiteral("INSERT INTO tvkcat.arguments VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, %13, %14,"
                                " %15, %16, %17, %18)")
                     .arg(SqlQuote::Literal(owner), val(r.packageName), SqlQuote::Literal(r.objectName), val(r.overload))
                     .arg(r.subprogramId)
                     .arg(val(r.argumentName))
                     .arg(r.position)
                     .arg(r.sequence)
                     .arg(val(r.type.dataType), val(r.defaulted), val(r.inOut), val(r.type.length), val(r.type.precision),
                          val(r.type.scale), val(r.type.typeOwner), val(r.type.typeName), val(r.type.typeSubname))
                     .arg(val(r.type.plsType));
    return stmts;
}

void EmbeddedUnitDdl::StoreUnit(const QString& owner, const QString& name, const QString& type, const QString& text)
{
    QVector<EmbeddedDependencies::Referenced> dependencies;
    const QVector<EmbeddedCodeCheck::Error> errors = UnitErrors(type, name, owner, text, &dependencies);
    StoreUnit(owner, name, type, text, errors, PlsqlUnitType(type) ? &dependencies : nullptr);
}

bool EmbeddedUnitDdl::PlsqlUnitType(const QString& type)
{
    return type == QLatin1String("PROCEDURE") || type == QLatin1String("FUNCTION") || type == QLatin1String("PACKAGE")
           || type == QLatin1String("PACKAGE BODY") || type == QLatin1String("TYPE BODY");
}

QVector<EmbeddedCodeCheck::Error> EmbeddedUnitDdl::UnitErrors(const QString& type, const QString& name, const QString& owner,
                                                                  const QString& text,
                                                                  QVector<EmbeddedDependencies::Referenced>* dependencies)
{
    if (PlsqlUnitType(type) || type == QLatin1String("TRIGGER")) {
        // A compound trigger's sections are checked for their shape first: each END names its own timing point.
        if (type == QLatin1String("TRIGGER") && EmbeddedTriggerHeader::Parse(text).value_or(EmbeddedTriggerHeader()).compound) {
            const QVector<EmbeddedCodeCheck::Error> shape = EmbeddedCodeCheck::Check(type, name, text);
            if (!shape.isEmpty())
                return shape;
        }
        QVector<EmbeddedCodeCheck::Error> errors;
        QVector<PlsqlUnit::Dependency> referenced;
        for (const PlsqlDiagnostic& d : conn.m_plsql->Compile(owner, name, type, text, &referenced))
            errors.push_back({d.line, d.col, d.text});
        if (dependencies)
            for (const PlsqlUnit::Dependency& d : referenced)
                dependencies->push_back({d.owner, d.name, d.type});
        return errors;
    }
    QVector<EmbeddedCodeCheck::Error> errors = EmbeddedCodeCheck::Check(type, name, text);
    // A body that parses needs its package or type.
    if (errors.isEmpty() && type.endsWith(QLatin1String(" BODY")) && conn.ObjectHoldingName(owner, name) != type.chopped(5))
        errors = {{0, 0, QStringLiteral("PLS-00304: cannot compile body of '%1' without its specification").arg(name)}};
    // Names are resolved once the text parses, as the server does.
    if (errors.isEmpty())
        for (const auto& m : EmbeddedStoredObjects::MissingTables(conn.m_db, owner, text))
            errors.push_back({m.line, m.position, m.text});
    if (errors.isEmpty() && type == QLatin1String("TYPE"))
        errors = EmbeddedTypes::Check(conn.m_db, owner, text);
    // A trigger's lines count from its PL/SQL block.
    if (type == QLatin1String("TRIGGER")) {
        const int before = EmbeddedStoredObjects::SplitTrigger(text).linesBeforeBlock;
        for (auto& e : errors)
            e.line = qMax(1, e.line - before);
    }
    std::sort(errors.begin(), errors.end(), [](const auto& a, const auto& b) {
        return a.line != b.line ? a.line < b.line : a.position < b.position;
    });
    return errors;
}

void EmbeddedUnitDdl::StoreUnit(const QString& owner, const QString& name, const QString& type, const QString& text,
                                   const QVector<EmbeddedCodeCheck::Error>& errors,
                                   const QVector<EmbeddedDependencies::Referenced>* dependencies)
{
    const QString key = QStringLiteral("owner = %1 AND name = %2 AND type = %3").arg(SqlQuote::Literal(owner), SqlQuote::Literal(name), SqlQuote::Literal(type));
    QStringList stmts;
    stmts << QStringLiteral("DELETE FROM tvkcat.source WHERE ") + key << QStringLiteral("DELETE FROM tvkcat.errors WHERE ") + key
          << QStringLiteral("INSERT OR REPLACE INTO tvkcat.objects VALUES (%1, %2, %3, %4, datetime('now','localtime'))")
                 .arg(SqlQuote::Literal(owner), SqlQuote::Literal(name), SqlQuote::Literal(type), SqlQuote::Literal(errors.isEmpty() ? QStringLiteral("VALID") : QStringLiteral("INVALID")));
    // The argument rows follow the header that compiled; a unit with errors has none.
    stmts << ArgumentStatements(owner, name, type, text, errors.isEmpty());
    stmts << QStringLiteral("INSERT OR REPLACE INTO tvkcat.plsql_settings VALUES (%1, %2, %3, %4)")
                 .arg(SqlQuote::Literal(owner), SqlQuote::Literal(name), SqlQuote::Literal(type))
                 .arg(conn.m_compileDebug || (conn.m_plsql && conn.m_plsql->DebugInfo()) ? 1 : 0);
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (int i = 0; i < lines.size(); ++i)
        stmts << QStringLiteral("INSERT INTO tvkcat.source VALUES (%1, %2, %3, %4, %5)")
                     .arg(SqlQuote::Literal(owner), SqlQuote::Literal(name), SqlQuote::Literal(type)).arg(i + 1).arg(SqlQuote::Literal(lines[i] + QLatin1Char('\n')));
    for (int i = 0; i < errors.size(); ++i)
        stmts << QStringLiteral("INSERT INTO tvkcat.errors VALUES (%1, %2, %3, %4, %5, %6, %7)")
                     .arg(SqlQuote::Literal(owner), SqlQuote::Literal(name), SqlQuote::Literal(type)).arg(i + 1).arg(errors[i].line).arg(errors[i].position)
                     .arg(SqlQuote::Literal(errors[i].text));
    // All of the unit or none of it.
    conn.Exec(QStringLiteral("SAVEPOINT tvk_unit"));
    try {
        for (const QString& st : stmts)
            conn.Exec(st);
        EmbeddedObjectTimes::Touched(conn.m_db, owner, name, type);
        EmbeddedStoredObjects::Stored(conn.m_db, owner, name, type, text);
        if (dependencies)
            EmbeddedDependencies::Record(conn.m_db, conn.m_user, owner, name, type, *dependencies);
        EmbeddedTypes::Stored(conn.m_db, owner, name, type, text, errors.isEmpty());
    } catch (...) {
        sqlite3_exec(conn.m_db, "ROLLBACK TO tvk_unit; RELEASE tvk_unit", nullptr, nullptr, nullptr);
        throw;
    }
    conn.Exec(QStringLiteral("RELEASE tvk_unit"));
    // What every session compiled against the old unit is to be compiled again.
    PlsqlEngine::Changed();
    if (!errors.isEmpty())
        conn.m_warning = OraError::Server(24344, QStringLiteral("success with compilation error"));
}

void EmbeddedUnitDdl::CreateTrigger(const QString& sql, bool replace, const QString& owner, const QString& name)
{
    if (owner != conn.m_user && !conn.m_dba)
        throw OraError::Server(1031, QStringLiteral("insufficient privileges"));
    if (!conn.m_schemas.contains(owner))
        throw OraError::Server(1435, QStringLiteral("user does not exist"));
    QString text = sql.trimmed();
    text = text.mid(EmbeddedText::Re("\\bTRIGGER\\b").match(text).capturedStart());
    // Triggers on the schema's or the database's events the instance cannot fire honestly:
    // refused as for a user without the right to create them.
    if (EmbeddedText::Re("^TRIGGER\\s+\\S+\\s+(?:BEFORE|AFTER|INSTEAD\\s+OF)\\s+[\\w\\s]+?\\s+ON\\s+(?:[\\w$#\"]+\\s*\\.\\s*)?(?:SCHEMA|DATABASE)\\b").match(text).hasMatch())
        throw OraError::Server(1031, QStringLiteral("insufficient privileges"));
    const std::optional<EmbeddedTriggerHeader> header = EmbeddedTriggerHeader::Parse(text);
    QVector<EmbeddedDependencies::Referenced> dependencies;
    const QVector<EmbeddedCodeCheck::Error> errors = UnitErrors(QStringLiteral("TRIGGER"), name, owner, text, &dependencies);
    if (!header && errors.isEmpty())
        throw OraError::Server(4079, QStringLiteral("invalid trigger specification"));
    // A table without its owner is the current schema's, whoever owns the trigger; a table
    // of another user's schema needs the right to create any trigger.
    const QString tableOwner = header && !header->tableOwner.isEmpty() ? header->tableOwner : conn.CurrentSchema();
    if (tableOwner != conn.m_user && !conn.m_dba)
        throw OraError::Server(1031, QStringLiteral("insufficient privileges"));
    if (header) {
        const QString held = conn.m_schemas.contains(tableOwner) ? conn.ObjectHoldingName(tableOwner, header->table) : QString();
        if (held != QLatin1String("TABLE") && held != QLatin1String("VIEW"))
            throw OraError::Server(942, QStringLiteral("table or view does not exist"));
        PlsqlTriggers::CheckBaseObject(*header, text, held == QLatin1String("VIEW"));
        PlsqlTriggers::CheckBaseObject(*header, text, held == QLatin1String("VIEW"));
        // PRECEDES orders reverse crossedition triggers, which an instance without editions has none of.
        if (header->precedes)
            throw OraError::Server(25025, QStringLiteral("cannot specify PRECEDES clause"));
    }
    if (header && tableOwner != owner)
        throw OraError::Server(3001, QStringLiteral("unimplemented feature (a trigger on a table of another schema in the demo instance)"));
    const bool exists = !ObjectHoldingTrigger(owner, name).isEmpty();
    if (exists && !replace)
        throw OraError::Server(4081, QStringLiteral("trigger '%1' already exists").arg(name));

    // The old trigger stays until the new one stands; the engine runs its body (see PlsqlTriggers).
    // A trigger made anew on another table leaves the old one.
    const QStringList before = conn.FirstRow(QStringLiteral("SELECT table_owner, table_name FROM tvkcat.trigger_parts WHERE owner = %1 AND name = %2")
                                            .arg(SqlQuote::Literal(owner), SqlQuote::Literal(name)));
    conn.Exec(QStringLiteral("SAVEPOINT tvk_trigger"));
    try {
        if (exists)
            DropTriggers(conn.Database(owner), name);
        StoreUnit(owner, name, QStringLiteral("TRIGGER"), text, errors, &dependencies);
        if (before.size() == 2 && conn.m_schemas.contains(before[0]) && (before[0] != tableOwner || !header || before[1] != header->table))
            PlsqlTriggers::Install(conn.m_db, conn.Database(before[0]), before[0], before[1]);
        if (header)
            PlsqlTriggers::Install(conn.m_db, conn.Database(tableOwner), tableOwner, header->table);
    } catch (...) {
        sqlite3_exec(conn.m_db, "ROLLBACK TO tvk_trigger; RELEASE tvk_trigger", nullptr, nullptr, nullptr);
        throw;
    }
    conn.Exec(QStringLiteral("RELEASE tvk_trigger"));
}

void EmbeddedUnitDdl::DropTriggers(const QString& db, const QString& name)
{
    // An invalid trigger stands in SQLite once for each of its events.
    for (const QString& n : {name, name + QStringLiteral("$2"), name + QStringLiteral("$3")})
        conn.Exec(QStringLiteral("DROP TRIGGER IF EXISTS %1.\"%2\"").arg(db, n));
}

void EmbeddedUnitDdl::ForgetUnits(const QString& owner, const QString& name, const QStringList& types)
{
    QStringList quoted;
    for (const QString& t : types)
        quoted << SqlQuote::Literal(t);
    const QString key = QStringLiteral("owner = %1 AND name = %2 AND type IN (%3)").arg(SqlQuote::Literal(owner), SqlQuote::Literal(name), quoted.join(QStringLiteral(", ")));
    conn.Exec(QStringLiteral("SAVEPOINT tvk_drop"));
    try {
        conn.Exec(QStringLiteral("DELETE FROM tvkcat.source WHERE %1; DELETE FROM tvkcat.errors WHERE %1; DELETE FROM tvkcat.objects WHERE %1;"
                            " DELETE FROM tvkcat.plsql_settings WHERE %1").arg(key));
        for (const QString& t : types)
            for (const QString& st : ArgumentStatements(owner, name, t, QString(), false))
                conn.Exec(st);
        EmbeddedStoredObjects::Forget(conn.m_db, owner, name, types);
        EmbeddedTypes::Forget(conn.m_db, owner, name, types);
        EmbeddedObjectTimes::Dropped(conn.m_db, owner, name, types);
    } catch (...) {
        sqlite3_exec(conn.m_db, "ROLLBACK TO tvk_drop; RELEASE tvk_drop", nullptr, nullptr, nullptr);
        throw;
    }
    conn.Exec(QStringLiteral("RELEASE tvk_drop"));
}

void EmbeddedUnitDdl::DropUnit(const QString& type, const QString& owner, const QString& name, bool typeOption)
{
    const QString schema = owner.isEmpty() ? conn.CurrentSchema() : owner;
    const bool isType = type == QLatin1String("TYPE");
    if (typeOption && !isType)
        throw OraError::Server(933, QStringLiteral("SQL command not properly ended"));
    if (!conn.Count(QStringLiteral("SELECT count(*) FROM tvkcat.objects WHERE owner = %1 AND name = %2 AND type = %3")
                   .arg(SqlQuote::Literal(schema), SqlQuote::Literal(name), SqlQuote::Literal(type))))
        throw OraError::Server(4043, QStringLiteral("object %1 does not exist").arg(owner.isEmpty() ? name : owner + QLatin1Char('.') + name));
    if (schema != conn.m_user && !conn.m_dba)
        throw OraError::Server(1031, QStringLiteral("insufficient privileges"));
    if (isType) {
        EmbeddedRecycleBin::PurgeUsing(conn.BinSession(), schema, schema == conn.m_user ? QStringLiteral("main") : schema, name);
        EmbeddedTypes::CheckDrop(conn.m_db, conn.Database(schema), schema, name, typeOption);
    }
    // Dropping a package or type drops its body; dropping a body alone leaves the package or type.
    QStringList types{type};
    if (type == QLatin1String("PACKAGE") || isType)
        types << type + QStringLiteral(" BODY");
    ForgetUnits(schema, name, types);
}

QString EmbeddedUnitDdl::ObjectHoldingTrigger(const QString& owner, const QString& name)
{
    sqlite3_stmt* st = nullptr;
    const QByteArray n = name.toUtf8(), o = owner.toUtf8();
    const QString db = conn.Database(owner);
    const QByteArray q = QStringLiteral("SELECT 'TRIGGER' FROM %1.sqlite_master WHERE type = 'trigger' AND upper(name) = ?1"
                                        " UNION ALL SELECT type FROM tvkcat.objects WHERE owner = ?2 AND name = ?1 AND type = 'TRIGGER'")
                             .arg(db).toUtf8();
    QString found;
    if (sqlite3_prepare_v2(conn.m_db, q.constData(), -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, n.constData(), n.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, o.constData(), o.size(), SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW)
            found = QStringLiteral("TRIGGER");
    }
    sqlite3_finalize(st);
    return found;
}

bool EmbeddedUnitDdl::AlterTrigger(const QString& sql)
{
    const auto unquote = [](const QString& n) { return n.startsWith(QLatin1Char('"')) ? n.mid(1, n.size() - 2) : n.toUpper(); };
    const QRegularExpressionMatch all =
        EmbeddedText::Re("^\\s*ALTER\\s+TABLE\\s+(?:(\"[^\"]+\"|[A-Za-z][\\w$#]*)\\s*\\.\\s*)?(\"[^\"]+\"|[A-Za-z][\\w$#]*)\\s+(ENABLE|DISABLE)\\s+ALL\\s+TRIGGERS\\s*;?\\s*$")
            .match(sql);
    if (all.hasMatch()) {
        const QString owner = all.captured(1).isEmpty() ? conn.CurrentSchema() : unquote(all.captured(1));
        const QString table = unquote(all.captured(2));
        const QString held = conn.m_schemas.contains(owner) ? conn.ObjectHoldingName(owner, table) : QString();
        if (held != QLatin1String("TABLE"))
            throw OraError::Server(942, QStringLiteral("table or view does not exist"));
        if (owner != conn.m_user && !conn.m_dba)
            throw OraError::Server(1031, QStringLiteral("insufficient privileges"));
        conn.Exec(QStringLiteral("UPDATE tvkcat.trigger_parts SET status = %1 WHERE table_owner = %2 AND table_name = %3")
                 .arg(SqlQuote::Literal(all.captured(3).toUpper() == QLatin1String("ENABLE") ? QStringLiteral("ENABLED") : QStringLiteral("DISABLED")),
                      SqlQuote::Literal(owner), SqlQuote::Literal(table)));
        PlsqlEngine::Changed();
        return true;
    }
    const QRegularExpressionMatch m =
        EmbeddedText::Re("^\\s*ALTER\\s+TRIGGER\\s+(\"[^\"]+\"|[A-Za-z][\\w$#]*)(?:\\s*\\.\\s*(\"[^\"]+\"|[A-Za-z][\\w$#]*))?"
           "\\s+(ENABLE|DISABLE|COMPILE(?:\\s+DEBUG)?(?:\\s+REUSE\\s+SETTINGS)?)\\s*;?\\s*$")
            .match(sql);
    if (!m.hasMatch())
        return false;
    const QString owner = m.captured(2).isEmpty() ? conn.CurrentSchema() : unquote(m.captured(1));
    const QString name = unquote(m.captured(2).isEmpty() ? m.captured(1) : m.captured(2));
    if (!conn.m_schemas.contains(owner) || ObjectHoldingTrigger(owner, name).isEmpty())
        throw OraError::Server(4080, QStringLiteral("trigger '%1' does not exist").arg(name));
    if (owner != conn.m_user && !conn.m_dba)
        throw OraError::Server(1031, QStringLiteral("insufficient privileges"));
    const QString action = m.captured(3).toUpper();
    if (action.startsWith(QLatin1String("COMPILE"))) {
        conn.m_compileDebug = action.contains(QLatin1String("DEBUG"));
        const auto debugDone = qScopeGuard([this] { conn.m_compileDebug = false; });
        QString text = StoredText(owner, name, QStringLiteral("TRIGGER"));
        if (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        const QString status = conn.FirstRow(QStringLiteral("SELECT status FROM tvkcat.trigger_parts WHERE owner = %1 AND name = %2")
                                            .arg(SqlQuote::Literal(owner), SqlQuote::Literal(name)))
                                   .value(0);
        QVector<EmbeddedDependencies::Referenced> dependencies;
        const QVector<EmbeddedCodeCheck::Error> errors = UnitErrors(QStringLiteral("TRIGGER"), name, owner, text, &dependencies);
        StoreUnit(owner, name, QStringLiteral("TRIGGER"), text, errors, &dependencies);
        // Compiling keeps the trigger as enabled or disabled as it was.
        conn.Exec(QStringLiteral("UPDATE tvkcat.trigger_parts SET status = %1 WHERE owner = %2 AND name = %3")
                 .arg(SqlQuote::Literal(status.isEmpty() ? QStringLiteral("ENABLED") : status), SqlQuote::Literal(owner), SqlQuote::Literal(name)));
        return true;
    }
    conn.Exec(QStringLiteral("UPDATE tvkcat.trigger_parts SET status = %1 WHERE owner = %2 AND name = %3")
             .arg(SqlQuote::Literal(action == QLatin1String("ENABLE") ? QStringLiteral("ENABLED") : QStringLiteral("DISABLED")), SqlQuote::Literal(owner), SqlQuote::Literal(name)));
    EmbeddedObjectTimes::Touched(conn.m_db, owner, name, QStringLiteral("TRIGGER"));
    PlsqlEngine::Changed();
    return true;
}

bool EmbeddedUnitDdl::CompileStored(const QString& sql)
{
    // ALTER PROCEDURE|FUNCTION|PACKAGE [owner.]name COMPILE [DEBUG] [PACKAGE|SPECIFICATION|BODY]:
    // the stored source is checked again, as a CREATE would check it.
    const QRegularExpressionMatch m =
        EmbeddedText::Re("^\\s*ALTER\\s+(PROCEDURE|FUNCTION|PACKAGE)\\s+(\"[^\"]+\"|[A-Za-z][\\w$#]*)(?:\\s*\\.\\s*(\"[^\"]+\"|[A-Za-z][\\w$#]*))?"
           "\\s+COMPILE(\\s+DEBUG)?(?:\\s+(PACKAGE|SPECIFICATION|BODY))?(?:\\s+REUSE\\s+SETTINGS)?\\s*;?\\s*$")
            .match(sql);
    if (!m.hasMatch())
        return false;
    const auto unquote = [](const QString& n) { return n.startsWith(QLatin1Char('"')) ? n.mid(1, n.size() - 2) : n.toUpper(); };
    const QString kind = m.captured(1).toUpper();
    const QString owner = m.captured(3).isEmpty() ? conn.CurrentSchema() : unquote(m.captured(2));
    const QString unit = unquote(m.captured(3).isEmpty() ? m.captured(2) : m.captured(3));
    if (conn.ObjectHoldingName(owner, unit) != kind)
        throw OraError::Server(4043, QStringLiteral("object %1 does not exist").arg(unit));
    if (owner != conn.m_user && !conn.m_dba)
        throw OraError::Server(1031, QStringLiteral("insufficient privileges"));
    const QString part = m.captured(5).toUpper();
    // COMPILE DEBUG: the units stored below carry debug information.
    conn.m_compileDebug = !m.captured(4).isEmpty();
    const auto debugDone = qScopeGuard([this] { conn.m_compileDebug = false; });
    QStringList types;
    if (kind != QLatin1String("PACKAGE") || part != QLatin1String("BODY"))
        types << kind;
    if (kind == QLatin1String("PACKAGE") && part != QLatin1String("SPECIFICATION")
        && !StoredText(owner, unit, QStringLiteral("PACKAGE BODY")).isEmpty())
        types << QStringLiteral("PACKAGE BODY");
    std::optional<OraError> warning;
    for (const QString& type : types) {
        QString text = StoredText(owner, unit, type);
        if (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        StoreUnit(owner, unit, type, text);
        if (conn.m_warning)
            warning = conn.m_warning;
    }
    conn.m_warning = warning;
    return true;
}
