#pragma once

#include "ora/embedded/plsql/PlsqlHost.h"

#include <QByteArrayList>
#include <QHash>
#include <QSet>
#include <QVector>

#include <map>

class EmbeddedConnection;
struct sqlite3;
struct sqlite3_context;
struct sqlite3_value;

// An autonomous unit's own transaction on the session's connection. The instance writes a
// schema's file through one writer at a time, so a second connection would wait for its own
// caller; instead the caller's pending work is set aside while the unit runs: its rows are
// read as they stand at each of its savepoints, the transaction is rolled back, the unit runs
// and commits on its own, and the caller's rows are written back by rowid in a new
// transaction with its savepoints made again between them. Meanwhile the rows the caller
// changed stay locked against the unit: touching one is the server's self-deadlock, ORA-00060;
// and the schemas it wrote stay locked against the other sessions (EmbeddedAsideGate). A row
// another program changed meanwhile is not written over: that caller gets ORA-00060.
class EmbeddedAutonomous : public PlsqlHost::Aside {
public:
    // Raises OraError (ORA-03001 while a statement that writes is half done: a trigger, or a
    // function called from DML, cannot set the statement's work aside).
    explicit EmbeddedAutonomous(EmbeddedConnection& connection);
    ~EmbeddedAutonomous() override;

    bool Pending() const override;
    void Resume() override;

    // One value of a row as SQLite holds it.
    struct Cell {
        int type = 5; // SQLITE_NULL
        qint64 integer = 0;
        double real = 0;
        QByteArray bytes;
        bool operator==(const Cell& o) const
        {
            return type == o.type && integer == o.integer && (real == o.real || (real != real && o.real != o.real)) && bytes == o.bytes;
        }
        bool operator!=(const Cell& o) const { return !(*this == o); }
    };
    // What a lock function reads, emptied when its unit ends.
    struct Box {
        const void* data;
    };
    using Row = QVector<Cell>;
    using Image = std::map<qint64, Row>;

private:
    struct Table {
        QByteArray database, name;
        QByteArrayList columns;
    };
    void FindTables();
    QVector<Image> Read();
    void Exec(const QByteArray& sql);
    void LockCallersRows();
    void Unlock();
    // The changes from one state of the caller's to the next, written over what is there now.
    void Apply(const QVector<Image>& from, const QVector<Image>& to, bool& lost);
    void FindChangedByOthers();
    qint64 DataVersion(const QByteArray& database);

    EmbeddedConnection& m_conn;
    sqlite3* m_db;
    bool m_resumed = false;
    int m_depth = 0;
    quint64 m_serial = 0; // names this unit's lock triggers and functions
    // The caller's transaction as the connection kept it.
    bool m_inTrans = false, m_savepoint = false, m_beginOwed = false;
    QStringList m_savepoints;
    QString m_deferredChange;
    // The caller's SQLite nest and its rows at each level: m_states[i] as nest entry i was
    // set, the last as the unit started.
    QByteArrayList m_nest;
    QVector<Table> m_tables;
    QVector<QVector<Image>> m_levels;
    // The rows of committed data the caller changed, per table (rowid): locked for the unit.
    QVector<QSet<qint64>> m_held;
    // The unique keys of the rows the caller wrote, per table and its unique index: a row of
    // the unit's with one of them waits for the caller, which is ORA-00060 too.
    struct Keys {
        QVector<int> columns; // positions in Table::columns
        QSet<QByteArray> held;
    };
    QVector<QVector<Keys>> m_keys;
    Box* m_heldBox = nullptr; // SQLite's
    Box* m_keysBox = nullptr;
    static QByteArray KeyOf(const QVector<Cell>& cells);
    friend void KeyHeld(sqlite3_context*, int, sqlite3_value**);
    // The rows of m_held another program changed, deleted or put back while the unit ran.
    QVector<QSet<qint64>> m_others;
    // The databases another program committed to while the caller's rows were being set
    // aside: none of the caller's changed rows there is written back.
    QSet<QByteArray> m_unsure;
    // A row the caller inserted whose rowid the unit took meanwhile: where it went instead.
    QVector<QHash<qint64, qint64>> m_moved;
};
