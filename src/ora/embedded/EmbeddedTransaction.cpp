#include "ora/embedded/EmbeddedTransaction.h"

#include "ora/core/OraError.h"
#include "ora/core/SqlQuote.h"
#include "ora/embedded/EmbeddedConnection.h"
#include "ora/embedded/EmbeddedDeferredRows.h"
#include "ora/embedded/EmbeddedErrorMap.h"
#include "ora/embedded/EmbeddedForeignKeyModes.h"
#include "ora/embedded/EmbeddedInstance.h"
#include "ora/embedded/EmbeddedLockWait.h"
#include "ora/embedded/EmbeddedMviews.h"
#include "ora/embedded/EmbeddedStatistics.h"
#include "ora/embedded/EmbeddedTableKeys.h"
#include "ora/embedded/EmbeddedTableLocks.h"
#include "ora/embedded/EmbeddedTempTables.h"
#include "ora/embedded/EmbeddedText.h"

#include <QRegularExpression>
#include <QScopeGuard>

#include <sqlite3.h>

#include <algorithm>

bool EmbeddedTransaction::Run(const QString& sql, const QString& word)
{
    QRegularExpressionMatch m;
    // A comment in front of the word changes nothing, as on the server.
    if (word == QLatin1String("SAVEPOINT")) {
        if (!(m = EmbeddedText::Re("^(?:\\s|--[^\\n]*|/\\*[\\s\\S]*?\\*/)*SAVEPOINT\\s+(\\w+)\\s*;?\\s*$").match(sql)).hasMatch())
            throw OraError::Server(900, QStringLiteral("invalid SQL statement"));
        // Outside a transaction every statement commits, so there is nothing to go back to.
        if (conn.m_inTrans) {
            const QString name = m.captured(1).toUpper();
            // The server moves a savepoint of the same name here. When it is the innermost,
            // it is released first: SQLite would nest one more, and a loop that sets it
            // every round would make each write of the transaction journal for all of them.
            if (!conn.m_savepoints.isEmpty() && conn.m_savepoints.last() == name) {
                sqlite3_exec(conn.m_db, ("RELEASE SAVEPOINT " + name.toUtf8()).constData(), nullptr, nullptr, nullptr);
                conn.m_savepoints.removeLast();
            }
            // An earlier one further out stays in SQLite's nest, but can no longer be named.
            std::replace(conn.m_savepoints.begin(), conn.m_savepoints.end(), name, QString());
            conn.Exec(QStringLiteral("SAVEPOINT ") + name);
            conn.m_savepoints.append(name);
            EmbeddedTableLocks::Savepoint(conn.m_db, name);
            conn.m_savepoint = true;
        }
        return true;
    }
    if (word == QLatin1String("ROLLBACK")
        && (m = EmbeddedText::Re("^(?:\\s|--[^\\n]*|/\\*[\\s\\S]*?\\*/)*ROLLBACK(?:\\s+WORK)?\\s+TO\\s+(?:SAVEPOINT\\s+)?(\\w+)\\s*;?\\s*$").match(sql)).hasMatch()) {
        const QString name = m.captured(1).toUpper();
        const QByteArray stmt = "ROLLBACK TO SAVEPOINT " + name.toUtf8();
        if (!conn.m_inTrans || !conn.m_savepoints.contains(name) || sqlite3_exec(conn.m_db, stmt.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            throw OraError::Server(1086, QStringLiteral("savepoint '%1' never established in this session or is invalid").arg(name));
        EmbeddedTableLocks::RolledBackTo(conn.m_db, name);
        const qsizetype at = conn.m_savepoints.lastIndexOf(name);
        if (at >= 0)
            conn.m_savepoints.resize(at + 1);
        return true;
    }
    if (word == QLatin1String("COMMIT") || word == QLatin1String("ROLLBACK")) {
        const bool wasIn = conn.m_inTrans;
        try {
            word == QLatin1String("COMMIT") ? Commit() : Rollback();
        } catch (const OraError&) {
            // The session's transaction goes on, whatever became of this one.
            if (wasIn && !conn.m_inTrans)
                Begin();
            throw;
        }
        if (wasIn)
            Begin();
        return true;
    }
    return false;
}

OraError EmbeddedTransaction::AfterFailure(const OraError& e)
{
    if (!conn.m_inTrans || sqlite3_get_autocommit(conn.m_db) == 0)
        return e;
    // After a cancel SQLite refuses this while another result of the session is still open;
    // the next statement begins it then.
    conn.m_beginOwed = sqlite3_exec(conn.m_db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK;
    return OraError(e.Number(), e.Description() + QLatin1Char('\n') + EmbeddedErrorMap::RolledBackText(), e.Source(), e.Position());
}

void EmbeddedTransaction::ResumeTransaction()
{
    if (!conn.m_inTrans || sqlite3_get_autocommit(conn.m_db) == 0)
        return;
    if (sqlite3_exec(conn.m_db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        conn.Raise(sqlite3_errcode(conn.m_db), QStringLiteral("BEGIN"));
    if (!std::exchange(conn.m_beginOwed, false))
        throw OraError(2091, EmbeddedErrorMap::RolledBackText());
}

bool EmbeddedTransaction::RenewSnapshot()
{
    // A transaction that holds no write lock yet ends its read, so that its next statement
    // sees what other sessions committed until then, as on the server; its own session
    // tables it commits with it. A read-only or serializable transaction, and one with a
    // savepoint, keeps reading from where it began.
    if (!conn.m_inTrans || conn.m_savepoint || conn.m_session.KeepsSnapshot() || sqlite3_get_autocommit(conn.m_db) != 0
        || !EmbeddedInstance::WriteSchemas(conn.m_db).isEmpty() || EmbeddedTempTables::Written(conn.m_db)
        || EmbeddedForeignKeyModes::Active(conn.m_db))
        return false;
    if (sqlite3_exec(conn.m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    if (sqlite3_exec(conn.m_db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        conn.m_beginOwed = true; // nothing was lost: the next statement begins it
    return true;
}

void EmbeddedTransaction::HoldReadSchemas()
{
    // A read-only or serializable transaction keeps reading from where it began, as on the
    // server, which gives a serializable one ORA-08177 itself.
    if (!conn.m_inTrans || conn.m_session.KeepsSnapshot() || sqlite3_get_autocommit(conn.m_db) != 0)
        return;
    bool writes = false;
    QVector<QByteArray> reading;
    for (const QString& d : conn.Databases(true)) {
        if (d.isEmpty())
            continue;
        const QByteArray name = d.toUtf8();
        const int state = sqlite3_txn_state(conn.m_db, name.constData());
        if (state == SQLITE_TXN_WRITE)
            writes = true;
        else if (state == SQLITE_TXN_READ && conn.m_tablesReadIn.contains(name))
            reading << name;
    }
    if (!writes || reading.isEmpty())
        return;
    // Taken only when free: a read never waits for another session's writes.
    sqlite3_busy_handler(conn.m_db, nullptr, nullptr);
    for (const QByteArray& name : reading) {
        const QByteArray quoted = SqlQuote::Name(QString::fromUtf8(name)).toUtf8();
        const QByteArray find = "SELECT name FROM " + quoted
                                + ".sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"
                                  " AND sql NOT LIKE 'CREATE VIRTUAL%' LIMIT 1";
        sqlite3_stmt* st = nullptr;
        QByteArray table;
        if (sqlite3_prepare_v2(conn.m_db, find.constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            table = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        // A change of no row takes the lock and changes nothing.
        if (!table.isEmpty()) {
            const QByteArray hold = "DELETE FROM " + quoted + "." + SqlQuote::Name(QString::fromUtf8(table)).toUtf8() + " WHERE 0";
            sqlite3_exec(conn.m_db, hold.constData(), nullptr, nullptr, nullptr);
        }
    }
    sqlite3_busy_handler(conn.m_db, EmbeddedLockWait::BusyHandler, &conn.m_waiter);
}

void EmbeddedTransaction::Begin()
{
    conn.CheckAlive();
    if (!conn.m_inTrans) {
        conn.Exec(QStringLiteral("BEGIN"));
        conn.m_inTrans = true;
    }
}

void EmbeddedTransaction::Commit()
{
    conn.CheckAlive();
    // However it ends, V$LOCK shows what the session still holds.
    const auto held = qScopeGuard([this] { EmbeddedInstance::Get().TransactionEnded(conn.m_sid, conn.m_db); });
    // a commit that fails but keeps the transaction open ends nothing
    const auto ended = qScopeGuard([this] {
        if (!conn.m_inTrans)
            ++conn.m_transactionEnds;
    });
    ++conn.m_userCommits;
    const QString deferredChange = std::exchange(conn.m_deferredChange, QString());
    EmbeddedStatistics::Get().Committed(conn.m_sid);
    conn.m_session.TransactionEnded();
    EmbeddedTempTables::TransactionEnds(conn.m_db);
    conn.m_savepoint = false;
    conn.m_savepoints.clear();
    if (!conn.m_inTrans)
        return;
    if (EmbeddedInstance::Get().IsKilled(conn.m_sid)) {
        // The work of a killed session is rolled back, never committed.
        Rollback();
        conn.EndKilled();
    }
    if (sqlite3_get_autocommit(conn.m_db) != 0) {
        // Gone without a word (a reported loss left nothing to commit): never a success.
        conn.m_inTrans = false;
        EmbeddedDeferredRows::Forget(conn.m_db);
        if (!std::exchange(conn.m_beginOwed, false))
            throw OraError(2091, EmbeddedErrorMap::RolledBackText());
        return;
    }
    // A deferred key that the transaction broke rolls it back, as a deferred foreign key does.
    const QString keyCause = EmbeddedTableKeys::DeferredKeyFailure(conn.m_db, conn.m_user);
    EmbeddedDeferredRows::Forget(conn.m_db);
    if (!keyCause.isEmpty()) {
        sqlite3_exec(conn.m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        conn.m_inTrans = false;
        throw OraError(2091, EmbeddedErrorMap::RolledBackText() + QLatin1Char('\n') + keyCause);
    }
    // ON COMMIT views take the transaction's changes in it; a failing refresh fails the commit.
    if (EmbeddedMviews::Pending(conn.m_db))
        EmbeddedMviews::BeforeCommit(conn.MviewSession());
    // The commit waits for its changes to reach the disk (the log's write and sync).
    const bool wrote = sqlite3_txn_state(conn.m_db, nullptr) == SQLITE_TXN_WRITE;
    const auto syncStart = std::chrono::steady_clock::now();
    const int committed = sqlite3_exec(conn.m_db, "COMMIT", nullptr, nullptr, nullptr);
    if (committed == SQLITE_OK && wrote)
        EmbeddedStatistics::Get().LogSynced(
            conn.m_sid, std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - syncStart).count());
    if (committed != SQLITE_OK) {
        const int rc = sqlite3_errcode(conn.m_db);
        // A deferred constraint that fails at commit rolls the transaction back, as on the
        // server; after an I/O failure SQLite has rolled it back already. Either way the
        // session must not go on as if its work were still pending.
        if (rc == SQLITE_CONSTRAINT || sqlite3_get_autocommit(conn.m_db) != 0) {
            // The deferred key that fails, named as the server names it.
            QString cause = rc == SQLITE_CONSTRAINT ? EmbeddedTableKeys::DeferredFailure(conn.m_db, conn.m_user, conn.m_schemas, deferredChange)
                                                    : QString();
            if (cause.isEmpty()) {
                try {
                    conn.Raise(rc, QStringLiteral("COMMIT"));
                } catch (const OraError& e) {
                    cause = e.Description();
                }
            }
            if (sqlite3_get_autocommit(conn.m_db) == 0)
                sqlite3_exec(conn.m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            conn.m_inTrans = false;
            throw OraError(2091, EmbeddedErrorMap::RolledBackText() + QLatin1Char('\n') + cause);
        }
        // Otherwise the transaction stays open, so a retry still commits the work.
        conn.Raise(rc, QStringLiteral("COMMIT"));
    }
    conn.m_inTrans = false;
    if (EmbeddedMviews::Pending(conn.m_db))
        EmbeddedMviews::AfterCommit(conn.MviewSession());
}

void EmbeddedTransaction::NoteDeferredChange(const QString& word, const QString& sql)
{
    int current = 0, highest = 0;
    sqlite3_db_status(conn.m_db, SQLITE_DBSTATUS_DEFERRED_FKS, &current, &highest, 0);
    if (current == 0) {
        conn.m_deferredChange.clear();
        return;
    }
    if (conn.m_deferredChange.isEmpty())
        conn.m_deferredChange = word + u' '
                           + EmbeddedText::Re("^\\s*(?:DELETE\\s+(?:FROM\\s+)?|INSERT\\s+INTO\\s+|UPDATE\\s+|MERGE\\s+INTO\\s+)(?:[\\w$#\"]+\\.)?\"?([\\w$#]+)")
                                 .match(sql)
                                 .captured(1)
                                 .toUpper();
}

void EmbeddedTransaction::Rollback()
{
    // The kill rolled the session's work back already; a client's rollback while it lets go
    // of the session has nothing left to do.
    if (conn.m_ended)
        return;
    const auto held = qScopeGuard([this] { EmbeddedInstance::Get().TransactionEnded(conn.m_sid, conn.m_db); });
    const auto ended = qScopeGuard([this] {
        if (!conn.m_inTrans)
            ++conn.m_transactionEnds;
    });
    ++conn.m_userRollbacks;
    conn.m_deferredChange.clear();
    EmbeddedDeferredRows::Forget(conn.m_db);
    EmbeddedMviews::RolledBack(conn.m_db);
    EmbeddedStatistics::Get().RolledBack(conn.m_sid);
    conn.m_session.TransactionEnded();
    EmbeddedTempTables::TransactionEnds(conn.m_db);
    conn.m_savepoint = false;
    conn.m_savepoints.clear();
    if (!conn.m_inTrans)
        return;
    if (sqlite3_get_autocommit(conn.m_db) == 0 && sqlite3_exec(conn.m_db, "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK)
        conn.Raise(sqlite3_errcode(conn.m_db), QStringLiteral("ROLLBACK"));
    conn.m_inTrans = false;
    conn.m_beginOwed = false;
}
