#include "ora/embedded/plsql/PlsqlCursor.h"

#include <sqlite3.h>

void PlsqlCursor::Open(sqlite3_stmt* st, std::shared_ptr<PlsqlSqlStatement> statement, bool borrowed)
{
    Close();
    m_st = st;
    m_statement = std::move(statement);
    m_borrowed = borrowed;
    m_fetched = false;
    m_found = false;
    m_exhausted = false;
    m_rows = 0;
}

void PlsqlCursor::Close()
{
    if (!m_st)
        return;
    if (m_borrowed)
        m_statement->Release(m_st);
    else
        sqlite3_finalize(m_st);
    m_st = nullptr;
}

sqlite3_stmt* PlsqlCursor::TakeStatement()
{
    // An explicit cursor's statement stays the unit's.
    if (m_borrowed)
        return nullptr;
    sqlite3_stmt* st = m_st;
    m_st = nullptr;
    return st;
}
