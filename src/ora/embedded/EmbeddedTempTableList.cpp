#include "ora/embedded/EmbeddedTempTableList.h"

#include "ora/embedded/EmbeddedSql.h"

#include <sqlite3.h>

#include <atomic>

namespace {
std::atomic<unsigned long long> g_generation{0};

QString Key(const QString& owner, const QString& name)
{
    QString upper = name;
    for (QChar& c : upper)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return owner + u'.' + upper;
}
} // namespace

void EmbeddedTempTableList::Changed()
{
    ++g_generation;
}

bool EmbeddedTempTableList::Has(const QString& owner, const QString& name)
{
    // The pager's data version moves with other connections' commits, read without a statement;
    // the generation covers this connection's own changes, which do not move it.
    unsigned int version = 0;
    if (m_absent || sqlite3_file_control(m_db, "tvkcat", SQLITE_FCNTL_DATA_VERSION, &version) != SQLITE_OK) {
        m_absent = true; // no catalogue attached (a session attaches it before its first statement)
        return false;
    }
    const unsigned long long generation = g_generation.load();
    if (!m_known || version != m_dataVersion || generation != m_generation) {
        m_names.clear();
        for (const QStringList& row : EmbeddedSql::Rows(m_db, QStringLiteral("SELECT owner, name FROM tvkcat.temporary_tables")))
            m_names.insert(Key(row.value(0), row.value(1)));
        // the read may have moved the version to what it read
        sqlite3_file_control(m_db, "tvkcat", SQLITE_FCNTL_DATA_VERSION, &version);
        m_known = true;
        m_dataVersion = version;
        m_generation = generation;
    }
    return m_names.contains(Key(owner, name));
}
