#include "ora/embedded/plsql/PlsqlAutonomousFirings.h"

#include <sqlite3.h>

#include <utility>

bool PlsqlAutonomousFirings::CanWait(sqlite3* db)
{
    int writing = 0;
    for (sqlite3_stmt* st = sqlite3_next_stmt(db, nullptr); st; st = sqlite3_next_stmt(db, st))
        if (sqlite3_stmt_busy(st) && !sqlite3_stmt_readonly(st))
            ++writing;
    return writing == 1;
}

void PlsqlAutonomousFirings::Keep(int statement, std::function<void()> firing)
{
    m_kept.push_back({statement, std::move(firing)});
}

void PlsqlAutonomousFirings::Run(int statement)
{
    for (;;) {
        // A firing's own statements keep and run firings of their own meanwhile.
        auto it = m_kept.begin();
        while (it != m_kept.end() && it->statement < statement)
            ++it;
        if (it == m_kept.end())
            return;
        const std::function<void()> firing = std::move(it->firing);
        m_kept.erase(it);
        try {
            firing();
        } catch (...) {
            Drop(statement);
            throw;
        }
    }
}

void PlsqlAutonomousFirings::Drop(int statement)
{
    for (auto it = m_kept.begin(); it != m_kept.end();)
        it = it->statement >= statement ? m_kept.erase(it) : it + 1;
}
