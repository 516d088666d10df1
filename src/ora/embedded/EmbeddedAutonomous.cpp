#include "ora/embedded/EmbeddedAutonomous.h"

#include "ora/core/OraError.h"
#include "ora/core/SqlQuote.h"
#include "ora/embedded/EmbeddedAsideGate.h"
#include "ora/embedded/EmbeddedConnection.h"
#include "ora/embedded/EmbeddedInstance.h"
#include "ora/embedded/EmbeddedSavepointNest.h"
#include "ora/embedded/EmbeddedTransaction.h"

#include <QMap>

#include <sqlite3.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace {

std::mutex g_depthMutex;
std::unordered_map<sqlite3*, int> g_depth;
std::atomic<quint64> g_serial{0};

QByteArray Quoted(const QByteArray& name)
{
    return SqlQuote::Name(QString::fromUtf8(name)).toUtf8();
}

EmbeddedAutonomous::Cell CellOf(sqlite3_stmt* st, int i)
{
    EmbeddedAutonomous::Cell c;
    c.type = sqlite3_column_type(st, i);
    switch (c.type) {
    case SQLITE_INTEGER:
        c.integer = sqlite3_column_int64(st, i);
        break;
    case SQLITE_FLOAT:
        c.real = sqlite3_column_double(st, i);
        break;
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        const void* p = c.type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(st, i)) : sqlite3_column_blob(st, i);
        c.bytes = QByteArray(static_cast<const char*>(p), sqlite3_column_bytes(st, i));
        break;
    }
    default:
        break;
    }
    return c;
}

void Bind(sqlite3_stmt* st, int at, const EmbeddedAutonomous::Cell& c)
{
    switch (c.type) {
    case SQLITE_INTEGER:
        sqlite3_bind_int64(st, at, c.integer);
        break;
    case SQLITE_FLOAT:
        sqlite3_bind_double(st, at, c.real);
        break;
    case SQLITE_TEXT:
        sqlite3_bind_text(st, at, c.bytes.constData(), int(c.bytes.size()), SQLITE_TRANSIENT);
        break;
    case SQLITE_BLOB:
        sqlite3_bind_blob(st, at, c.bytes.constData(), int(c.bytes.size()), SQLITE_TRANSIENT);
        break;
    default:
        sqlite3_bind_null(st, at);
        break;
    }
}

// Runs a statement of bound values; false when SQLite refuses it.
bool Write(sqlite3* db, const QByteArray& sql, const EmbeddedAutonomous::Row* row, qint64 rowid, bool rowidFirst)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK)
        return false;
    int at = 1;
    if (rowidFirst && rowid != 0)
        sqlite3_bind_int64(st, at++, rowid);
    if (row)
        for (const EmbeddedAutonomous::Cell& c : *row)
            Bind(st, at++, c);
    if (!rowidFirst)
        sqlite3_bind_int64(st, at, rowid);
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    return rc == SQLITE_DONE;
}

EmbeddedAutonomous::Cell CellOfValue(sqlite3_value* v)
{
    EmbeddedAutonomous::Cell c;
    c.type = sqlite3_value_type(v);
    if (c.type == SQLITE_INTEGER)
        c.integer = sqlite3_value_int64(v);
    else if (c.type == SQLITE_FLOAT)
        c.real = sqlite3_value_double(v);
    else if (c.type == SQLITE_TEXT || c.type == SQLITE_BLOB)
        c.bytes = QByteArray(static_cast<const char*>(c.type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_value_text(v)) : sqlite3_value_blob(v)),
                             sqlite3_value_bytes(v));
    return c;
}

void Held(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const auto* box = static_cast<const EmbeddedAutonomous::Box*>(sqlite3_user_data(ctx));
    const auto* held = static_cast<const QVector<QSet<qint64>>*>(box->data);
    if (!held) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    const int table = sqlite3_value_int(argv[0]);
    sqlite3_result_int(ctx, table >= 0 && table < held->size() && (*held)[table].contains(sqlite3_value_int64(argv[1])));
}

} // namespace

// tvk_aside_key_N(table, index, values...): whether the caller holds that key.
void KeyHeld(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    const auto* box = static_cast<const EmbeddedAutonomous::Box*>(sqlite3_user_data(ctx));
    const auto* keys = static_cast<const QVector<QVector<EmbeddedAutonomous::Keys>>*>(box->data);
    if (!keys) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    const int table = sqlite3_value_int(argv[0]), index = sqlite3_value_int(argv[1]);
    QVector<EmbeddedAutonomous::Cell> cells;
    for (int i = 2; i < argc; ++i)
        cells << CellOfValue(argv[i]);
    const QByteArray key = EmbeddedAutonomous::KeyOf(cells);
    sqlite3_result_int(ctx, !key.isEmpty() && table < keys->size() && index < (*keys)[table].size()
                                && (*keys)[table][index].held.contains(key));
}

QByteArray EmbeddedAutonomous::KeyOf(const QVector<Cell>& cells)
{
    // A key with a NULL in it holds nothing; a whole number is one key as integer or real.
    QByteArray key;
    for (const Cell& c : cells) {
        if (c.type == SQLITE_NULL)
            return {};
        if (c.type == SQLITE_INTEGER || (c.type == SQLITE_FLOAT && c.real == double(qint64(c.real))))
            key += "i" + QByteArray::number(c.type == SQLITE_INTEGER ? c.integer : qint64(c.real));
        else if (c.type == SQLITE_FLOAT)
            key += "r" + QByteArray::number(c.real, 'g', 17);
        else
            key += (c.type == SQLITE_TEXT ? "t" : "b") + QByteArray::number(c.bytes.size()) + ":" + c.bytes;
        key += '\x1f';
    }
    return key;
}

EmbeddedAutonomous::EmbeddedAutonomous(EmbeddedConnection& connection)
    : m_conn(connection)
    , m_db(connection.m_db)
{
    // Rolling the caller's transaction back would end a statement that is still writing.
    for (sqlite3_stmt* st = sqlite3_next_stmt(m_db, nullptr); st; st = sqlite3_next_stmt(m_db, st))
        if (sqlite3_stmt_busy(st) && !sqlite3_stmt_readonly(st))
            throw OraError::Server(3001, QStringLiteral("unimplemented feature"));
    m_inTrans = m_conn.m_inTrans;
    m_savepoint = m_conn.m_savepoint;
    m_beginOwed = m_conn.m_beginOwed;
    m_savepoints = m_conn.m_savepoints;
    m_deferredChange = m_conn.m_deferredChange;
    {
        std::lock_guard<std::mutex> lock(g_depthMutex);
        m_depth = ++g_depth[m_db];
        m_serial = ++g_serial;
    }
    m_nest = EmbeddedSavepointNest::Of(m_db);
    if (m_nest.isEmpty() && sqlite3_get_autocommit(m_db) == 0)
        m_nest << QByteArray();
    const auto* qualified = std::exchange(m_conn.m_qualified, nullptr);
    bool unwinding = false;
    try {
        if (!m_nest.isEmpty()) {
            FindTables();
            const int n = int(m_nest.size());
            m_levels.resize(n + 1);
            m_levels[n] = Read();
            // Other sessions' writers wait for the caller's end, as they did before its rollback.
            // Not the catalogue's: the unit takes sequence numbers through a connection of its own.
            QByteArrayList written;
            for (int i = 0; sqlite3_db_name(m_db, i); ++i)
                if (sqlite3_txn_state(m_db, sqlite3_db_name(m_db, i)) == SQLITE_TXN_WRITE)
                    written << QByteArray(sqlite3_db_name(m_db, i));
            QByteArrayList held = written;
            held.removeAll(QByteArray("tvkcat"));
            EmbeddedAsideGate::Hold(m_db, m_depth, held);
            // Another program may commit between the rollback and the reading of the committed
            // rows, which then are not the caller's to compare with: SQLite counts its commits.
            QMap<QByteArray, qint64> versions;
            for (const QByteArray& d : std::as_const(written))
                versions.insert(d, DataVersion(d));
            unwinding = true;
            // Innermost first: each savepoint's rows, then it goes, so that an outer one of
            // the same name is the one the next rollback reaches.
            for (int i = n - 1; i >= 1; --i) {
                if (m_nest[i].isEmpty())
                    continue;
                Exec("ROLLBACK TO SAVEPOINT " + Quoted(m_nest[i]));
                m_levels[i] = Read();
                Exec("RELEASE SAVEPOINT " + Quoted(m_nest[i]));
            }
            Exec("ROLLBACK");
            m_levels[0] = Read();
            for (auto it = versions.cbegin(); it != versions.cend(); ++it)
                if (DataVersion(it.key()) != it.value())
                    m_unsure.insert(it.key());
            if (n > 1 && m_nest[1].isEmpty())
                m_levels[1] = m_levels[0];
            m_held.resize(m_tables.size());
            m_moved.resize(m_tables.size());
            for (int t = 0; t < m_tables.size(); ++t) {
                if (m_tables[t].database == "temp")
                    continue;
                for (const auto& [rowid, row] : m_levels[0][t])
                    for (int l = 1; l <= n; ++l) {
                        const auto it = m_levels[l][t].find(rowid);
                        if (it == m_levels[l][t].end() || it->second != row) {
                            m_held[t].insert(rowid);
                            break;
                        }
                    }
            }
            LockCallersRows();
        }
        m_conn.m_qualified = qualified;
        // The unit's own transaction, which its COMMIT and ROLLBACK end as the session's.
        m_conn.m_inTrans = false;
        m_conn.m_savepoint = false;
        m_conn.m_savepoints.clear();
        m_conn.m_deferredChange.clear();
        m_conn.m_beginOwed = false;
        EmbeddedTransaction(m_conn).Begin();
    } catch (...) {
        m_conn.m_qualified = qualified;
        // Half unwound, the caller's rows cannot all be put back: its transaction ends, as
        // after a failure that ends it under the session.
        if (unwinding) {
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            m_nest.clear();
        }
        Resume();
        throw;
    }
}

EmbeddedAutonomous::~EmbeddedAutonomous()
{
    try {
        Resume();
    } catch (...) {
    }
    std::lock_guard<std::mutex> lock(g_depthMutex);
    if (--g_depth[m_db] <= 0)
        g_depth.erase(m_db);
}

bool EmbeddedAutonomous::Pending() const
{
    return sqlite3_get_autocommit(m_db) == 0 && !EmbeddedInstance::WriteSchemas(m_db).isEmpty();
}

void EmbeddedAutonomous::Exec(const QByteArray& sql)
{
    if (sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        m_conn.Raise(sqlite3_errcode(m_db), QString::fromUtf8(sql));
}

qint64 EmbeddedAutonomous::DataVersion(const QByteArray& database)
{
    sqlite3_stmt* st = nullptr;
    qint64 version = -1;
    if (sqlite3_prepare_v2(m_db, ("PRAGMA " + Quoted(database) + ".data_version").constData(), -1, &st, nullptr) == SQLITE_OK
        && sqlite3_step(st) == SQLITE_ROW)
        version = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return version;
}

void EmbeddedAutonomous::FindTables()
{
    for (int i = 0;; ++i) {
        const char* name = sqlite3_db_name(m_db, i);
        if (!name)
            break;
        if (sqlite3_txn_state(m_db, name) != SQLITE_TXN_WRITE)
            continue;
        const QByteArray database(name);
        const QByteArray find = "SELECT name, sql FROM " + Quoted(database)
                                + ".sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'";
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, find.constData(), -1, &st, nullptr) != SQLITE_OK)
            continue;
        while (sqlite3_step(st) == SQLITE_ROW) {
            const QByteArray table(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            const QByteArray sql = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))).toUpper();
            if (sql.startsWith("CREATE VIRTUAL") || sql.contains("WITHOUT ROWID"))
                continue;
            // The session's dictionary views are filled for each statement that reads them
            // (upper-case names); its temporary tables hold the user's rows.
            if (database == "temp" && table == table.toUpper())
                continue;
            m_tables << Table{database, table, {}};
        }
        sqlite3_finalize(st);
    }
    for (Table& t : m_tables) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, "SELECT name FROM pragma_table_xinfo(?1, ?2) WHERE hidden = 0", -1, &st, nullptr) != SQLITE_OK)
            continue;
        sqlite3_bind_text(st, 1, t.name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, t.database.constData(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(st) == SQLITE_ROW)
            t.columns << QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
}

QVector<EmbeddedAutonomous::Image> EmbeddedAutonomous::Read()
{
    QVector<Image> images(m_tables.size());
    for (int t = 0; t < m_tables.size(); ++t) {
        const Table& table = m_tables[t];
        QByteArray sql = "SELECT rowid";
        for (const QByteArray& c : table.columns)
            sql += ", " + Quoted(c);
        sql += " FROM " + Quoted(table.database) + "." + Quoted(table.name);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
            m_conn.Raise(sqlite3_errcode(m_db), QString::fromUtf8(sql));
        const int columns = sqlite3_column_count(st);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            Row row;
            row.reserve(columns - 1);
            for (int i = 1; i < columns; ++i)
                row << CellOf(st, i);
            images[t].emplace(sqlite3_column_int64(st, 0), std::move(row));
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE)
            m_conn.Raise(rc, QString::fromUtf8(sql));
    }
    return images;
}

void EmbeddedAutonomous::LockCallersRows()
{
    const QByteArray function = "tvk_aside_held_" + QByteArray::number(m_serial);
    const QByteArray keyFunction = "tvk_aside_key_" + QByteArray::number(m_serial);
    // A function cannot be taken away while a statement runs: SQLite may keep it, and what it
    // reads, after this unit is gone; so its names are this unit's alone, and it reads through
    // a box that the unit empties as it ends.
    const auto registered = [this](const QByteArray& name, int args, const void* data, void (*f)(sqlite3_context*, int, sqlite3_value**)) {
        auto* box = new Box{data};
        return sqlite3_create_function_v2(m_db, name.constData(), args, SQLITE_UTF8, box, f, nullptr, nullptr,
                                          [](void* b) { delete static_cast<Box*>(b); })
                       == SQLITE_OK
                   ? box
                   : nullptr;
    };
    for (const QSet<qint64>& rows : std::as_const(m_held))
        if (!rows.isEmpty() && !m_heldBox)
            m_heldBox = registered(function, 2, &m_held, Held);
    m_keys.resize(m_tables.size());
    for (int t = 0; t < m_tables.size(); ++t) {
        const Table& table = m_tables[t];
        if (table.database == "temp")
            continue;
        // The table's unique indexes and their columns.
        sqlite3_stmt* st = nullptr;
        const QByteArray list = "SELECT l.name, i.name FROM pragma_index_list(?1, ?2) l, pragma_index_info(l.name, ?2) i"
                                " WHERE l.\"unique\" = 1 ORDER BY l.seq, i.seqno";
        if (sqlite3_prepare_v2(m_db, list.constData(), -1, &st, nullptr) != SQLITE_OK)
            continue;
        sqlite3_bind_text(st, 1, table.name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, table.database.constData(), -1, SQLITE_TRANSIENT);
        QByteArray last;
        while (sqlite3_step(st) == SQLITE_ROW) {
            const QByteArray index(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            const char* column = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
            if (index != last)
                m_keys[t].push_back(Keys());
            last = index;
            m_keys[t].back().columns << int(column ? table.columns.indexOf(QByteArray(column)) : -1);
        }
        sqlite3_finalize(st);
        for (int k = 0; k < m_keys[t].size(); ++k) {
            Keys& keys = m_keys[t][k];
            if (keys.columns.contains(-1))
                continue; // an index of an expression
            for (int l = 1; l < m_levels.size(); ++l)
                for (const auto& [rowid, row] : m_levels[l][t]) {
                    const auto before = m_levels[0][t].find(rowid);
                    if (before != m_levels[0][t].end() && before->second == row)
                        continue;
                    QVector<Cell> cells;
                    for (int c : keys.columns)
                        cells << row.value(c);
                    const QByteArray key = KeyOf(cells);
                    if (!key.isEmpty())
                        keys.held.insert(key);
                }
            if (keys.held.isEmpty())
                continue;
            if (!m_keysBox)
                m_keysBox = registered(keyFunction, -1, &m_keys, KeyHeld);
            QByteArray values;
            for (int c : keys.columns)
                values += ", NEW." + Quoted(table.columns[c]);
            for (const char* op : {"INSERT", "UPDATE"}) {
                const QByteArray name = "tvk_aside_" + QByteArray::number(m_serial) + "_" + QByteArray::number(t) + "_" + op
                                        + QByteArray::number(k);
                Exec("CREATE TEMP TRIGGER " + Quoted(name) + " BEFORE " + op + " ON " + Quoted(table.database) + "." + Quoted(table.name)
                     + " WHEN " + keyFunction + "(" + QByteArray::number(t) + ", " + QByteArray::number(k) + values + ")"
                     + " BEGIN SELECT RAISE(ABORT, 'ORA-00060: deadlock detected while waiting for resource'); END");
            }
        }
    }
    for (int t = 0; t < m_tables.size(); ++t) {
        if (m_held[t].isEmpty())
            continue;
        const Table& table = m_tables[t];
        for (const char* op : {"UPDATE", "DELETE"}) {
            const QByteArray name = "tvk_aside_" + QByteArray::number(m_serial) + "_" + QByteArray::number(t) + "_" + op;
            Exec("CREATE TEMP TRIGGER " + Quoted(name) + " BEFORE " + op + " ON " + Quoted(table.database) + "." + Quoted(table.name)
                 + " WHEN " + function + "(" + QByteArray::number(t) + ", OLD.rowid)"
                 + " BEGIN SELECT RAISE(ABORT, 'ORA-00060: deadlock detected while waiting for resource'); END");
        }
    }
}

void EmbeddedAutonomous::Unlock()
{
    const bool heldFunction = m_heldBox, keyFunctionMade = m_keysBox;
    for (Box* box : {std::exchange(m_heldBox, nullptr), std::exchange(m_keysBox, nullptr)})
        if (box)
            box->data = nullptr;
    for (int t = 0; t < m_held.size(); ++t)
        if (!m_held[t].isEmpty())
            for (const char* op : {"UPDATE", "DELETE"})
                sqlite3_exec(m_db,
                             ("DROP TRIGGER IF EXISTS temp." + Quoted("tvk_aside_" + QByteArray::number(m_serial) + "_" + QByteArray::number(t) + "_" + op))
                                 .constData(),
                             nullptr, nullptr, nullptr);
    for (int t = 0; t < m_keys.size(); ++t)
        for (int k = 0; k < m_keys[t].size(); ++k)
            if (!m_keys[t][k].held.isEmpty())
                for (const char* op : {"INSERT", "UPDATE"})
                    sqlite3_exec(m_db,
                                 ("DROP TRIGGER IF EXISTS temp."
                                  + Quoted("tvk_aside_" + QByteArray::number(m_serial) + "_" + QByteArray::number(t) + "_" + op + QByteArray::number(k)))
                                     .constData(),
                                 nullptr, nullptr, nullptr);
    const QByteArray function = "tvk_aside_held_" + QByteArray::number(m_serial);
    if (heldFunction)
        sqlite3_create_function_v2(m_db, function.constData(), 2, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr, nullptr);
    const QByteArray keyFunction = "tvk_aside_key_" + QByteArray::number(m_serial);
    if (keyFunctionMade)
        sqlite3_create_function_v2(m_db, keyFunction.constData(), -1, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr, nullptr);
}

void EmbeddedAutonomous::Apply(const QVector<Image>& from, const QVector<Image>& to, bool& lost)
{
    for (int t = 0; t < m_tables.size(); ++t) {
        const Table& table = m_tables[t];
        const QByteArray target = Quoted(table.database) + "." + Quoted(table.name);
        QByteArray names, marks, sets;
        for (const QByteArray& c : table.columns) {
            names += ", " + Quoted(c);
            marks += ", ?";
            sets += QByteArray(sets.isEmpty() ? "" : ", ") + Quoted(c) + " = ?";
        }
        const Image& before = from[t];
        const Image& after = to[t];
        QHash<qint64, qint64>& moved = m_moved[t];
        const QSet<qint64>& others = m_others[t];
        for (const auto& [rowid, row] : before) {
            if (others.contains(rowid)) {
                lost = true;
                continue;
            }
            const auto it = after.find(rowid);
            const qint64 at = moved.value(rowid, rowid);
            if (it == after.end()) {
                lost |= !Write(m_db, "DELETE FROM " + target + " WHERE rowid = ?", nullptr, at, false);
            } else if (it->second != row && !sets.isEmpty()) {
                lost |= !Write(m_db, "UPDATE " + target + " SET " + sets + " WHERE rowid = ?", &it->second, at, false);
                lost |= sqlite3_changes(m_db) != 1;
            }
        }
        for (const auto& [rowid, row] : after) {
            if (before.count(rowid))
                continue;
            if (others.contains(rowid)) {
                lost = true;
                continue;
            }
            sqlite3_stmt* st = nullptr;
            bool taken = false;
            if (sqlite3_prepare_v2(m_db, ("SELECT 1 FROM " + target + " WHERE rowid = ?").constData(), -1, &st, nullptr) == SQLITE_OK) {
                sqlite3_bind_int64(st, 1, rowid);
                taken = sqlite3_step(st) == SQLITE_ROW;
            }
            sqlite3_finalize(st);
            // The unit's committed row keeps its rowid; the caller's goes to a new one.
            if (taken) {
                const bool ok = Write(m_db, "INSERT INTO " + target + " (" + names.mid(2) + ") VALUES (" + marks.mid(2) + ")", &row, 0, true);
                lost |= !ok;
                if (ok)
                    moved.insert(rowid, sqlite3_last_insert_rowid(m_db));
            } else {
                lost |= !Write(m_db, "INSERT INTO " + target + " (rowid" + names + ") VALUES (?" + marks + ")", &row, rowid, true);
            }
        }
    }
}

void EmbeddedAutonomous::FindChangedByOthers()
{
    // A program of its own on the instance writes past the gate: a committed row the caller
    // changed that is no longer as the caller found it is that program's, and stays.
    m_others.fill({}, m_tables.size());
    // Each schema's write lock first (a statement that changes nothing takes it, waiting as
    // any writer): what is read after it is what the caller's rows go over.
    QSet<QByteArray> locked;
    for (int t = 0; t < m_tables.size(); ++t) {
        const Table& table = m_tables[t];
        bool changed = false;
        for (int l = 1; l < m_levels.size() && !changed; ++l)
            changed = m_levels[l][t] != m_levels[0][t];
        // A table the caller changed, whose lock it held before (V$LOCK lists no other).
        if (changed && table.database != "temp" && !locked.contains(table.database)) {
            locked.insert(table.database);
            sqlite3_exec(m_db, ("DELETE FROM " + Quoted(table.database) + "." + Quoted(table.name) + " WHERE 0").constData(), nullptr,
                         nullptr, nullptr);
        }
    }
    for (int t = 0; t < m_tables.size(); ++t) {
        const Table& table = m_tables[t];
        if (table.database == "temp" || m_held.value(t).isEmpty())
            continue;
        if (m_unsure.contains(table.database)) {
            m_others[t] = m_held[t];
            continue;
        }
        QByteArray sql = "SELECT rowid";
        for (const QByteArray& c : table.columns)
            sql += ", " + Quoted(c);
        sql += " FROM " + Quoted(table.database) + "." + Quoted(table.name) + " WHERE rowid = ?";
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
            continue;
        for (qint64 rowid : m_held[t]) {
            sqlite3_bind_int64(st, 1, rowid);
            bool same = false;
            if (sqlite3_step(st) == SQLITE_ROW) {
                Row row;
                for (int i = 1; i < sqlite3_column_count(st); ++i)
                    row << CellOf(st, i);
                const auto was = m_levels[0][t].find(rowid);
                same = was != m_levels[0][t].end() && was->second == row;
            }
            sqlite3_reset(st);
            if (!same)
                m_others[t].insert(rowid);
        }
        sqlite3_finalize(st);
    }
}

void EmbeddedAutonomous::Resume()
{
    if (std::exchange(m_resumed, true))
        return;
    // What the unit left uncommitted goes.
    if (sqlite3_get_autocommit(m_db) == 0)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    Unlock();
    m_conn.m_inTrans = m_inTrans;
    m_conn.m_savepoint = m_savepoint;
    m_conn.m_beginOwed = m_beginOwed;
    m_conn.m_savepoints = m_savepoints;
    m_conn.m_deferredChange = m_deferredChange;
    // Let go only once the caller's rows are back under SQLite's own lock.
    const std::shared_ptr<void> release(nullptr, [this](void*) { EmbeddedAsideGate::Release(m_db, m_depth); });
    if (m_nest.isEmpty()) {
        // The caller's client transaction goes on as it was, empty.
        if (m_inTrans)
            sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr);
        return;
    }
    // The caller's rows as they were, with no trigger firing again and its keys checked as
    // its own statements left them.
    const auto* qualified = std::exchange(m_conn.m_qualified, nullptr);
    int triggers = 1;
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_TRIGGER, -1, &triggers);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    bool lost = false;
    bool begun = false;
    const int n = int(m_nest.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            Apply(m_levels[i - 1], m_levels[i], lost);
        const QByteArray sql = m_nest[i].isEmpty() ? QByteArray("BEGIN") : "SAVEPOINT " + Quoted(m_nest[i]);
        lost |= sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK;
        if (!begun) {
            begun = true;
            sqlite3_exec(m_db, "PRAGMA defer_foreign_keys = ON", nullptr, nullptr, nullptr);
            FindChangedByOthers();
        }
    }
    Apply(m_levels[n - 1], m_levels[n], lost);
    sqlite3_exec(m_db, "PRAGMA defer_foreign_keys = OFF", nullptr, nullptr, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_TRIGGER, triggers, nullptr);
    m_conn.m_qualified = qualified;
    // A row of the caller's that cannot go back (the unit committed a key it holds): as the
    // server, whose unit would have waited for the caller.
    if (lost)
        throw OraError::Server(60, QStringLiteral("deadlock detected while waiting for resource"));
}
