#include "ora/embedded/plsql/PlsqlCallMemo.h"

#include <sqlite3.h>

namespace {
// The function and its arguments as SQLite handed them over.
QByteArray KeyOf(int argc, sqlite3_value** argv)
{
    QByteArray key;
    for (int i = 0; i < argc; ++i) {
        const int type = sqlite3_value_type(argv[i]);
        key += char('0' + type);
        if (type == SQLITE_INTEGER) {
            key += QByteArray::number(sqlite3_value_int64(argv[i]));
        } else if (type == SQLITE_FLOAT) {
            key += QByteArray::number(sqlite3_value_double(argv[i]), 'g', 17);
        } else if (type != SQLITE_NULL) {
            const char* bytes = static_cast<const char*>(type == SQLITE_BLOB ? sqlite3_value_blob(argv[i])
                                                                              : static_cast<const void*>(sqlite3_value_text(argv[i])));
            const int n = sqlite3_value_bytes(argv[i]);
            key += QByteArray::number(n) + ':' + QByteArray(bytes, n);
        }
        key += '\x1f';
    }
    return key;
}
} // namespace

void PlsqlCallMemo::Record(int depth)
{
    m_tables[depth] = Table();
}

void PlsqlCallMemo::Replay(int depth)
{
    const auto it = m_tables.find(depth);
    if (it != m_tables.end())
        it->replay = true;
}

void PlsqlCallMemo::End(int depth)
{
    m_tables.remove(depth);
}

PlsqlValue PlsqlCallMemo::Call(int depth, int argc, sqlite3_value** argv, const std::function<PlsqlValue()>& call)
{
    const auto it = m_tables.isEmpty() ? m_tables.end() : m_tables.find(depth);
    if (it == m_tables.end())
        return call();
    const QByteArray key = KeyOf(argc, argv);
    if (it->replay) {
        const auto kept = it->results.find(key);
        if (kept == it->results.end() || kept->empty())
            return call();
        Kept k = std::move(kept->front());
        kept->pop_front();
        if (k.noData)
            throw *k.noData;
        return k.value;
    }
    // The call may run statements of its own, which may record at another depth: the table
    // is found again afterwards.
    Kept k;
    try {
        k.value = call();
    } catch (const PlsqlException& e) {
        if (e.Code() != 1403)
            throw;
        k.noData = e;
        m_tables[depth].results[key].push_back(k);
        throw;
    }
    m_tables[depth].results[key].push_back(k);
    return k.value;
}
