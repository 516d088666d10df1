#include "ora/embedded/EmbeddedSessionConstraints.h"

#include "ora/core/OraError.h"
#include "ora/embedded/EmbeddedLexer.h"
#include "ora/embedded/EmbeddedSetConstraints.h"

#include <sqlite3.h>

#include <mutex>
#include <unordered_map>

namespace {
using L = EmbeddedLexer;
using Mode = EmbeddedSetConstraints::Mode;

struct SessionMode {
    Mode mode = Mode::Default;
    bool taken = false; // by the open transaction
};
std::mutex g_sessionModesMutex;
std::unordered_map<sqlite3*, SessionMode> g_sessionModes;
} // namespace

bool EmbeddedSessionConstraints::AlterSession(sqlite3* db, const QString& user, const QString& sql, const QString& firstChange)
{
    const QVector<L::Token> t = L::Tokens(sql);
    if (!L::IsWordAt(t, 0, "ALTER") || !L::IsWordAt(t, 1, "SESSION") || !L::IsWordAt(t, 2, "SET")
        || !(L::IsWordAt(t, 3, "CONSTRAINT") || L::IsWordAt(t, 3, "CONSTRAINTS")))
        return false;
    const bool end = t.size() == 6 || (t.size() == 7 && L::IsPunctAt(t, 6, ";"));
    const Mode mode = L::IsWordAt(t, 5, "IMMEDIATE") ? Mode::Immediate : L::IsWordAt(t, 5, "DEFERRED") ? Mode::Deferred : Mode::Default;
    if (!L::IsPunctAt(t, 4, "=") || !end || (mode == Mode::Default && !L::IsWordAt(t, 5, "DEFAULT")))
        throw OraError::Server(922, QStringLiteral("missing or invalid option"));
    const bool inTransaction = sqlite3_get_autocommit(db) == 0;
    if (inTransaction)
        EmbeddedSetConstraints::All(db, user, mode, firstChange);
    std::lock_guard<std::mutex> lock(g_sessionModesMutex);
    SessionMode& s = g_sessionModes[db];
    s.mode = mode;
    s.taken = inTransaction;
    return true;
}

void EmbeddedSessionConstraints::Take(sqlite3* db, const QString& user)
{
    Mode mode;
    const bool inTransaction = sqlite3_get_autocommit(db) == 0;
    {
        std::lock_guard<std::mutex> lock(g_sessionModesMutex);
        const auto it = g_sessionModes.find(db);
        if (it == g_sessionModes.end() || it->second.mode == Mode::Default || it->second.taken)
            return;
        mode = it->second.mode;
        it->second.taken = inTransaction;
    }
    if (inTransaction)
        EmbeddedSetConstraints::All(db, user, mode, QString());
    else if (mode == Mode::Deferred)
        // A client that commits after each call meets the broken key at that commit.
        sqlite3_exec(db, "PRAGMA defer_foreign_keys = ON", nullptr, nullptr, nullptr);
}

bool EmbeddedSessionConstraints::Defers(sqlite3* db)
{
    std::lock_guard<std::mutex> lock(g_sessionModesMutex);
    const auto it = g_sessionModes.find(db);
    return it != g_sessionModes.end() && it->second.mode == Mode::Deferred;
}

void EmbeddedSessionConstraints::TransactionEnded(sqlite3* db)
{
    std::lock_guard<std::mutex> lock(g_sessionModesMutex);
    const auto it = g_sessionModes.find(db);
    if (it != g_sessionModes.end())
        it->second.taken = false;
}

void EmbeddedSessionConstraints::Forget(sqlite3* db)
{
    std::lock_guard<std::mutex> lock(g_sessionModesMutex);
    g_sessionModes.erase(db);
}
