#include "ora/embedded/EmbeddedPlsqlHost.h"
#include "ora/embedded/EmbeddedAutonomous.h"
#include "ora/embedded/EmbeddedAutonomousDml.h"
#include "ora/embedded/EmbeddedSynonyms.h"
#include "ora/embedded/EmbeddedUnitDdl.h"

#include "ora/embedded/EmbeddedMviews.h"

#include "ora/core/OraError.h"
#include "ora/embedded/EmbeddedConnection.h"
#include "ora/embedded/EmbeddedCursor.h"
#include "ora/embedded/EmbeddedInstance.h"
#include "ora/embedded/EmbeddedSql.h"
#include "ora/embedded/EmbeddedStatistics.h"
#include "ora/embedded/EmbeddedTableStatistics.h"
#include "ora/embedded/EmbeddedTypes.h"
#include "ora/embedded/plsql/PlsqlUnit.h"

#include <sqlite3.h>

sqlite3* EmbeddedPlsqlHost::Db() const
{
    return m_c.m_db;
}

QString EmbeddedPlsqlHost::User() const
{
    return m_c.m_user;
}

QString EmbeddedPlsqlHost::Schema() const
{
    return m_c.CurrentSchema();
}

QStringList EmbeddedPlsqlHost::Schemas() const
{
    return m_c.m_schemas;
}

int EmbeddedPlsqlHost::Sid() const
{
    return m_c.m_sid;
}

const std::atomic<bool>& EmbeddedPlsqlHost::Cancelling() const
{
    return m_c.m_cancel;
}

void EmbeddedPlsqlHost::IdleWait(bool on)
{
    EmbeddedInstance::Get().SetIdleWait(Sid(), on);
}

EmbeddedDialect::Result EmbeddedPlsqlHost::Translate(const QString& sql, const EmbeddedSqlBinder::Outer& outer)
{
    // Rows change in the table a synonym names, as the session's own DML does.
    const QString text = EmbeddedSynonyms(m_c).DmlThroughSynonym(sql);
    EmbeddedDialect::Result r = m_c.Translator().Translate(text, m_c.m_user, m_c.m_schemas, m_c.TranslatorStamp(), outer);
    if (r.unsupportedRownum)
        throw OraError::Server(3001, QStringLiteral("unimplemented feature (ROWNUM with GROUP BY, DISTINCT or an aggregate in the demo instance)"));
    return r;
}

sqlite3_stmt* EmbeddedPlsqlHost::Prepare(const EmbeddedDialect::Result& translated, const QString& sql)
{
    QString text = translated.sql.trimmed();
    while (text.endsWith(u';'))
        text.chop(1);
    const QByteArray utf8 = text.toUtf8();
    sqlite3_stmt* st = nullptr;
    m_c.m_qualified = &translated.qualified;
    m_c.m_sawRead = false;
    const int rc = sqlite3_prepare_v2(m_c.m_db, utf8.constData(), int(utf8.size()), &st, nullptr);
    const bool reaches = rc != SQLITE_OK || !st || m_c.m_sawRead || m_c.ReachesOnlyWhatItNames(utf8);
    m_c.m_qualified = nullptr;
    if (rc != SQLITE_OK)
        Raise(rc, translated, sql);
    if (!st)
        throw OraError::Server(900, QStringLiteral("invalid SQL statement"));
    if (!reaches) {
        sqlite3_finalize(st);
        throw OraError::Server(942, QStringLiteral("table or view does not exist"));
    }
    return st;
}

void EmbeddedPlsqlHost::Executed(const QString& sql, const QString& schema)
{
    EmbeddedStatistics::Get().Recursive(Sid(), sql, schema.isEmpty() ? Schema() : schema);
}

void EmbeddedPlsqlHost::BeforeRun(const QString& engineSql)
{
    m_c.RefreshViewsFor(engineSql.toUpper());
}

void EmbeddedPlsqlHost::Raise(int rc, const EmbeddedDialect::Result& translated, const QString& sql)
{
    m_c.m_raising = &translated;
    try {
        m_c.Raise(rc, sql);
    } catch (...) {
        m_c.m_raising = nullptr;
        throw;
    }
}

std::unique_ptr<OraCursor> EmbeddedPlsqlHost::Run(const QString& sql, QVector<OraBind>& binds)
{
    std::unique_ptr<OraCursor> out;
    if (m_c.Special(sql, binds, out))
        return out;
    return m_c.RunSql(sql, binds, false, true);
}

std::unique_ptr<OraCursor> EmbeddedPlsqlHost::Dynamic(const QString& sql, QVector<OraBind>& binds)
{
    // Its own statement to the session, as the server parses it (DDL commits around it).
    return m_c.Execute(sql, binds, false);
}

std::shared_ptr<OraCursor> EmbeddedPlsqlHost::ClientCursor(sqlite3_stmt* st, const EmbeddedDialect::Result& translated,
                                                           const QString& sql)
{
    EmbeddedStatistics::Get().CursorOpened(st, sql, Sid());
    // A failure of a later fetch is the session's, as of its own cursors.
    auto cursor = std::make_shared<EmbeddedCursor>(
        st, [this, translated, sql](int code) { Raise(code, translated, sql); }, -1, QString());
    cursor->Declare(translated.columnTypes);
    EmbeddedTypes::DescribeColumns(m_c.m_db, m_c.m_user, *cursor);
    return cursor;
}

bool EmbeddedPlsqlHost::ClientTransaction() const
{
    return m_c.m_inTrans;
}

void EmbeddedPlsqlHost::Commit()
{
    // The client's transaction goes on after it, as after its own COMMIT.
    m_c.Commit();
    m_c.Begin();
}

void EmbeddedPlsqlHost::Rollback()
{
    m_c.Rollback();
    m_c.Begin();
}

std::unique_ptr<PlsqlHost::Aside> EmbeddedPlsqlHost::SetAside()
{
    return std::make_unique<EmbeddedAutonomous>(m_c);
}

std::unique_ptr<PlsqlHost::Ahead> EmbeddedPlsqlHost::CallsFirst(sqlite3_stmt* dml)
{
    return EmbeddedAutonomousDml::Before(m_c, dml);
}

void EmbeddedPlsqlHost::Recompiled(const PlsqlUnit& unit)
{
    // The server recompiles apart from the session's transaction; inside one, the dictionary
    // takes the new status once the transaction is over.
    if (!sqlite3_get_autocommit(m_c.m_db)) {
        m_recompiled.insert(unit.owner + u'.' + unit.name + u'.' + unit.type, unit);
        return;
    }
    Store(unit);
}

void EmbeddedPlsqlHost::StoreRecompiled() noexcept
try {
    if (m_recompiled.isEmpty() || !sqlite3_get_autocommit(m_c.m_db))
        return;
    const QHash<QString, PlsqlUnit> units = std::exchange(m_recompiled, {});
    for (const PlsqlUnit& u : units) {
        // Unless the unit was replaced, or compiled, since.
        const QVector<QStringList> now = EmbeddedSql::Rows(
            m_c.m_db, QStringLiteral("SELECT o.status, (SELECT group_concat(text, '') FROM (SELECT text FROM tvkcat.source s WHERE s.owner = ?1"
                                     " AND s.name = ?2 AND s.type = ?3 ORDER BY line)) FROM tvkcat.objects o WHERE o.owner = ?1 AND o.name = ?2 AND o.type = ?3"),
            {u.owner, u.name, u.type});
        if (now.isEmpty() || now[0][0] != QLatin1String("INVALID") || (now[0][1] != u.text && now[0][1] != u.text + u'\n'))
            continue;
        Store(u);
    }
} catch (...) {
    // Left INVALID: the next call compiles it again.
}

void EmbeddedPlsqlHost::Store(const PlsqlUnit& unit)
{
    QVector<EmbeddedCodeCheck::Error> errors;
    for (const PlsqlDiagnostic& d : unit.errors.Sorted())
        errors.push_back({d.line, d.col, d.text});
    QVector<EmbeddedDependencies::Referenced> referenced;
    for (const PlsqlUnit::Dependency& d : unit.dependencies)
        referenced.push_back({d.owner, d.name, d.type});
    // A call is no CREATE: it ends without the warning of compilation errors.
    const std::optional<OraError> warning = m_c.m_warning;
    EmbeddedUnitDdl(m_c).StoreUnit(unit.owner, unit.name, unit.type, unit.text, errors, &referenced);
    m_c.m_warning = warning;
}

void EmbeddedPlsqlHost::Gather(Statistics what, const QString& owner, const QString& name)
{
    // Gathering commits, as on the server: the transaction before it and its figures after.
    struct Committed {
        EmbeddedConnection& c;
        void Now() const
        {
            if (c.m_inTrans) {
                c.Commit();
                c.Begin();
            }
        }
    } const committed{m_c};
    if (what != Statistics::DeleteTable)
        committed.Now();
    GatherNow(what, owner, name);
    if (what != Statistics::DeleteTable)
        committed.Now();
}

void EmbeddedPlsqlHost::GatherNow(Statistics what, const QString& owner, const QString& name)
{
    switch (what) {
    case Statistics::GatherTable:
        EmbeddedTableStatistics::GatherTable(m_c, owner, name);
        return;
    case Statistics::GatherIndex:
        EmbeddedTableStatistics::GatherIndex(m_c, owner, name);
        return;
    case Statistics::GatherSchema:
        if (!m_c.m_schemas.contains(owner))
            throw OraError::Server(20000, QStringLiteral("Schema \"%1\" does not exist or insufficient privileges").arg(owner));
        // A nested table's storage is gathered with its parent, never named on its own.
        for (const QStringList& row : EmbeddedSql::Rows(m_c.m_db, QStringLiteral("SELECT TABLE_NAME FROM temp.\"ALL_TABLES\" WHERE OWNER = ?1 AND NESTED = 'NO'"),
                                                        {owner}))
            EmbeddedTableStatistics::GatherTable(m_c, owner, row.value(0));
        return;
    case Statistics::DeleteTable:
        EmbeddedTableStatistics::DeleteTable(m_c.m_db, owner, name);
        return;
    }
}

void EmbeddedPlsqlHost::RefreshMviews(const QString& list, const QString& methods)
{
    EmbeddedMviews::Refresh(m_c.MviewSession(), list, methods);
}

PlsqlHost::Output& EmbeddedPlsqlHost::OutputBuffer()
{
    return m_c.m_output;
}

void EmbeddedPlsqlHost::SetModule(const QString& module, const QString& action)
{
    EmbeddedInstance::Get().SetModule(m_c.m_sid, module, action);
}

QString EmbeddedPlsqlHost::Module() const
{
    return EmbeddedInstance::Get().Session(m_c.m_sid).module;
}

void EmbeddedPlsqlHost::SetClientInfo(const QString& info)
{
    EmbeddedInstance::Get().SetClientInfo(m_c.m_sid, info);
}
