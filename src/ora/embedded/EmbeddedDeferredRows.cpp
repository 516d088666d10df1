#include "ora/embedded/EmbeddedDeferredRows.h"
#include "ora/embedded/EmbeddedForeignKeyModes.h"
#include "ora/embedded/EmbeddedSessionConstraints.h"

#include <QHash>

#include <sqlite3.h>

#include <mutex>
#include <unordered_map>

namespace {
std::mutex g_mutex;
std::unordered_map<sqlite3*, QVector<EmbeddedDeferredRows::Row>> g_rows;
std::unordered_map<sqlite3*, QHash<QString, bool>> g_modes; // "OWNER.KEY": deferred

QString Text(sqlite3_value* v)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)));
}

// A statement that commits itself in a session that defers its keys: a deferrable key waits
// for that commit.
bool DeferredBySession(sqlite3* db, sqlite3_value** v)
{
    if (sqlite3_get_autocommit(db) == 0 || !EmbeddedSessionConstraints::Defers(db))
        return false;
    sqlite3_stmt* st = nullptr;
    bool deferrable = false;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM tvkcat.constraint_states WHERE owner = ?1 AND name = ?2 AND is_deferrable = 'DEFERRABLE'",
                           -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_value(st, 1, v[0]);
        sqlite3_bind_value(st, 2, v[1]);
        deferrable = sqlite3_step(st) == SQLITE_ROW;
    }
    sqlite3_finalize(st);
    return deferrable;
}
} // namespace

void EmbeddedDeferredRows::Register(sqlite3* db)
{
    sqlite3_create_function_v2(db, "tvk_autocommit", 0, SQLITE_UTF8, nullptr, [](sqlite3_context* c, int, sqlite3_value**) {
        sqlite3_result_int(c, sqlite3_get_autocommit(sqlite3_context_db_handle(c)) != 0);
    }, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "tvk_key_changed", 3, SQLITE_UTF8, nullptr, [](sqlite3_context* c, int, sqlite3_value** v) {
        sqlite3_result_null(c);
        sqlite3* of = sqlite3_context_db_handle(c);
        if (sqlite3_get_autocommit(of) != 0)
            return; // the statement's own commit has checked the row already
        std::lock_guard<std::mutex> lock(g_mutex);
        g_rows[of].push_back({Text(v[0]), Text(v[1]), sqlite3_value_int64(v[2])});
    }, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "tvk_key_deferred", 3, SQLITE_UTF8, nullptr, [](sqlite3_context* c, int, sqlite3_value** v) {
        bool deferred = sqlite3_value_int(v[2]) != 0;
        {
            std::lock_guard<std::mutex> lock(g_mutex);
            const auto it = g_modes.find(sqlite3_context_db_handle(c));
            if (it != g_modes.end())
                deferred = it->second.value(Text(v[0]) + u'.' + Text(v[1]), deferred);
        }
        deferred = deferred || DeferredBySession(sqlite3_context_db_handle(c), v);
        sqlite3_result_int(c, deferred ? 1 : 0);
    }, nullptr, nullptr, nullptr);
}

void EmbeddedDeferredRows::SetMode(sqlite3* db, const QString& owner, const QString& key, bool deferred)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_modes[db].insert(owner + u'.' + key, deferred);
}

QVector<EmbeddedDeferredRows::Row> EmbeddedDeferredRows::Of(sqlite3* db)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    const auto it = g_rows.find(db);
    return it == g_rows.end() ? QVector<Row>() : it->second;
}

void EmbeddedDeferredRows::Forget(sqlite3* db)
{
    EmbeddedForeignKeyModes::Forget(db);
    EmbeddedSessionConstraints::TransactionEnded(db);
    std::lock_guard<std::mutex> lock(g_mutex);
    g_rows.erase(db);
    g_modes.erase(db);
}
