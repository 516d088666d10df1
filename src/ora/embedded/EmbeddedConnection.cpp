#include "ora/embedded/EmbeddedConnection.h"
#include "ora/core/SqlQuote.h"

#include "ora/core/OraCollection.h"
#include "ora/core/OraError.h"
#include "ora/core/OraLob.h"
#include "ora/core/OraNoRowsCursor.h"
#include "ora/core/OraObject.h"
#include "ora/core/OraSingleTableQuery.h"
#include "ora/core/OraTypes.h"
#include "ora/embedded/EmbeddedAccessView.h"
#include "ora/embedded/EmbeddedCatalogViews.h"
#include "ora/embedded/EmbeddedAccountDdl.h"
#include "ora/embedded/EmbeddedAnalyze.h"
#include "ora/embedded/EmbeddedAlterSystem.h"
#include "ora/embedded/EmbeddedDropDdl.h"
#include "ora/embedded/EmbeddedParameters.h"
#include "ora/embedded/EmbeddedPrivileges.h"
#include "ora/embedded/EmbeddedPasswordLimits.h"
#include "ora/embedded/EmbeddedSecurityDdl.h"
#include "ora/embedded/EmbeddedStatementRun.h"
#include "ora/embedded/EmbeddedStatementWords.h"
#include "ora/embedded/EmbeddedSynonyms.h"
#include "ora/embedded/EmbeddedSystemGrants.h"
#include "ora/embedded/EmbeddedQuotaViews.h"
#include "ora/embedded/EmbeddedRedoLog.h"
#include "ora/embedded/EmbeddedStorageAlter.h"
#include "ora/embedded/EmbeddedStorageDdl.h"
#include "ora/embedded/EmbeddedInstanceViews.h"
#include "ora/embedded/EmbeddedObjectCacheViews.h"
#include "ora/embedded/EmbeddedSortUsageView.h"
#include "ora/embedded/EmbeddedIoCounters.h"
#include "ora/embedded/EmbeddedStatistics.h"
#include "ora/embedded/EmbeddedSqlAreaViews.h"
#include "ora/embedded/EmbeddedSessionHistoryView.h"
#include "ora/embedded/EmbeddedStatisticsViews.h"
#include "ora/embedded/EmbeddedStorageViews.h"
#include "ora/embedded/EmbeddedUserDdl.h"
#include "ora/embedded/EmbeddedTableAlter.h"
#include "ora/embedded/EmbeddedTableChange.h"
#include "ora/embedded/EmbeddedCheckConditions.h"
#include "ora/embedded/EmbeddedTableConstraints.h"
#include "ora/embedded/EmbeddedTableKeys.h"
#include "ora/embedded/EmbeddedSavepointNest.h"
#include "ora/embedded/EmbeddedTableLocks.h"
#include "ora/embedded/EmbeddedTableStatements.h"
#include "ora/embedded/EmbeddedCodeCheck.h"
#include "ora/embedded/EmbeddedCrossKeys.h"
#include "ora/embedded/EmbeddedInternalNames.h"
#include "ora/embedded/EmbeddedCursor.h"
#include "ora/embedded/EmbeddedDataType.h"
#include "ora/embedded/EmbeddedDdlClauses.h"
#include "ora/embedded/EmbeddedDateTime.h"
#include "ora/embedded/EmbeddedDefaultOnNull.h"
#include "ora/embedded/EmbeddedDialect.h"
#include "ora/embedded/EmbeddedErrorMap.h"
#include "ora/embedded/EmbeddedExplain.h"
#include "ora/embedded/EmbeddedCollectionRows.h"
#include "ora/embedded/EmbeddedColumnDefaults.h"
#include "ora/embedded/EmbeddedCreateTableConstraints.h"
#include "ora/embedded/EmbeddedDeferredRows.h"
#include "ora/embedded/EmbeddedTempTables.h"
#include "ora/embedded/EmbeddedColumnRules.h"
#include "ora/embedded/EmbeddedFunctions.h"
#include "ora/embedded/EmbeddedIdentityColumns.h"
#include "ora/embedded/EmbeddedIndexDdl.h"
#include "ora/embedded/EmbeddedPartitions.h"
#include "ora/embedded/EmbeddedInstance.h"
#include "ora/embedded/EmbeddedLexer.h"
#include "ora/embedded/EmbeddedLobPlan.h"
#include "ora/embedded/EmbeddedLockWait.h"
#include "ora/embedded/EmbeddedMethodError.h"
#include "ora/embedded/EmbeddedMultiInsert.h"
#include "ora/embedded/EmbeddedNames.h"
#include "ora/embedded/EmbeddedNumber.h"
#include "ora/embedded/EmbeddedObjectCodec.h"
#include "ora/embedded/EmbeddedObjectTimes.h"
#include "ora/embedded/EmbeddedOracleOps.h"
#include "ora/embedded/EmbeddedPlsqlHost.h"
#include "ora/embedded/EmbeddedSessionViews.h"
#include "ora/embedded/EmbeddedSchemaFiles.h"
#include "ora/embedded/EmbeddedSegments.h"
#include "ora/embedded/EmbeddedSequenceDdl.h"
#include "ora/embedded/EmbeddedSequenceOptions.h"
#include "ora/embedded/EmbeddedSetConstraints.h"
#include "ora/embedded/EmbeddedSqlParser.h"
#include "ora/embedded/EmbeddedSql.h"
#include "ora/embedded/EmbeddedNestedTables.h"
#include "ora/embedded/EmbeddedTypeCast.h"
#include "ora/embedded/EmbeddedTypes.h"
#include "ora/embedded/EmbeddedUnitDdl.h"
#include "ora/embedded/EmbeddedViewColumns.h"
#include "ora/embedded/EmbeddedXplan.h"
#include "ora/embedded/EmbeddedStoredObjects.h"
#include "ora/embedded/EmbeddedText.h"
#include "ora/embedded/EmbeddedTransaction.h"
#include "ora/embedded/EmbeddedTriggerHeader.h"
#include "ora/embedded/plsql/PlsqlEngine.h"
#include "ora/embedded/plsql/PlsqlTriggers.h"

#include <QFile>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <QRegularExpression>
#include <QScopeGuard>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>

namespace {

QString Quote(const QString& s)
{
    return SqlQuote::Literal(s);
}

const QRegularExpression& Re(const char* pattern)
{
    return EmbeddedText::Re(pattern);
}

} // namespace

EmbeddedConnection::EmbeddedConnection(const QString& user, const QString& password, bool trusted)
    : m_user(user.trimmed().toUpper())
{
    EmbeddedIoCounters::Install();
    EmbeddedInstance& inst = EmbeddedInstance::Get();
    if (!trusted) {
        inst.EnsureCreated();
        m_warning = inst.CheckLogon(m_user, password);
    }
    const QString file = inst.SchemaFile(m_user);
    if (!QFile::exists(file))
        throw OraError::Server(1017, QStringLiteral("invalid username/password; logon denied"));
    // No mutex of SQLite's own: the session's call lock keeps its uses one at a time, and
    // another thread reaches the connection only under that lock (EmbeddedHandleTurn).
    if (sqlite3_open_v2(file.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK) {
        sqlite3_close(m_db);
        m_db = nullptr;
        throw OraError::Server(1034, QStringLiteral("ORACLE not available"));
    }
    m_handle = std::make_shared<EmbeddedHandle>();
    m_handle->db = m_db;
    // A write that meets another session's write lock waits for it, across programs too.
    m_waiter = {&m_sid, &m_cancel, m_db};
    sqlite3_busy_handler(m_db, EmbeddedLockWait::BusyHandler, &m_waiter);
    // A killed session's work is never committed, whatever it runs after the kill.
    sqlite3_commit_hook(m_db, [](void* self) -> int {
        auto* c = static_cast<EmbeddedConnection*>(self);
        if (EmbeddedInstance::Get().IsKilled(c->m_sid))
            return 1;
        EmbeddedTableLocks::Ended(c->m_db);
        return 0;
    }, this);
    EmbeddedTableLocks::Install(m_db);
    EmbeddedSavepointNest::Install(m_db);
    EmbeddedRedoLog::CountWrites(m_db);
    sqlite3_extended_result_codes(m_db, 0);
    // "abc" names a column, never a text, as on the server.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    Exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    Exec(QStringLiteral("PRAGMA case_sensitive_like = ON"));
    // Statement and savepoint journals stay in memory: a statement with triggers journals a
    // page for every row it writes, and a file there costs a system call each time.
    Exec(QStringLiteral("PRAGMA temp_store = MEMORY"));
    EmbeddedFunctions::Register(m_db, m_user);
    EmbeddedViewColumns::Register(m_db, m_user);
    EmbeddedTypeCast::Register(m_db);
    EmbeddedCollectionRows::Register(m_db);
    EmbeddedCrossKeys::Register(m_db, &m_crossKeyStatements);
    EmbeddedMviews::Register(m_db);
    EmbeddedStoredObjects::RegisterMetadata(m_db, m_user);
    m_plsqlHost = std::make_unique<EmbeddedPlsqlHost>(*this);
    m_plsql = std::make_unique<PlsqlEngine>(*m_plsqlHost);
    m_plsql->Register();
    sqlite3_create_function_v2(m_db, "sys_context", 2, SQLITE_UTF8, this, [](sqlite3_context* ctx, int, sqlite3_value** v) {
        const auto* self = static_cast<EmbeddedConnection*>(sqlite3_user_data(ctx));
        const auto text = [](sqlite3_value* x) {
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(x))).toUpper();
        };
        if (text(v[0]) != QLatin1String("USERENV")) {
            sqlite3_result_null(ctx); // a context nobody set
            return;
        }
        const QString p = text(v[1]);
        QString value;
        if (p == QLatin1String("CURRENT_SCHEMA"))
            value = self->CurrentSchema();
        else if (p == QLatin1String("SESSION_USER") || p == QLatin1String("CURRENT_USER"))
            value = self->m_user;
        else if (p == QLatin1String("SID"))
            value = QString::number(self->m_sid);
        else {
            sqlite3_result_error(ctx, "ORA-02003: invalid USERENV parameter", -1);
            return;
        }
        const QByteArray u = value.toUtf8();
        sqlite3_result_text(ctx, u.constData(), u.size(), SQLITE_TRANSIENT);
    }, nullptr, nullptr, nullptr);
    sqlite3_set_authorizer(m_db, [](void* self, int action, const char* table, const char*, const char* database,
                                    const char* view) -> int {
        auto* c = static_cast<EmbeddedConnection*>(self);
        if (c->m_qualified && action == SQLITE_READ && database)
            c->m_sawRead = true;
        const bool writes = action == SQLITE_INSERT || action == SQLITE_UPDATE || action == SQLITE_DELETE;
        if (writes && table)
            EmbeddedTableLocks::StatementWrites(c->m_db, database, table);
        // The tables of a schema's own, not its catalogue or page statistics.
        if (action == SQLITE_READ && database && table && qstrncmp(table, "sqlite_", 7) != 0 && qstrncmp(table, "pragma_", 7) != 0
            && qstrcmp(table, "dbstat") != 0 && c->m_lastTablesReadIn != database) {
            c->m_lastTablesReadIn = database;
            c->m_tablesReadIn.insert(c->m_lastTablesReadIn);
        }
        if (!c->m_qualified || !table || !database || (action != SQLITE_READ && !writes))
            return SQLITE_OK;
        // A view reads its owner's tables for whoever may read the view (the engine keeps a
        // view's tables in the view's own schema).
        const QString schema = QString::fromUtf8(database);
        if (view && action == SQLITE_READ && c->MayReach(schema, QString::fromUtf8(view)))
            return SQLITE_OK;
        return c->MayReach(schema, QString::fromUtf8(table)) ? SQLITE_OK : SQLITE_DENY;
    }, this);
    // Cancel sets a flag that the running statement sees here.
    sqlite3_progress_handler(m_db, 1000, [](void* self) -> int {
        return static_cast<EmbeddedConnection*>(self)->m_cancel.load() ? 1 : 0;
    }, this);
    try {
        Attach();
        CreateViews();
        // A schema another program changed without taking its objects' times (an older one).
        EmbeddedObjectTimes::Reconcile(m_db, m_schemas, Databases());
        EmbeddedTypes::RefreshConstructors(m_db, m_user, m_typesSeen);
        if (!trusted)
            EmbeddedPasswordLimits::CheckSessions(m_db, m_user);
    } catch (...) {
        // A logon that fails keeps nothing open.
        m_files.reset();
        m_handle->db = nullptr;
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw;
    }
    m_sid = inst.OpenSession(m_user, m_handle, &m_cancel);
    EmbeddedStatistics::Get().SessionOpened(m_sid, m_db);
}

EmbeddedConnection::~EmbeddedConnection()
{
    sqlite3_finalize(m_holdingName);
    if (m_db) {
        // The engine's prepared statements and package state go first.
        m_plsql.reset();
        m_translator.reset();
        // Nothing uncommitted survives the session.
        if (m_inTrans)
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        if (!m_ended) {
            EmbeddedInstance::Get().CloseSession(m_sid);
            EmbeddedStatistics::Get().SessionClosed(m_sid);
        }
        EmbeddedTableLocks::Forget(m_db);
        EmbeddedSavepointNest::Forget(m_db);
        EmbeddedSessionState::Forget(m_db);
        EmbeddedParameters::Forget(m_db);
        EmbeddedDeferredRows::Forget(m_db);
        EmbeddedTempTables::Forget(m_db);
        {
            // LOB values still held by the programs can no longer read through it.
            std::lock_guard<std::mutex> lock(m_handle->mutex);
            m_handle->db = nullptr;
        }
        sqlite3_close_v2(m_db);
    }
}

void EmbeddedConnection::Exec(const QString& sql)
{
    char* err = nullptr;
    if (const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err); rc != SQLITE_OK) {
        const QString msg = QString::fromUtf8(err ? err : "");
        sqlite3_free(err);
        EmbeddedSql::RaiseIfBroken(rc);
        throw OraError::Server(600, QStringLiteral("internal error code, arguments: [%1], [%2]").arg(msg, sql.left(200)));
    }
}

void EmbeddedConnection::Attach()
{
    EmbeddedInstance& inst = EmbeddedInstance::Get();
    Exec(QStringLiteral("ATTACH DATABASE %1 AS tvkcat").arg(Quote(inst.CatalogFile())));
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(m_db, "SELECT name FROM tvkcat.users ORDER BY user_id", -1, &st, nullptr);
    QStringList others;
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        if (name != m_user && QFile::exists(inst.SchemaFile(name)))
            others << name;
    }
    sqlite3_finalize(st);
    // A DBA's session is one that holds the DBA role from its logon on.
    const QStringList roles = EmbeddedPrivileges::LogonRoles(m_db, QStringLiteral("tvkcat."), m_user);
    m_dba = roles.contains(QStringLiteral("DBA"));
    m_dictionary = m_dba || roles.contains(QStringLiteral("SELECT_CATALOG_ROLE"))
                   || EmbeddedPrivileges::Holds(m_db, QStringLiteral("tvkcat."), m_user, roles, QStringLiteral("SELECT ANY DICTIONARY"));
    // Past what the engine attaches, the schemas the user's synonyms reach stay attached first;
    // the others are read apart and attached when a statement names them.
    QStringList preferred;
    sqlite3_prepare_v2(m_db, "SELECT DISTINCT table_owner FROM tvkcat.synonyms WHERE owner IN (?1, 'PUBLIC')", -1, &st, nullptr);
    const QByteArray user = m_user.toUtf8();
    sqlite3_bind_text(st, 1, user.constData(), user.size(), SQLITE_TRANSIENT);
    while (st && sqlite3_step(st) == SQLITE_ROW)
        preferred << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    const QStringList resident = EmbeddedSchemaFiles::Resident(others, preferred);
    m_files = std::make_unique<EmbeddedSchemaFiles>(m_db, m_user);
    m_schemas << m_user;
    for (const QString& u : others) {
        if (resident.contains(u))
            Exec(QStringLiteral("ATTACH DATABASE %1 AS \"%2\"").arg(Quote(inst.SchemaFile(u)), u));
        else
            m_apart.insert(u);
        m_schemas << u;
    }
}

void EmbeddedConnection::Reach(const QString& sql)
{
    if (m_apart.isEmpty())
        return;
    // owner.name, and the synonyms that lead into a schema read apart.
    const QVector<EmbeddedLexer::Token> t = EmbeddedLexer::Tokens(sql);
    QStringList words, needed;
    for (int i = 0; i < t.size(); ++i) {
        if (!EmbeddedLexer::IsName(t[i]))
            continue;
        if (EmbeddedLexer::IsPunctAt(t, i + 1, ".") && m_apart.contains(t[i].text)) {
            if (!needed.contains(t[i].text))
                needed << t[i].text;
        } else if (words.size() < 200) {
            words << Quote(t[i].text);
        }
    }
    if (!words.isEmpty())
        for (const QString& owner : FirstColumn(QStringLiteral("SELECT DISTINCT table_owner FROM tvkcat.synonyms WHERE owner IN (%1, 'PUBLIC')"
                                                               " AND synonym_name IN (%2)").arg(Quote(m_user), words.join(u','))))
            if (m_apart.contains(owner) && !needed.contains(owner))
                needed << owner;
    ReachSchemas(needed);
}

void EmbeddedConnection::ReachSchemas(const QStringList& schemas)
{
    bool fresh = false;
    for (const QString& s : schemas)
        fresh = fresh || !m_files->IsAttached(s);
    if (schemas.isEmpty())
        return;
    m_files->Attach(schemas);
    if (fresh)
        m_translator.reset(); // it may have found the schemas' tables missing
}

QStringList EmbeddedConnection::FirstColumn(const QString& sql)
{
    sqlite3_stmt* st = nullptr;
    QStringList out;
    if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return out;
}

QStringList EmbeddedConnection::Databases(bool asAttachedNow) const
{
    // A schema read apart has none, or the one it is attached under for the moment.
    QStringList dbs;
    for (int i = 0; i < m_schemas.size(); ++i)
        dbs << (i == 0                                                                   ? QStringLiteral("main")
                : !m_apart.contains(m_schemas[i]) || (asAttachedNow && m_files->IsAttached(m_schemas[i])) ? m_schemas[i]
                                                                                                         : QString());
    return dbs;
}

void EmbeddedConnection::CreateViews()
{
    const EmbeddedInstance& inst = EmbeddedInstance::Get();
    // The views read a schema apart through its own connection, attached or not.
    const QStringList stmts = EmbeddedCatalogViews::Statements(m_schemas, Databases(false), m_user, m_dictionary, inst.Banner(), inst.Version());
    for (const QString& s : stmts)
        Exec(s);
    for (const QString& s : EmbeddedStoredObjects::Views(m_user, m_dictionary))
        Exec(s);
    for (const QString& s : EmbeddedTypes::Views(m_user, m_dictionary))
        Exec(s);
    for (const QString& s : EmbeddedIdentityColumns::Views(m_user, m_dictionary))
        Exec(s);
    for (const QString& s : EmbeddedStorageDdl::Views(m_user, m_dictionary))
        Exec(s);
    for (const QString& s : EmbeddedSecurityDdl::Views(m_dictionary))
        Exec(s);
    for (const QString& s : EmbeddedDropDdl::Views(m_dictionary))
        Exec(s);
    for (const QString& s : EmbeddedRecycleBin::Views(m_user, m_dictionary))
        Exec(s);
    EmbeddedSessionState::Create(m_db, m_user);
    EmbeddedParameters::Register(m_db, inst.Version());
    Exec(EmbeddedExplain::CreatePlanTableStatement());
    EmbeddedSynonyms(*this).RefreshSynonymViews();
}

qint64 EmbeddedConnection::Count(const QString& sql)
{
    sqlite3_stmt* st = nullptr;
    qint64 n = 0;
    if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return n;
}

QStringList EmbeddedConnection::FirstRow(const QString& sql)
{
    sqlite3_stmt* st = nullptr;
    QStringList row;
    int rc = sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr);
    if (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW)
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
    sqlite3_finalize(st);
    EmbeddedSql::RaiseIfBroken(rc);
    return row;
}

EmbeddedSqlTranslator& EmbeddedConnection::Translator()
{
    if (!m_translator) {
        // A function SQL does not have may be a stored one.
        EmbeddedSqlBinder::Outer outer;
        outer.function = [this](EmbeddedSqlTree::Expr& call) { return m_plsql && m_plsql->ClaimFunction(call); };
        outer.name = [this](EmbeddedSqlTree::Expr& name) { return m_plsql && m_plsql->ClaimName(name); };
        outer.objects = [this](EmbeddedSqlTree::Expr& e, EmbeddedSqlBinder::ObjectUse use) { return m_plsql && m_plsql->ClaimObjects(e, use); };
        outer.declare = [this](const QStringList& functions) {
            if (!m_plsql)
                throw OraError::Server(3001, QStringLiteral("unimplemented feature (WITH FUNCTION without PL/SQL)"));
            m_plsql->Declare(functions);
        };
        m_translator = std::make_unique<EmbeddedSqlTranslator>(
            m_db, [this](const QString& owner, const QString& name) { return EmbeddedSynonyms(*this).SynonymTarget(owner, name); }, outer);
    }
    return *m_translator;
}

QString EmbeddedConnection::TranslatorStamp() const
{
    // The catalogue's names as this session sees them now, and the stored code of all.
    return m_synonymStamp + u'/' + CurrentSchema() + u'/' + QString::number(PlsqlEngine::Generation()) + EmbeddedTempTables::Stamp(m_db);
}

const EmbeddedDialect::Result& EmbeddedConnection::Translated(const QString& sql, bool stored, bool forUpdate)
{
    return Translator().Translate(sql, m_user, m_schemas, TranslatorStamp(), stored, forUpdate);
}

QString EmbeddedConnection::EngineSql(const QString& sql)
{
    return Translated(EmbeddedSynonyms(*this).DmlThroughSynonym(sql)).sql;
}

QString EmbeddedConnection::EngineSqlIn(const QString& schema, const QString& sql)
{
    if (schema.isEmpty() || schema == m_user)
        return EngineSql(sql);
    if (!m_schemas.contains(schema))
        throw OraError::Server(1435, QStringLiteral("user does not exist"));
    if (m_apart.contains(schema))
        ReachSchemas({schema});
    // Names without an owner are the schema's, as in a stored unit of its owner.
    EmbeddedSqlBinder::Outer outer;
    outer.schema = schema;
    return Translator().Translate(sql, m_user, m_schemas, TranslatorStamp(), outer).sql;
}

void EmbeddedConnection::RefreshSessionTables()
{
    Exec(QStringLiteral("DELETE FROM temp.\"V$MYSTAT\""));
    EmbeddedSessionViews::Refresh(m_db, m_sid, m_user);
    // The numbers are those of V$STATNAME.
    Exec(QStringLiteral("INSERT INTO temp.\"V$MYSTAT\" VALUES (%1, 0, 1), (%1, 1, %2), (%1, 2, %3), (%1, 3, %4)")
             .arg(m_sid)
             .arg(m_userCommits)
             .arg(m_userRollbacks)
             .arg(m_executeCount));
}

[[noreturn]] void EmbeddedConnection::Raise(int rc, const QString& sql, int offsetMapBase)
{
    EmbeddedErrorMap(*this).Raise(rc, sql, offsetMapBase);
}

std::unique_ptr<OraCursor> EmbeddedConnection::RunStatement(const QString& written, QVector<OraBind>& binds, bool forUpdate,
                                                           bool oracleSql)
{
    return EmbeddedStatementRun(*this).Run(written, binds, forUpdate, oracleSql);
}

std::unique_ptr<OraCursor> EmbeddedConnection::RunSql(const QString& written, QVector<OraBind>& binds, bool forUpdate,
                                                      bool oracleSql)
{
    // DML on a table with triggers: its statement triggers fire around it, and what any of
    // them did goes back with it when one fails.
    PlsqlTriggers& triggers = m_plsql->Triggers();
    const std::unique_ptr<PlsqlTriggers::Statement> fired = oracleSql ? triggers.Starting(written) : nullptr;
    if (!fired)
        return RunStatement(written, binds, forUpdate, oracleSql);
    Exec(QStringLiteral("SAVEPOINT tvk_fire"));
    // The server keeps the elements of an array DML before the one that failed: only that
    // element's work goes back, and the statement ends there (no AFTER STATEMENT).
    m_elementsKept = false;
    const auto undo = [this] {
        m_elementSavepoints = false;
        sqlite3_exec(m_db, m_elementsKept ? "RELEASE tvk_fire" : "ROLLBACK TO tvk_fire; RELEASE tvk_fire", nullptr, nullptr, nullptr);
        m_elementsKept = false;
    };
    try {
        const qint64 redirected = triggers.Redirected();
        fired->Before();
        m_elementSavepoints = true;
        std::unique_ptr<OraCursor> out = RunStatement(written, binds, forUpdate, oracleSql);
        m_elementSavepoints = false;
        fired->After();
        Exec(QStringLiteral("RELEASE tvk_fire"));
        if (triggers.Redirected() != redirected && out->Columns().isEmpty())
            return std::make_unique<OraNoRowsCursor>(out->RowsAffected() + triggers.Redirected() - redirected);
        return out;
    } catch (...) {
        undo();
        fired->Failed(nullptr, true);
    }
}

void EmbeddedConnection::RefreshViewsFor(const QString& upper)
{
    if (upper.contains(QLatin1String("V$SESSION")) || upper.contains(QLatin1String("V$MYSTAT"))
        || upper.contains(QLatin1String("V$PROCESS")) || upper.contains(QLatin1String("V$LOCK"))
        || upper.contains(QLatin1String("V$OPEN_CURSOR")) || upper.contains(QLatin1String("V$TRANSACTION")))
        RefreshSessionTables();
    if (EmbeddedAccessView::Reads(upper))
        EmbeddedAccessView::Refresh(m_db);
    if (EmbeddedStorageViews::Reads(upper))
        EmbeddedStorageViews::Refresh(m_db, m_user, m_dictionary);
    if (EmbeddedQuotaViews::Reads(upper))
        EmbeddedQuotaViews::Refresh(m_db, m_user, m_dictionary);
    if (EmbeddedRedoLog::Reads(upper))
        EmbeddedRedoLog::Refresh(m_db, m_user);
    if (EmbeddedStatisticsViews::Reads(upper))
        EmbeddedStatisticsViews::Refresh(m_db);
    if (EmbeddedSessionHistoryView::Reads(upper))
        EmbeddedSessionHistoryView::Refresh(m_db);
    if (EmbeddedSqlAreaViews::Reads(upper))
        EmbeddedSqlAreaViews::Refresh(*this, upper);
    if (EmbeddedInstanceViews::Reads(upper))
        EmbeddedInstanceViews::Refresh(m_db, m_user, m_dictionary);
    if (EmbeddedObjectCacheViews::Reads(upper))
        EmbeddedObjectCacheViews::Refresh(m_db);
    if (EmbeddedSortUsageView::Reads(upper))
        EmbeddedSortUsageView::Refresh(m_db);
}

bool EmbeddedConnection::MayReach(const QString& database, const QString& table) const
{
    if (database == QLatin1String("main") || database == QLatin1String("temp") || database == QLatin1String("tvkcat")
        || table.startsWith(QLatin1String("sqlite_")))
        return true; // the user's own, or what the dictionary views read
    const QString name = database.toUpper() + QLatin1Char('.') + table.toUpper();
    return (m_qualified && m_qualified->contains(name)) || m_synonymTargets.contains(name);
}

bool EmbeddedConnection::ReachesOnlyWhatItNames(const QByteArray& sql)
{
    // A statement that reads no column (count(*), EXISTS) calls no authorizer for its
    // tables: the cursors its program opens tell where it reads.
    sqlite3_stmt* plan = nullptr;
    const QByteArray explain = "EXPLAIN " + sql;
    if (sqlite3_prepare_v2(m_db, explain.constData(), explain.size(), &plan, nullptr) != SQLITE_OK || !plan) {
        sqlite3_finalize(plan);
        return true;
    }
    QVector<QPair<int, int>> opened; // (database index, root page)
    while (sqlite3_step(plan) == SQLITE_ROW) {
        const char* op = reinterpret_cast<const char*>(sqlite3_column_text(plan, 1));
        if (op && (!std::strcmp(op, "OpenRead") || !std::strcmp(op, "OpenWrite")))
            opened.push_back({sqlite3_column_int(plan, 4), sqlite3_column_int(plan, 3)});
    }
    sqlite3_finalize(plan);
    for (const auto& [index, root] : opened) {
        const char* db = sqlite3_db_name(m_db, index);
        if (!db || MayReach(QString::fromUtf8(db), QStringLiteral("x")))
            continue;
        sqlite3_stmt* st = nullptr;
        const QByteArray q = "SELECT tbl_name FROM \"" + QByteArray(db) + "\".sqlite_master WHERE rootpage = ?1";
        QString table;
        if (sqlite3_prepare_v2(m_db, q.constData(), q.size(), &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_int(st, 1, root);
            if (sqlite3_step(st) == SQLITE_ROW)
                table = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        }
        sqlite3_finalize(st);
        if (!table.isEmpty() && !MayReach(QString::fromUtf8(db), table))
            return false;
    }
    return true;
}

void EmbeddedConnection::BindValue(sqlite3_stmt* st, int i, const OraValue& v, QByteArray* hold)
{
    switch (v.GetKind()) {
    case OraValue::Kind::Null:
        sqlite3_bind_null(st, i);
        break;
    case OraValue::Kind::Integer:
        sqlite3_bind_int64(st, i, v.ToInt64());
        break;
    case OraValue::Kind::Double:
        sqlite3_bind_double(st, i, v.ToDouble());
        break;
    case OraValue::Kind::Raw: {
        const QByteArray bytes = v.ToBytes();
        sqlite3_bind_blob(st, i, bytes.constData(), bytes.size(), SQLITE_TRANSIENT);
        break;
    }
    case OraValue::Kind::Lob: {
        // An empty LOB is a value, not NULL.
        const auto lob = v.Lob();
        if (!lob || lob->IsNull()) {
            sqlite3_bind_null(st, i);
        } else {
            const QByteArray bytes = lob->ReadAll();
            if (lob->IsClob())
                sqlite3_bind_text(st, i, bytes.constData(), bytes.size(), SQLITE_TRANSIENT);
            else
                sqlite3_bind_blob(st, i, bytes.constData(), bytes.size(), SQLITE_TRANSIENT);
        }
        break;
    }
    case OraValue::Kind::Object:
    case OraValue::Kind::Ref:
    case OraValue::Kind::Collection: {
        const QByteArray t = EmbeddedObjectCodec::Encode(v);
        if (t.isEmpty())
            sqlite3_bind_null(st, i);
        else
            sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        break;
    }
    case OraValue::Kind::DateTime: {
        const QByteArray t = EmbeddedDateTime::Stored(*v.DateTimeValue()).toUtf8();
        sqlite3_bind_text(st, i, t.constData(), t.size(), SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QString s = v.ToInvariantString();
        if (s.isEmpty()) {
            sqlite3_bind_null(st, i); // '' is NULL
        } else if (hold) {
            // Into the caller's buffer, which SQLite reads in place: an array's rows reuse it.
            hold->resize(s.size());
            char* out = hold->data();
            const QChar* in = s.constData();
            bool ascii = true;
            for (qsizetype k = 0; k < s.size() && ascii; ++k) {
                ascii = in[k].unicode() < 0x80;
                out[k] = char(in[k].unicode());
            }
            if (!ascii)
                *hold = s.toUtf8();
            // Read up to its terminator, which SQLite then need not add; a text holding a NUL
            // by its length.
            const bool nul = std::memchr(hold->constData(), 0, size_t(hold->size())) != nullptr;
            sqlite3_bind_text(st, i, hold->constData(), nul ? int(hold->size()) : -1, SQLITE_STATIC);
        } else {
            const QByteArray t = s.toUtf8();
            sqlite3_bind_text(st, i, t.constData(), t.size(), SQLITE_TRANSIENT);
        }
    }
    }
}

template <typename S> S EmbeddedConnection::DdlSession()
{
    S s;
    s.db = m_db;
    s.user = m_user;
    s.currentSchema = CurrentSchema();
    s.dba = m_dba;
    s.database = [this](const QString& owner) { return m_schemas.contains(owner) ? Database(owner) : QString(); };
    s.translate = [this](const QString& query) { return Translated(query).sql; };
    return s;
}

EmbeddedPartitions::Session EmbeddedConnection::PartitionSession()
{
    return DdlSession<EmbeddedPartitions::Session>();
}

EmbeddedMviews::Session EmbeddedConnection::MviewSession()
{
    auto s = DdlSession<EmbeddedMviews::Session>();
    s.execute = [this](const QString& sql) {
        QVector<OraBind> none;
        Execute(sql, none, false);
    };
    s.commit = [this] {
        if (m_inTrans) {
            Commit();
            Begin();
        }
    };
    return s;
}

void EmbeddedConnection::AfterDdlSegments(const EmbeddedSegments::CreatedTable* table, bool mayDrop)
{
    // The statement stands whatever becomes of its records.
    try {
        if (table && m_schemas.contains(table->owner))
            EmbeddedSegments::Created(m_db, table->owner, table->name, QStringLiteral("TABLE"), table->attributes);
        // only a drop or change of schemas whose files changed can have lost a segment
        if (!mayDrop)
            return;
        const QStringList databases = Databases();
        for (int i = 0; i < m_schemas.size() && i < databases.size(); ++i) {
            const QString version = FirstRow(QStringLiteral("PRAGMA %1.schema_version").arg(databases[i])).value(0);
            if (m_segmentVersions.value(m_schemas[i]) == version)
                continue;
            EmbeddedSegments::ForgetGone(m_db, m_schemas[i], databases[i]);
            EmbeddedPartitions::ForgetGone(PartitionSession(), m_schemas[i]);
            m_segmentVersions.insert(m_schemas[i], version);
        }
    } catch (const OraError&) {
    }
}

QString EmbeddedConnection::Database(const QString& owner) const
{
    return owner == m_user ? QStringLiteral("main") : QLatin1Char('"') + owner + QLatin1Char('"');
}

bool EmbeddedConnection::SetCurrentSchema(const QString& sql)
{
    const QRegularExpressionMatch m =
        Re("^\\s*ALTER\\s+SESSION\\s+SET\\s+CURRENT_SCHEMA\\s*=\\s*(\"[^\"]+\"|[\\w$#]+)\\s*;?\\s*$").match(sql);
    if (!m.hasMatch())
        return false;
    const QString t = m.captured(1);
    const QString schema = t.startsWith(QLatin1Char('"')) ? t.mid(1, t.size() - 2) : t.toUpper();
    if (!m_schemas.contains(schema))
        throw OraError::Server(1435, QStringLiteral("user does not exist"));
    m_schema = schema == m_user ? QString() : schema;
    if (m_apart.contains(schema))
        ReachSchemas({schema});
    return true;
}

void EmbeddedConnection::CheckCurrentSchemaHolds(const QString& sql) const
{
    if (CurrentSchema() == m_user)
        return;
    static const char* units = "(?:PROCEDURE|FUNCTION|PACKAGE(?:\\s+BODY)?|TYPE(?:\\s+BODY)?|TRIGGER)";
    static const QRegularExpression resolved(
        QStringLiteral("^\\s*(?:CREATE\\s+(?:OR\\s+REPLACE\\s+)?(?:(?:NON)?EDITIONABLE\\s+)?%1|DROP\\s+%1|COMMIT|ROLLBACK)\\b")
            .arg(QString::fromLatin1(units)),
        QRegularExpression::CaseInsensitiveOption);
    // DUAL is the same table from every schema
    static const QRegularExpression dual(QStringLiteral("^\\s*SELECT\\b(?:(?!\\bFROM\\b).)*\\bFROM\\s+DUAL\\s*;?\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    if (!resolved.match(sql).hasMatch() && !dual.match(sql).hasMatch())
        throw EmbeddedErrorMap::Unsupported(QStringLiteral("%1 under a current schema other than the user's").arg(EmbeddedDialect::FirstWord(sql)));
}

std::optional<OraError> EmbeddedConnection::TakeWarning()
{
    std::optional<OraError> w;
    w.swap(m_warning);
    return w;
}

QString EmbeddedConnection::ObjectHoldingName(const QString& owner, const QString& name)
{
    static const char* const query = "SELECT OBJECT_TYPE FROM temp.\"ALL_OBJECTS\" WHERE OWNER = ?1 AND OBJECT_NAME = ?2"
                                     " AND OBJECT_TYPE NOT IN ('INDEX', 'TRIGGER', 'PACKAGE BODY', 'TYPE BODY')"
                                     " UNION ALL SELECT 'SYNONYM' FROM tvkcat.synonyms WHERE owner = ?1 AND synonym_name = ?3";
    // The kept statement, unless a call inside its own run asks again.
    const bool kept = !m_holdingName || !sqlite3_stmt_busy(m_holdingName);
    if (kept && !m_holdingName)
        sqlite3_prepare_v3(m_db, query, -1, SQLITE_PREPARE_PERSISTENT, &m_holdingName, nullptr);
    sqlite3_stmt* st = nullptr;
    if (!kept)
        sqlite3_prepare_v2(m_db, query, -1, &st, nullptr);
    else
        st = m_holdingName;
    struct Done {
        sqlite3_stmt* st;
        bool kept;
        ~Done()
        {
            if (kept)
                sqlite3_reset(st);
            else
                sqlite3_finalize(st);
        }
    } done{st, kept};
    QString type;
    if (st) {
        // The dictionary shows Oracle's name, the catalogue keeps the engine's.
        const QByteArray o = owner.toUtf8(), shown = EmbeddedNames::Oracle(name).toUtf8(), n = name.toUtf8();
        sqlite3_bind_text(st, 1, o.constData(), o.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, shown.constData(), shown.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, n.constData(), n.size(), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW)
            type = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        EmbeddedSql::RaiseIfBroken(rc);
    }
    return type;
}

void EmbeddedConnection::CheckNameFree(const QString& sql)
{
    QRegularExpressionMatch m = Re("^\\s*CREATE\\s+(OR\\s+REPLACE\\s+)?(?:(?:NO)?FORCE\\s+)?(?:(?:NON)?EDITIONABLE\\s+)?"
                                   "(?:GLOBAL\\s+TEMPORARY\\s+)?(PUBLIC\\s+)?"
                                   "(TABLE|VIEW|SEQUENCE|SYNONYM|PROCEDURE|FUNCTION|PACKAGE(?!\\s+BODY)|TYPE(?!\\s+BODY))\\s+"
                                   "(?:\"?([\\w$#]+)\"?\\.)?(\"[^\"]+\"|[\\w$#]+)")
                                    .match(sql);
    if (!m.hasMatch())
        return;
    // Public synonyms have a namespace of their own.
    const QString owner = !m.captured(2).isEmpty() ? QStringLiteral("PUBLIC") : m.captured(4).isEmpty() ? CurrentSchema() : m.captured(4).toUpper();
    QString name = m.captured(5);
    name = name.startsWith(QLatin1Char('"')) ? name.mid(1, name.size() - 2) : name.toUpper();
    const QString kind = m.captured(3).toUpper();
    const QString held = ObjectHoldingName(owner, name);
    // OR REPLACE may replace an object of its own kind, never one of another.
    if (!held.isEmpty() && (m.captured(1).isEmpty() || held != kind))
        throw OraError::Server(955, QStringLiteral("name is already used by an existing object"));
}

EmbeddedRecycleBin::Session EmbeddedConnection::BinSession()
{
    return {m_db, m_user, m_dba, CurrentSchema(),
            [this](const QString& sql) {
                // Inside the statement that asked: no commit of its own, nothing refused.
                // A rename rewrites no view or other trigger: a view on a table in the bin is
                // invalid until the table is back under its name, as on the server.
                struct Aside {
                    EmbeddedConnection* c;
                    bool inTrans, binWork;
                    ~Aside()
                    {
                        c->m_inTrans = inTrans;
                        c->m_binWork = binWork;
                        sqlite3_exec(c->m_db, "PRAGMA legacy_alter_table = OFF", nullptr, nullptr, nullptr);
                    }
                } aside{this, std::exchange(m_inTrans, false), std::exchange(m_binWork, true)};
                Exec(QStringLiteral("PRAGMA legacy_alter_table = ON"));
                // A synonym's view hides a table of another schema from SQLite's check of that
                // schema's triggers after a rename: the views stand aside (the DDL makes them again).
                for (const QStringList& v : std::as_const(m_synonymViews))
                    Exec(QStringLiteral("DROP VIEW IF EXISTS temp.\"%1\"").arg(v.value(0)));
                m_synonymViews.clear();
                m_synonymTargets.clear();
                QVector<OraBind> none;
                Execute(sql, none, false);
            },
            [this](const QString& owner, const QString& name) { return ObjectHoldingName(owner, name); },
            [this](const QString& owner, const QString& table, bool install) {
                if (!m_schemas.contains(owner))
                    return;
                if (install)
                    PlsqlTriggers::Install(m_db, Database(owner), owner, table);
                else
                    PlsqlTriggers::Uninstall(m_db, Database(owner), table);
            }};
}

bool EmbeddedConnection::Special(const QString& sql, QVector<OraBind>& binds, std::unique_ptr<OraCursor>& out)
{
    const QString word = EmbeddedStatementWords::Of(sql);
    QRegularExpressionMatch m;
    if ((word == QLatin1String("CREATE") || word == QLatin1String("ALTER")) && EmbeddedPartitions::Run(PartitionSession(), sql)) {
        out = std::make_unique<OraNoRowsCursor>(0);
        return true;
    }
    if (word == QLatin1String("BEGIN") || word == QLatin1String("DECLARE")) {
        const auto recompiled = qScopeGuard([this] { m_plsqlHost->StoreRecompiled(); });
        try {
            m_plsql->RunBlock(sql, binds);
        } catch (const OraError& e) {
            throw EmbeddedErrorMap::AfterBlock(e, !m_inTrans);
        }
        out = std::make_unique<OraNoRowsCursor>(1);
        return true;
    }
    if ((word == QLatin1String("CREATE") || word == QLatin1String("DROP")) && Re("\\bSYNONYM\\b").match(sql).hasMatch()
        && EmbeddedSynonyms(*this).Run(sql, out))
        return true;
    if ((word == QLatin1String("CREATE") || word == QLatin1String("ALTER") || word == QLatin1String("DROP")
         || word == QLatin1String("GRANT") || word == QLatin1String("REVOKE"))
        && (EmbeddedAccountDdl::Run({m_db, m_user}, sql) || EmbeddedSystemGrants::Run({m_db, m_user}, sql))) {
        out = std::make_unique<OraNoRowsCursor>(0);
        return true;
    }
    if ((word == QLatin1String("CREATE") || word == QLatin1String("ALTER") || word == QLatin1String("DROP"))
        && (EmbeddedStorageDdl::Run({m_db, m_user, m_dba}, sql) || EmbeddedStorageAlter::Run({m_db, m_user, m_dba}, sql)
            || EmbeddedSecurityDdl::Run({m_db, m_dba}, sql)
            || EmbeddedDropDdl::Run({m_db, m_user, m_dba, CurrentSchema()}, sql))) {
        out = std::make_unique<OraNoRowsCursor>(0);
        return true;
    }
    if (word == QLatin1String("DROP")
        && EmbeddedUserDdl::Run({m_db, m_user, m_dba, [this] {
                                     PlsqlEngine::Changed();
                                     m_translator.reset();
                                     EmbeddedSynonyms(*this).RefreshSynonymViews();
                                 }},
                                sql)) {
        out = std::make_unique<OraNoRowsCursor>(0);
        return true;
    }
    if (EmbeddedTransaction(*this).Run(sql, word)) {
        out = std::make_unique<OraNoRowsCursor>(0);
        return true;
    }
    if (word == QLatin1String("ALTER") && EmbeddedAlterSystem::Run({m_db, m_user, m_dba, m_sid}, sql)) {
        out = std::make_unique<OraNoRowsCursor>(0);
        return true;
    }
    if ((word == QLatin1String("CREATE") || word == QLatin1String("DROP")) && EmbeddedSequenceDdl(*this).Run(sql)) {
        out = std::make_unique<OraNoRowsCursor>(0);
        return true;
    }
    if ((word == QLatin1String("CREATE") || word == QLatin1String("DROP")) && EmbeddedUnitDdl(*this).Run(sql)) {
        out = std::make_unique<OraNoRowsCursor>(0);
        return true;
    }
    if (EmbeddedTableStatements(*this).Run(sql, word, binds, out))
        return true;
    if ((word == QLatin1String("FLASHBACK") || word == QLatin1String("PURGE")) && EmbeddedRecycleBin::Run(BinSession(), sql)) {
        out = std::make_unique<OraNoRowsCursor>(0);
        return true;
    }
    if (word == QLatin1String("ANALYZE") && EmbeddedAnalyze::Run(*this, m_dba, sql)) {
        out = std::make_unique<OraNoRowsCursor>(0);
        return true;
    }
    if (word == QLatin1String("EXPLAIN")) {
        EmbeddedExplain::Run(*this, sql);
        out = std::make_unique<OraNoRowsCursor>(0);
        return true;
    }
    if ((word == QLatin1String("GRANT") || word == QLatin1String("REVOKE"))
        && EmbeddedStoredObjects::GrantOrRevoke(m_db, m_user, m_dba, sql)) {
        out = std::make_unique<OraNoRowsCursor>(0);
        return true;
    }
    if (word == QLatin1String("SET") && (EmbeddedSetConstraints::Run(m_db, m_user, CurrentSchema(), sql, m_deferredChange) || m_session.Run(m_db, m_user, sql))) {
        out = std::make_unique<OraNoRowsCursor>(0);
        return true;
    }
    if (word == QLatin1String("CREATE") || word == QLatin1String("ALTER")) {
        if (EmbeddedIndexDdl::Run(DdlSession<EmbeddedIndexDdl::Session>(), sql)) {
            out = std::make_unique<OraNoRowsCursor>(0);
            return true;
        }
    }
    if (word == QLatin1String("ALTER") && EmbeddedTableAlter::Run(DdlSession<EmbeddedTableAlter::Session>(), sql)) {
        out = std::make_unique<OraNoRowsCursor>(0);
        return true;
    }
    if (word == QLatin1String("ALTER") && (EmbeddedUnitDdl(*this).CompileStored(sql) || EmbeddedUnitDdl(*this).AlterTrigger(sql))) {
        out = std::make_unique<OraNoRowsCursor>(0);
        return true;
    }
    if (word == QLatin1String("INSERT") && EmbeddedSqlParser::IsMultiInsert(sql)) {
        const EmbeddedMultiInsert::Engine engine{
            [this](const QString& query) {
                QVector<EmbeddedSqlBinder::Column> columns;
                for (const auto& c : Translator().QueryColumns(query))
                    columns << c.column;
                return columns;
            },
            [this](const QString& engineSql) { Exec(engineSql); },
            [this, &binds](const QString& dml) { return RunSql(dml, binds, false, true)->RowsAffected(); }};
        Exec(QStringLiteral("SAVEPOINT tvk_multi"));
        qint64 rows = 0;
        try {
            rows = EmbeddedMultiInsert::Run(sql, engine);
        } catch (...) {
            sqlite3_exec(m_db, "ROLLBACK TO tvk_multi; RELEASE tvk_multi", nullptr, nullptr, nullptr);
            throw;
        }
        Exec(QStringLiteral("RELEASE tvk_multi"));
        out = std::make_unique<OraNoRowsCursor>(rows);
        return true;
    }
    if (word == QLatin1String("MERGE")) {
        // The matched rows' UPDATE and the others' INSERT, undone together when one fails.
        const QStringList steps = EmbeddedSqlParser::MergeAsDml(sql);
        Exec(QStringLiteral("SAVEPOINT tvk_merge"));
        qint64 rows = 0;
        const bool marked = steps.last().startsWith(QLatin1String("DELETE")) && steps.size() > 3;
        QString mark; // the target's highest ROWID before the INSERT, which DELETE WHERE leaves out
        try {
            for (const QString& step : steps) {
                if (marked && step.startsWith(QLatin1String("INSERT"))) {
                    bool ok = false;
                    const QString top = EngineSql(QStringLiteral("SELECT MAX(ROWID) FROM ") + EmbeddedSqlParser::ReadMerge(sql).target);
                    mark = EmbeddedSql::Rows(m_db, top, {}, &ok).value(0).value(0);
                    if (!ok)
                        throw OraError::Server(600, QStringLiteral("internal error code, arguments: [%1]").arg(QString::fromUtf8(sqlite3_errmsg(m_db))));
                }
                if (marked && step.startsWith(QLatin1String("DELETE")) && mark.isEmpty())
                    continue;
                std::unique_ptr<OraCursor> done = RunSql(marked && step.startsWith(QLatin1String("DELETE")) ? step + QStringLiteral(" AND ROWID <= ") + mark : step,
                                                         binds, false, true);
                // The rows DELETE WHERE removes were counted as updated.
                if (step.startsWith(QLatin1String("DELETE")))
                    continue;
                if (!step.startsWith(QLatin1String("SELECT"))) {
                    rows += done->RowsAffected();
                    continue;
                }
                QVector<QVector<OraValue>> count;
                done->Fetch(1, count);
                if (!count.isEmpty() && !count[0].isEmpty() && count[0][0].ToInvariantString() != QLatin1String("0"))
                    throw OraError::Server(30926, QStringLiteral("unable to get a stable set of rows in the source tables"));
            }
        } catch (...) {
            // Gone already when SQLite ended the transaction: the failure itself tells.
            sqlite3_exec(m_db, "ROLLBACK TO tvk_merge; RELEASE tvk_merge", nullptr, nullptr, nullptr);
            throw;
        }
        Exec(QStringLiteral("RELEASE tvk_merge"));
        out = std::make_unique<OraNoRowsCursor>(rows);
        return true;
    }
    if (word == QLatin1String("GRANT") || word == QLatin1String("REVOKE") || word == QLatin1String("AUDIT")
        || word == QLatin1String("ANALYZE") || word == QLatin1String("EXPLAIN") || word == QLatin1String("LOCK")
        || word == QLatin1String("CALL") || word == QLatin1String("SET")
        || (word == QLatin1String("ALTER") && !Re("^\\s*ALTER\\s+TABLE\\b").match(sql).hasMatch()))
        throw EmbeddedErrorMap::Unsupported(word + QLatin1Char(' ') + sql.simplified().section(QLatin1Char(' '), 1, 1).toUpper());
    return false;
}

std::unique_ptr<OraCursor> EmbeddedConnection::Execute(const QString& sql, QVector<OraBind>& binds, bool forUpdate)
{
    EmbeddedInternalNames::Refuse(m_db, sql);
    try {
        return ExecuteEngineSql(EmbeddedNames::Statement(sql), binds, forUpdate);
    } catch (const OraError& e) {
        // A kill that broke the call is what the caller learns, not the break.
        if (!m_ended && EmbeddedInstance::Get().IsKilled(m_sid))
            EndKilled();
        if (!EmbeddedNames::HoldsEngineLetters(e.Description()))
            throw;
        OraError decoded(e.Number(), EmbeddedNames::Decoded(e.Description()), e.Source(), e.Position());
        decoded.SetArrayRow(e.ArrayRow());
        throw decoded;
    }
}

std::unique_ptr<OraCursor> EmbeddedConnection::ExecuteEngineSql(const QString& written, QVector<OraBind>& binds, bool forUpdate)
{
    for (int attempt = 0;; ++attempt) {
        try {
            return ExecuteOnce(written, binds, forUpdate);
        } catch (const OraError& e) {
            // A change that waited for another session's write, which then committed, read
            // the schema as it was before: in a transaction that has changed nothing yet it
            // runs again on what is committed now, as the server's statement writes the rows
            // as they are when it gets them. Outside a transaction the failed statement held
            // nothing, so it simply runs again.
            if (e.ServerCode() != 8177 || attempt >= 10 || !EmbeddedSessionState::IsDataChange(EmbeddedDialect::FirstWord(written))
                || !((!m_inTrans && sqlite3_get_autocommit(m_db) != 0) || EmbeddedTransaction(*this).RenewSnapshot()))
                throw;
        }
    }
}

std::unique_ptr<OraCursor> EmbeddedConnection::ExecuteOnce(const QString& written, QVector<OraBind>& binds, bool forUpdate)
{
    // DDL takes no binds (the text of stored code may name :NEW and host variables of its own).
    if (!binds.isEmpty() && EmbeddedStatementWords::IsDdl(EmbeddedDialect::FirstWord(written))
        && !EmbeddedStatementWords::CreatesStoredCode(written))
        throw OraError::Server(1027, QStringLiteral("bind variables not allowed for data definition operations"));
    // A materialized view or its log is made of statements of their own (its table, its index).
    if (EmbeddedMviews::Claims(written)) {
        CheckAlive();
        EmbeddedTransaction(*this).ResumeTransaction();
        EmbeddedMviews::Run(MviewSession(), written);
        return std::make_unique<OraNoRowsCursor>(0);
    }
    if (EmbeddedDialect::FirstWord(written) == QLatin1String("DROP") && EmbeddedMviews::DropTable(MviewSession(), written))
        return std::make_unique<OraNoRowsCursor>(0);
    if (EmbeddedStatementWords::IsDdl(EmbeddedDialect::FirstWord(written)) && EmbeddedTempTables::Claims(m_db, CurrentSchema(), written)) {
        EmbeddedTempTables::Run({m_db, CurrentSchema(), [this](const QString& o) { return Database(o); },
                                 [&](const QString& step) { ExecuteOnce(step, binds, forUpdate); }}, written);
        return std::make_unique<OraNoRowsCursor>(0);
    }
    // Only DDL is read for its clauses: every query would pay for it.
    static const QRegularExpression create(QStringLiteral("^\\s*CREATE\\s"), QRegularExpression::CaseInsensitiveOption);
    // A table's PARTITION BY is the catalog's: the engine makes the table without it.
    const std::optional<EmbeddedPartitions::CreateTable> partitioned =
        create.match(written).hasMatch() ? EmbeddedPartitions::ReadCreateTable(written, CurrentSchema()) : std::nullopt;
    const QString& plain = partitioned ? partitioned->withoutClause : written;
    const QString sql = create.match(written).hasMatch() ? EmbeddedDdlClauses::Blanked(plain) : EmbeddedPartitions::Extended(PartitionSession(), written);
    CheckAlive();
    EmbeddedTransaction(*this).ResumeTransaction();
    if (!EmbeddedTransaction(*this).RenewSnapshot())
        EmbeddedTransaction(*this).HoldReadSchemas(); // what the previous statement's rows read after it returned
    EmbeddedFunctions::StartStatement(m_db);
    EmbeddedViewColumns::StartStatement(m_db);
    EmbeddedMethodError::Clear(); // of an internal statement that did not look
    const EmbeddedObjectCodec::Catalogue catalogue(m_db);
    std::unique_ptr<OraCursor> out;
    m_warning.reset();
    ++m_executeCount;
    m_previousStatement = m_lastStatement;
    m_lastStatement = written;
    EmbeddedStatistics::Call call(m_sid, m_db, written, CurrentSchema());
    // A sort that spills while the statement runs holds its files for this session.
    EmbeddedIoCounters::ThreadOwner tempOwner(m_sid, written);
    m_running = true;
    struct Done {
        EmbeddedConnection* c;
        ~Done()
        {
            c->EndBreaks();
            EmbeddedTransaction(*c).HoldReadSchemas();
        }
    } done{this};
    const QString word = EmbeddedStatementWords::Of(sql);
    if (!EmbeddedStatementWords::IsOracleStatement(word) && !sql.trimmed().startsWith(QLatin1Char('(')))
        throw OraError::Server(900, QStringLiteral("invalid SQL statement"));
    Reach(sql);
    // neither DDL nor part of the transaction
    if (SetCurrentSchema(sql) || EmbeddedSessionState::AlterSession(m_db, sql) || (m_plsql && m_plsql->AlterSession(sql)) || EmbeddedParameters::AlterSession(m_db, sql)
        || (word == QLatin1String("ALTER") && EmbeddedSetConstraints::Run(m_db, m_user, CurrentSchema(), sql, m_deferredChange)))
        return std::make_unique<OraNoRowsCursor>(0);
    CheckCurrentSchemaHolds(sql);
    if (word != QLatin1String("BEGIN") && word != QLatin1String("DECLARE"))
        if (const auto refusal = EmbeddedDialect::ForeignForm(sql))
            throw OraError::Server(refusal->code, refusal->text, refusal->position);
    // Synonyms made by other sessions, and names they took in this schema, count at once.
    if (const QString sources = EmbeddedSynonyms(*this).SynonymSources(); sources.isEmpty() || sources != m_synonymSources) {
        if (EmbeddedSynonyms(*this).SynonymStamp() != m_synonymStamp)
            EmbeddedSynonyms(*this).RefreshSynonymViews();
        else
            m_synonymSources = sources;
    }
    // So do other sessions' foreign keys between schemas, held here by triggers of this one.
    if (const QString stamp = EmbeddedCrossKeys::Stamp(m_db); stamp != m_crossKeyStamp) {
        EmbeddedCrossKeys::Refresh(m_db, m_crossKeyStatements, [this](const QString& owner) {
            if (m_apart.contains(owner))
                ReachSchemas({owner});
            return Database(owner);
        });
        m_crossKeyStamp = EmbeddedCrossKeys::Stamp(m_db);
    }
    // Types other sessions made have their constructors here too.
    EmbeddedTypes::RefreshConstructors(m_db, m_user, m_typesSeen);
    m_session.CheckStatement(word);
    if (!m_binWork && sql.contains(QLatin1String("BIN$")))
        EmbeddedRecycleBin::CheckStatement(m_db, sql);
    // The server commits around DDL, whatever the transaction; a checkpoint or a log switch is
    // no DDL (and writes nothing through the session).
    const bool ddl = EmbeddedStatementWords::IsDdl(word) && !Re("^\\s*ALTER\\s+SYSTEM\\s+(?:CHECKPOINT|SWITCH)\\b").match(sql).hasMatch();
    if (ddl) {
        m_session.TransactionEnded();
        EmbeddedTempTables::TransactionEnds(m_db);
        m_savepoint = false;
    m_savepoints.clear();
        if (m_inTrans) {
            // committed below, or rolled back by a deferred key: pending no more either way
            ++m_transactionEnds;
            const QString cause = EmbeddedTableKeys::DeferredKeyFailure(m_db, m_user);
            EmbeddedDeferredRows::Forget(m_db);
            if (!cause.isEmpty()) {
                // The commit before the DDL fails as COMMIT does; the DDL does not run.
                Exec(QStringLiteral("ROLLBACK"));
                Exec(QStringLiteral("BEGIN"));
                throw OraError(2091, EmbeddedErrorMap::RolledBackText() + QLatin1Char('\n') + cause);
            }
            if (EmbeddedMviews::Pending(m_db))
                EmbeddedMviews::BeforeCommit(MviewSession());
            Exec(QStringLiteral("COMMIT"));
            if (EmbeddedMviews::Pending(m_db))
                EmbeddedMviews::AfterCommit(MviewSession());
        }
    }
    try {
        // A table's physical clauses, its tablespace refused before the table is made.
        const std::optional<EmbeddedSegments::CreatedTable> createdTable =
            word == QLatin1String("CREATE") ? EmbeddedSegments::ReadCreateTable(plain, CurrentSchema(), m_dba) : std::nullopt;
        if (word == QLatin1String("CREATE"))
            CheckNameFree(sql);
        if (word == QLatin1String("DROP")) {
            EmbeddedNestedTables::CheckDrop(m_db, CurrentSchema(), sql);
            EmbeddedTableKeys::CheckDropIndex(m_db, CurrentSchema(), sql);
        }
        if (word == QLatin1String("CREATE") || (word == QLatin1String("ALTER") && !EmbeddedPartitions::Claims(sql)))
            EmbeddedDataType::CheckTable(sql, [this](const QString& name) {
                return EmbeddedTypes::Describe(m_db, CurrentSchema(), name) != nullptr;
            });
        // A column's DEFAULT as the engine's SQL of its Oracle expression.
        const auto engineExpression = [this](const QString& expression) {
            static const QString item = QStringLiteral(" AS \"TVK_DEFAULT\" FROM ");
            try {
                const QString sql = Translated(QStringLiteral("SELECT (%1) tvk_default FROM DUAL").arg(expression)).sql;
                const int end = int(sql.lastIndexOf(item));
                if (!sql.startsWith(QLatin1String("SELECT ")) || end < 0)
                    throw EmbeddedErrorMap::Unsupported(QStringLiteral("this DEFAULT"));
                return sql.mid(7, end - 7);
            } catch (const OraError& e) {
                if (e.ServerCode() == 904) // a name, and DUAL has none: a column of the table
                    throw OraError::Server(984, QStringLiteral("column not allowed here"));
                throw;
            }
        };
        const auto run = [this](const QString& step) {
            QVector<OraBind> none;
            RunSql(step, none, false, true);
        };
        // A CHECK's conditions through the front end, bound to the table made for a moment.
        const auto checks = [this, &run](const QString& ddl) {
            if (!EmbeddedCheckConditions::Holds(ddl))
                return ddl;
            QString out = ddl;
            Exec(QStringLiteral("SAVEPOINT tvk_check"));
            const auto undo = [this] {
                Exec(QStringLiteral("ROLLBACK TO tvk_check"));
                Exec(QStringLiteral("RELEASE tvk_check"));
            };
            try {
                run(EmbeddedCheckConditions::WithoutConditions(ddl));
                EmbeddedSqlTranslator scope(m_db);
                out = EmbeddedCheckConditions::CreateTable(ddl, [&](const QString& query) {
                    try {
                        return scope.Translate(query, m_user, m_schemas, QString()).sql;
                    } catch (const OraError&) {
                        return QString();
                    }
                });
            } catch (const OraError&) {
                // The statement fails as written too, with its own error.
            } catch (...) {
                undo();
                throw;
            }
            undo();
            return out;
        };
        // A query or condition of this statement through the front end.
        const auto engineQuery = [this](const QString& query) {
            return Translated(query).sql;
        };
        // A CHECK's conditions as the instance keeps them, each through the front end.
        const auto conditions = [&](const QString& createTable) {
            return EmbeddedCheckConditions::CreateTable(createTable, [&](const QString& query) {
                try {
                    return engineQuery(query);
                } catch (const OraError&) {
                    return QString();
                }
            });
        };
        const EmbeddedTableKeys::Session keys{m_db, m_user, m_dba,
                                              [&](const QString& ddl, bool validate) {
                                                  if (!EmbeddedTableConstraints::AddCheck(m_db, ddl, m_user, engineQuery, conditions, validate))
                                                      throw OraError::Server(906, QStringLiteral("missing left parenthesis"));
                                              },
                                              engineQuery};
        // The hooks that hand a table's rows to its triggers name every column: they stand
        // aside while the table changes and are made again for the table as it is after.
        struct Rehook {
            EmbeddedConnection* c;
            QString owner, table;
            ~Rehook()
            {
                if (table.isEmpty())
                    return;
                try {
                    PlsqlTriggers::Install(c->m_db, c->Database(owner), owner, table);
                } catch (const OraError&) {
                }
            }
        } rehook{this, {}, {}};
        if (word == QLatin1String("ALTER")) {
            const QRegularExpressionMatch t = Re("^\\s*ALTER\\s+TABLE\\s+(?:\"?([\\w$#]+)\"?\\s*\\.\\s*)?\"?([\\w$#]+)\"?\\s").match(sql);
            const QString owner = t.captured(1).isEmpty() ? CurrentSchema() : t.captured(1).toUpper();
            if (t.hasMatch() && m_schemas.contains(owner)) {
                rehook.owner = owner;
                rehook.table = t.captured(2).toUpper();
                PlsqlTriggers::Uninstall(m_db, Database(owner), rehook.table);
            }
        }
        if (Special(sql, binds, out)) {
        } else if (word == QLatin1String("ALTER") && EmbeddedTableKeys::Alter(keys, sql)) {
            out = std::make_unique<OraNoRowsCursor>(0);
        } else if (word == QLatin1String("ALTER") && EmbeddedIdentityColumns::AlterAdd(m_db, m_user, m_dba, sql, run)) {
            out = std::make_unique<OraNoRowsCursor>(0);
        } else if (word == QLatin1String("ALTER") && EmbeddedTableConstraints::AddCheck(m_db, sql, m_user, engineQuery, conditions)) {
            out = std::make_unique<OraNoRowsCursor>(0);
        } else if (word == QLatin1String("ALTER") && EmbeddedTableConstraints::DropCheck(m_db, sql, m_user)) {
            out = std::make_unique<OraNoRowsCursor>(0);
        } else if (word == QLatin1String("ALTER")
                   && EmbeddedColumnDefaults::Alter(m_db, sql, m_user, engineExpression, [&](const QString& step) {
                       // A step may write a column the one before added.
                       m_translator.reset();
                       run(checks(step));
                   })) {
            m_translator.reset(); // a column may have a new type
            out = std::make_unique<OraNoRowsCursor>(0);
        } else {
            // An identity column's sequence is made with its table, or neither is.
            const auto identity = word == QLatin1String("CREATE") ? EmbeddedIdentityColumns::ForCreate(m_db, CurrentSchema(), sql)
                                                                  : std::nullopt;
            const EmbeddedCreateTableConstraints::Created made =
                word == QLatin1String("CREATE") ? EmbeddedCreateTableConstraints::Split(identity ? identity->sql : sql, CurrentSchema())
                                                : EmbeddedCreateTableConstraints::Created{sql, {}, {}, {}};
            EmbeddedTableKeys::CheckNamesFree(m_db, made.owner.isEmpty() ? CurrentSchema() : made.owner, made.names);
            const QString& text = made.sql;
            const bool undoable = identity || partitioned || !made.later.isEmpty();
            if (undoable)
                Exec(QStringLiteral("SAVEPOINT tvk_identity"));
            try {
                out = RunSql(word == QLatin1String("CREATE")
                                 ? checks(EmbeddedColumnDefaults::CreateTable(
                                       EmbeddedTableDdl::ColumnsFirst(EmbeddedTypes::TableText(m_db, CurrentSchema(), text)), engineExpression))
                                 : EmbeddedXplan::Reads(sql) ? EmbeddedXplan::Prepare(*this, sql, binds)
                                                             : sql,
                             binds, forUpdate, true);
                if (ddl && !undoable) // made and committed: a break no longer reaches what follows
                    HoldOffBreaks();
                if (identity)
                    EmbeddedIdentityColumns::Made(m_db, Database(identity->owner), *identity);
                if (word == QLatin1String("CREATE"))
                    EmbeddedDefaultOnNull::TableMade(m_db, [this](const QString& owner) { return Database(owner); }, CurrentSchema(), text);
                if (partitioned)
                    EmbeddedPartitions::TableMade(PartitionSession(), *partitioned);
                else if (word == QLatin1String("CREATE"))
                    EmbeddedPartitions::PlainTableMade(PartitionSession(), written);
                // Its foreign keys and the constraints with states join the table as ALTER
                // TABLE adds them, with the server's errors of that path.
                if (!made.later.isEmpty())
                    m_translator.reset();
                for (const QString& step : made.later)
                    EmbeddedTableKeys::Alter(keys, step);
            } catch (...) {
                if (undoable)
                    sqlite3_exec(m_db, "ROLLBACK TO tvk_identity; RELEASE tvk_identity", nullptr, nullptr, nullptr);
                throw;
            }
            if (undoable)
                Exec(QStringLiteral("RELEASE tvk_identity"));
        }
        if (ddl)
            HoldOffBreaks();
        if (EmbeddedSessionState::IsDataChange(word))
            m_session.DataChanged(m_inTrans);
        if (!m_inTrans) // the statement committed itself
            EmbeddedTempTables::TransactionEnds(m_db);
        // A statement outside a transaction commits itself, and its ON COMMIT views with it.
        if (!m_inTrans && EmbeddedMviews::Pending(m_db)) {
            const EmbeddedMviews::Session s = MviewSession();
            EmbeddedMviews::BeforeCommit(s);
            EmbeddedMviews::AfterCommit(s);
        }
        if (ddl) {
            EmbeddedStoredObjects::AfterDdl(m_db, m_user, written); // a view's text as written
            EmbeddedTableKeys::AfterDdl(m_db, m_user, written);
            EmbeddedObjectTimes::AfterDdl(m_db, CurrentSchema(), sql, m_schemas, Databases());
            EmbeddedDependencies::AfterDdl(m_db, m_user, CurrentSchema(), sql);
            EmbeddedMviews::AfterTableDdl(m_db, CurrentSchema(), sql);
            AfterDdlSegments(createdTable ? &*createdTable : nullptr, word == QLatin1String("DROP") || word == QLatin1String("ALTER"));
        } else {
            EmbeddedTransaction(*this).NoteDeferredChange(word, sql);
        }
    } catch (const OraError& e) {
        if (!ddl)
            throw EmbeddedTransaction(*this).AfterFailure(e);
        if (m_inTrans)
            Exec(QStringLiteral("BEGIN"));
        throw;
    } catch (...) {
        if (ddl && m_inTrans)
            Exec(QStringLiteral("BEGIN"));
        throw;
    }
    if (ddl && m_inTrans)
        Exec(QStringLiteral("BEGIN"));
    // A name the user now holds hides a public synonym of that name, and a dropped one
    // uncovers it again; the stored code compiled against the old names is stale.
    if (ddl) {
        // a synonym's own statement has remade the views of its name already
        static const QRegularExpression synonymDdl(QStringLiteral("^\\s*(?:CREATE(?:\\s+OR\\s+REPLACE)?|DROP)(?:\\s+PUBLIC)?\\s+SYNONYM\\b"),
                                                   QRegularExpression::CaseInsensitiveOption);
        if (!synonymDdl.match(sql).hasMatch())
            EmbeddedSynonyms(*this).RefreshSynonymViews();
        PlsqlEngine::Changed();
    }
    return out;
}

void EmbeddedConnection::Begin()
{
    EmbeddedTransaction(*this).Begin();
}

void EmbeddedConnection::Commit()
{
    EmbeddedTransaction(*this).Commit();
}

void EmbeddedConnection::Rollback()
{
    EmbeddedTransaction(*this).Rollback();
}

void EmbeddedConnection::CheckAlive()
{
    if (m_ended)
        throw OraError::Server(1012, QStringLiteral("not logged on"));
    if (EmbeddedInstance::Get().IsKilled(m_sid))
        EndKilled();
}

void EmbeddedConnection::EndKilled()
{
    // Told once; the session leaves V$SESSION and its figures go into the totals.
    m_ended = true;
    if (m_inTrans && sqlite3_get_autocommit(m_db) == 0)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    m_inTrans = false;
    m_beginOwed = false;
    EmbeddedInstance::Get().CloseSession(m_sid);
    EmbeddedStatistics::Get().SessionClosed(m_sid);
    throw OraError::Server(28, QStringLiteral("your session has been killed"));
}

void EmbeddedConnection::Cancel()
{
    std::lock_guard<std::mutex> held(m_cancelMutex);
    // The running statement's progress handler and PL/SQL see the flag. SQLite's own interrupt
    // would stay set while another cursor of the session is open, and stop the calls after.
    if (m_db && m_running && !m_breaksHeldOff)
        m_cancel = true;
}

void EmbeddedConnection::HoldCallEnds(bool hold)
{
    if (m_plsql)
        m_plsql->HoldRunEnds(hold);
}

void EmbeddedConnection::GuardWith(std::weak_ptr<OraCallLock> lock)
{
    std::lock_guard<std::mutex> held(m_handle->mutex);
    m_handle->call = std::move(lock);
}

OraTypeDescPtr EmbeddedConnection::DescribeType(const QString& name)
{
    // A quoted name as the engine keeps it.
    if (const auto type = EmbeddedTypes::Describe(m_db, CurrentSchema(), EmbeddedNames::Statement(name)))
        return type;
    return OraConnection::DescribeType(name);
}

QString EmbeddedConnection::ServerBanner()
{
    return EmbeddedInstance::Get().Banner();
}

QString EmbeddedConnection::ServerVersion()
{
    return EmbeddedInstance::Get().Version();
}
