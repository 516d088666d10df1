#pragma once

#include "ora/core/OraConnection.h"
#include "ora/core/OraError.h"
#include "ora/odbc/OdbcArrayBlock.h"
#include "ora/odbc/OdbcLobLocator.h"

#include <QHash>
#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>

// One ODBC connection (unixODBC). Placeholders ":name" go to the driver as "?", bound in
// the order they stand (OdbcStatementText), each with its own type (OdbcParams); output and
// in-out binds are read back after the run. Array binds run DML once per element, and reach
// PL/SQL as a table of the formal parameter's type (OdbcArrayBlock). Queries of one table
// opened for update, or holding LOBs, carry the row id the driver offers for the table.
class OraSingleTableQuery;

class OdbcConnection : public OraConnection {
public:
    // Raises OraError with the driver's diagnostics when the connection fails.
    OdbcConnection(const QString& connectionString, const QString& user);
    ~OdbcConnection() override;

    std::unique_ptr<OraCursor> Execute(const QString& sql, QVector<OraBind>& binds, bool forUpdate = false) override;
    void Begin() override;
    void Commit() override;
    void Rollback() override;
    bool InTransaction() const override { return m_inTrans; }
    quint64 TransactionEnds() const override { return m_transactionEnds.load(); }
    std::optional<OraError> TakeWarning() override;
    void Cancel() override;
    QString ServerBanner() override;
    std::optional<QString> KnownBanner() override;
    QString ServerVersion() override;
    QString UserName() const override { return m_user; }

    // The diagnostics of a handle as one text (the server's own "ORA-" text when given).
    static OraError Diagnostics(short handleType, void* handle, const QString& fallback);

private:
    struct TableType {
        QString type;
        bool indexed = true;
    };
    // Where the elements of an array bind come back: its bind, the first of its scalar binds.
    struct ArrayCopy {
        int bind;
        int first;
        int outputs;
    };
    void EndTransaction(bool commit);
    // V$VERSION's first row, else the driver's name and version in the banner's form.
    QString ReadBanner();
    static bool Prepare(void* stmt, const QString& text);
    // The driver's row id column of a table (SQLSpecialColumns), empty when it has none.
    QString BestRowId(const QString& owner, const QString& table);
    // The column each select item of a one-table query reads as it stands, in the table's
    // own spelling: a column the catalogue (SQLColumns) holds, named alone or after the
    // table's alias, with or without a heading; empty for any other item.
    QStringList SourceColumns(const OraSingleTableQuery& query, int columns);
    // Rows of a query of the layer's own, as texts; params bind :P1, :P2 ...
    QVector<QStringList> Query(const QString& sql, const QStringList& params);
    // The block with its array binds as tables; all gains their scalar binds.
    QString WithTables(const QString& sql, QVector<OraBind>& all, QVector<ArrayCopy>& copies);
    // The PL/SQL table type of a call's argument, from the dictionary; raises when there is none.
    TableType TableTypeOf(const OdbcArrayBlock::CallSite& site);

    void* m_env = nullptr;
    void* m_dbc = nullptr;
    std::atomic<void*> m_running{nullptr};
    QString m_user;
    bool m_inTrans = false;
    std::atomic<quint64> m_transactionEnds{0};
    std::optional<OraError> m_warning;
    QString m_banner; // read once, as the connection is made
    bool m_oracle = false;
    std::shared_ptr<OdbcHandle> m_handle;
    QHash<QString, TableType> m_tableTypes;
};
