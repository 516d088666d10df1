#pragma once

#include "ora/core/OraConnection.h"
#include "ora/embedded/EmbeddedMviews.h"
#include "ora/embedded/EmbeddedParameters.h"
#include "ora/embedded/EmbeddedRecycleBin.h"
#include "ora/embedded/EmbeddedArguments.h"
#include "ora/embedded/EmbeddedCodeCheck.h"
#include "ora/embedded/EmbeddedCrossKeys.h"
#include "ora/embedded/EmbeddedDependencies.h"
#include "ora/embedded/EmbeddedTableDdl.h"
#include "ora/embedded/EmbeddedLobLocator.h"
#include "ora/embedded/EmbeddedLockWait.h"
#include "ora/embedded/EmbeddedPartitions.h"
#include "ora/embedded/EmbeddedSegments.h"
#include "ora/embedded/EmbeddedSessionState.h"
#include "ora/embedded/EmbeddedSqlTranslator.h"
#include "ora/embedded/plsql/PlsqlHost.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <atomic>
#include <functional>
#include <mutex>

struct sqlite3;
struct sqlite3_stmt;
class EmbeddedPlsqlHost;
class EmbeddedSchemaFiles;
class PlsqlEngine;

// One session on the demo instance: a SQLite connection whose main database is the user's
// own schema, with every other schema and the catalogue attached, the dictionary and V$
// views as TEMP views, and the Oracle functions registered.
class EmbeddedConnection : public OraConnection {
public:
    // Checks the logon unless trusted (the seed script). Raises OraError.
    EmbeddedConnection(const QString& user, const QString& password, bool trusted = false);
    ~EmbeddedConnection() override;

    std::unique_ptr<OraCursor> Execute(const QString& sql, QVector<OraBind>& binds, bool forUpdate = false) override;
    void Begin() override;
    void Commit() override;
    void Rollback() override;
    bool InTransaction() const override { return m_inTrans; }
    quint64 TransactionEnds() const override { return m_transactionEnds.load(); }
    std::optional<OraError> TakeWarning() override;
    void Cancel() override;
    // The call's work is done as far as a break goes: the rest of it runs to its end.
    void HoldOffBreaks(bool hold = true)
    {
        std::lock_guard<std::mutex> held(m_cancelMutex);
        m_breaksHeldOff = hold;
        // A break that came as the work ended would still stop the bookkeeping's statements.
        if (hold)
            m_cancel = false;
    }
    // The call is over: a break sent from now on finds nothing to stop, and none sent before
    // reaches the next call.
    void EndBreaks()
    {
        std::lock_guard<std::mutex> held(m_cancelMutex);
        m_breaksHeldOff = false;
        m_running = false;
        m_cancel = false;
    }
    void HoldCallEnds(bool hold) override;
    void GuardWith(std::weak_ptr<OraCallLock> lock) override;
    QString ServerBanner() override;
    // The instance's own, read without the connection.
    std::optional<QString> KnownBanner() override { return ServerBanner(); }
    QString ServerVersion() override;
    QString UserName() const override { return m_user; }
    OraTypeDescPtr DescribeType(const QString& name) override;
    // ALTER SESSION SET CURRENT_SCHEMA: where names without an owner resolve.
    QString CurrentSchema() const { return m_schema.isEmpty() ? m_user : m_schema; }

    int Sid() const { return m_sid; }

    // Runs a statement on SQLite after the dialect rewrite; used by the PL/SQL blocks. A
    // user's query or DML (oracleSql) goes through the Oracle SQL front end instead.
    std::unique_ptr<OraCursor> RunSql(const QString& sql, QVector<OraBind>& binds, bool forUpdate, bool oracleSql = false);
    std::unique_ptr<OraCursor> RunStatement(const QString& sql, QVector<OraBind>& binds, bool forUpdate, bool oracleSql);
    // Maps the connection's last SQLite failure to the server's error.
    [[noreturn]] void Raise(int rc, const QString& sql, int offsetMapBase = -1);

    // For the instance's plan, statistics and dictionary readers: SQLite's connection, the
    // engine's SQL of an Oracle query or DML as this session translates it, and the text of
    // the statement the session ran before the one now running.
    sqlite3* Db() const { return m_db; }
    QString EngineSql(const QString& sql);
    // The same with the names without an owner resolved in schema (the one that parsed a
    // statement of the shared SQL area).
    QString EngineSqlIn(const QString& schema, const QString& sql);
    const QString& PreviousStatement() const { return m_previousStatement; }

private:
    // Execute of the statement with its quoted names in the engine's form.
    std::unique_ptr<OraCursor> ExecuteEngineSql(const QString& sql, QVector<OraBind>& binds, bool forUpdate);
    friend class EmbeddedPlsqlHost;
    friend class EmbeddedAutonomous;
    friend class EmbeddedAutonomousDml;
    friend class EmbeddedUnitDdl;
    friend class EmbeddedSynonyms;
    friend class EmbeddedErrorMap;
    friend class EmbeddedTransaction;
    friend class EmbeddedSequenceDdl;
    friend class EmbeddedTableStatements;
    friend class EmbeddedStatementRun;
    void Attach();
    // Attaches the schemas read apart that the statement names, itself or by a synonym.
    void Reach(const QString& sql);
    void ReachSchemas(const QStringList& schemas);
    QStringList FirstColumn(const QString& sql);
    void CreateViews();
    // The names the session's schemas are attached under, in the order of m_schemas; empty
    // for one read apart (unless asAttachedNow and a statement has attached it for a while).
    QStringList Databases(bool asAttachedNow = true) const;
    QString m_synonymStamp;
    QString m_synonymSources;
    QString m_crossKeyStamp;
    EmbeddedCrossKeys::Statements m_crossKeyStatements;
    // While a statement of the user's is prepared: the other schemas' tables it names.
    const QSet<QString>* m_qualified = nullptr;
    // The other schemas' tables the synonym views read, "OWNER.TABLE".
    QSet<QString> m_synonymTargets;
    bool m_sawRead = false;
    // Whether the user's statement being prepared may reach database.table.
    bool MayReach(const QString& database, const QString& table) const;
    bool ReachesOnlyWhatItNames(const QByteArray& sql);
    // The session's translator of Oracle SQL, made when first wanted.
    EmbeddedSqlTranslator& Translator();
    // Oracle SQL through the translator for this session's user, schemas and catalogue.
    const EmbeddedDialect::Result& Translated(const QString& sql, bool stored = false, bool forUpdate = false);
    // The catalogue as this session sees it now, for the translator's cache.
    QString TranslatorStamp() const;
    // Fills the dictionary views a statement of the engine reads (in capitals) for now.
    void RefreshViewsFor(const QString& upperSql);
    qint64 Count(const QString& sql);
    void RefreshSessionTables();
    bool Special(const QString& sql, QVector<OraBind>& binds, std::unique_ptr<OraCursor>& out);
    void Exec(const QString& sql);
    // The type of the object that already holds the name in the schema's one namespace of
    // tables, views, sequences, synonyms and stored code; empty when the name is free.
    QString ObjectHoldingName(const QString& owner, const QString& name);
    void CheckNameFree(const QString& sql);
    // The texts of the first row of a catalogue query; empty without a row.
    QStringList FirstRow(const QString& sql);
    // After DDL that succeeded: a new table's segment record, and after a DROP or ALTER the
    // records of segments gone.
    EmbeddedPartitions::Session PartitionSession();
    EmbeddedMviews::Session MviewSession();
    EmbeddedRecycleBin::Session BinSession();
    bool m_binWork = false; // the bin's own statements run past its refusals
    // What a DDL handler's session takes of the connection: the handle, the user, the current
    // schema and rights, and how to reach a schema's database and translate a query.
    template <typename S> S DdlSession();
    void AfterDdlSegments(const EmbeddedSegments::CreatedTable* table, bool mayDrop);
    QHash<QString, QString> m_segmentVersions; // each schema's file as its records were last checked
    // The attached database that holds a schema, as SQL names it.
    QString Database(const QString& owner) const;
    // ALTER SESSION SET CURRENT_SCHEMA; false for any other statement.
    bool SetCurrentSchema(const QString& sql);
    // Under another schema than the user's only the statements that resolve their names in
    // it run; the others are refused rather than resolved in the user's own.
    void CheckCurrentSchemaHolds(const QString& sql) const;

    QSet<QByteArray> m_tablesReadIn; // databases whose own tables a statement has read
    QByteArray m_lastTablesReadIn;
    std::unique_ptr<OraCursor> ExecuteOnce(const QString& sql, QVector<OraBind>& binds, bool forUpdate);
    QString m_deferredChange;

    // hold: where a text's bytes stay for SQLite to read in place until the next bind.
    static void BindValue(sqlite3_stmt* st, int index, const OraValue& v, QByteArray* hold = nullptr);
    // A killed session learns it with its next call (ORA-00028) and is gone from then on:
    // every later call is ORA-01012.
    void CheckAlive();
    [[noreturn]] void EndKilled();

    sqlite3* m_db = nullptr;
    // ObjectHoldingName's query, prepared once: every DML statement asks it (the view it reads
    // takes long to compile); SQLite prepares it again itself when a schema changes.
    sqlite3_stmt* m_holdingName = nullptr;
    std::shared_ptr<EmbeddedHandle> m_handle;
    // The cursors of the session its programs still hold open (OPEN_CURSORS limits them).
    std::shared_ptr<std::atomic<int>> m_openCursors = std::make_shared<std::atomic<int>>(0);
    EmbeddedParameters::Cached m_openCursorsLimit;
    QString m_user;
    QString m_schema; // empty: the user's own
    QStringList m_schemas; // every schema, the user's first
    // The schemas the engine does not keep attached, past the most it attaches.
    QSet<QString> m_apart;
    std::unique_ptr<EmbeddedSchemaFiles> m_files;
    // The synonym views by their lower-case name: the name, the table read ("OWNER.TABLE",
    // empty for the user's own) and the statement that made it.
    QHash<QString, QStringList> m_synonymViews;
    int m_sid = 0;
    // Killed, told so and logged off: the SID may belong to another session now.
    bool m_ended = false;
    // This session's figures in V$MYSTAT.
    qint64 m_executeCount = 0, m_userCommits = 0, m_userRollbacks = 0;
    bool m_inTrans = false;
    std::atomic<quint64> m_transactionEnds{0};
    EmbeddedSessionState m_session;
    // The lost transaction has been reported but could not begin again yet.
    bool m_beginOwed = false;
    bool m_dba = false;
    // Whether the session reads the DBA_ and V$ dictionary views (DBA, SELECT_CATALOG_ROLE or
    // SELECT ANY DICTIONARY at its logon).
    bool m_dictionary = false;
    bool m_compileDebug = false; // ALTER ... COMPILE DEBUG is storing its units
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_cancel{false};
    // A break that came after a DDL statement's work was done would leave its bookkeeping half
    // written: from there to the call's end no break reaches SQLite.
    std::mutex m_cancelMutex;
    bool m_breaksHeldOff = false;
    EmbeddedLockWait::Waiter m_waiter;
    // A SAVEPOINT of the user's is set in the open transaction.
    bool m_savepoint = false;
    // The user's savepoints in the order SQLite nests them.
    QStringList m_savepoints;
    // An array DML on a table with triggers: each element runs in a savepoint of its own, and
    // a failing element after the first leaves the rows of those before it (elementsKept).
    bool m_elementSavepoints = false;
    bool m_elementsKept = false;
    std::optional<OraError> m_warning;
    std::unique_ptr<EmbeddedSqlTranslator> m_translator;
    qint64 m_typesSeen = -1; // the catalogue's version when the constructors were made
    QString m_lastStatement, m_previousStatement;
    // While the PL/SQL engine has Raise map a failure: the translation it ran.
    const EmbeddedDialect::Result* m_raising = nullptr;
    // DBMS_OUTPUT of this session.
    PlsqlHost::Output m_output;
    std::unique_ptr<EmbeddedPlsqlHost> m_plsqlHost;
    std::unique_ptr<PlsqlEngine> m_plsql;
};
