#include "ora/embedded/plsql/PlsqlUnit.h"

#include <sqlite3.h>

#include <algorithm>

PlsqlSqlStatement::~PlsqlSqlStatement()
{
    for (sqlite3_stmt* st : m_all)
        sqlite3_finalize(st);
}

sqlite3_stmt* PlsqlSqlStatement::Acquire()
{
    if (!m_idle.empty()) {
        sqlite3_stmt* st = m_idle.back();
        m_idle.pop_back();
        return st;
    }
    sqlite3_stmt* st = prepare();
    m_all.push_back(st);
    return st;
}

void PlsqlSqlStatement::Release(sqlite3_stmt* st)
{
    if (!st)
        return;
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    m_idle.push_back(st);
}

void PlsqlSqlStatement::Keep(sqlite3_stmt* st)
{
    if (!st)
        return;
    m_all.push_back(st);
    m_idle.push_back(st);
}
