#include "ora/embedded/EmbeddedLobLocator.h"

#include "ora/core/OraError.h"

#include <sqlite3.h>

#include <vector>

namespace {
constexpr int kPiece = 65536;

struct Blob {
    sqlite3_blob* b = nullptr;
    ~Blob()
    {
        if (b)
            sqlite3_blob_close(b);
    }
};
} // namespace

EmbeddedLobLocator::EmbeddedLobLocator(std::shared_ptr<const Source> source, qint64 rowid, qint64 size, bool clob)
    : m_source(std::move(source)), m_rowid(rowid), m_size(size), m_clob(clob)
{
}

qint64 EmbeddedLobLocator::Utf16Length(const char* utf8, qint64 bytes)
{
    qint64 n = 0;
    for (qint64 i = 0; i < bytes; ++i) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if ((b & 0xC0) != 0x80)
            n += b >= 0xF0 ? 2 : 1; // four-byte sequences are surrogate pairs
    }
    return n;
}

QByteArray EmbeddedLobLocator::Read(qint64 offset, qint64 amount)
{
    EmbeddedHandle& h = *m_source->handle;
    std::unique_lock<OraCallLock> turn;
    std::shared_ptr<OraCallLock> call;
    {
        std::lock_guard<std::mutex> lock(h.mutex);
        call = h.call.lock();
    }
    if (call)
        turn = std::unique_lock<OraCallLock>(*call);
    std::lock_guard<std::mutex> lock(h.mutex);
    if (!h.db)
        throw OraError::Server(3114, QStringLiteral("not connected to ORACLE"));
    Blob blob;
    if (sqlite3_blob_open(h.db, m_source->database.constData(), m_source->table.constData(), m_source->column.constData(),
                          m_rowid, 0, &blob.b)
        != SQLITE_OK)
        throw OraError::Server(22922, QStringLiteral("nonexistent LOB value")); // the row is gone, or the value with it
    const qint64 bytes = sqlite3_blob_bytes(blob.b);
    QByteArray out;
    if (!m_clob) {
        const qint64 n = qMin(amount, bytes - offset);
        if (n <= 0)
            return out;
        out.resize(int(n));
        if (sqlite3_blob_read(blob.b, out.data(), int(n), int(offset)) != SQLITE_OK)
            throw OraError::Server(22922, QStringLiteral("nonexistent LOB value"));
        return out;
    }
    // By characters: walk the UTF-8 from the last read's end (or the start) to the offset.
    if (offset < m_unitPos || m_bytePos > bytes) {
        m_unitPos = 0;
        m_bytePos = 0;
    }
    qint64 unit = m_unitPos, pos = m_bytePos;
    const qint64 end = offset + amount;
    std::vector<char> piece;
    bool take = false; // the character under way goes out
    bool done = false;
    while (pos < bytes && !done) {
        const int n = int(qMin<qint64>(kPiece, bytes - pos));
        piece.resize(size_t(n));
        if (sqlite3_blob_read(blob.b, piece.data(), n, int(pos)) != SQLITE_OK)
            throw OraError::Server(22922, QStringLiteral("nonexistent LOB value"));
        int i = 0;
        for (; i < n; ++i) {
            const auto b = static_cast<unsigned char>(piece[size_t(i)]);
            if ((b & 0xC0) != 0x80) {
                if (unit >= end) {
                    done = true;
                    break;
                }
                // A pair that starts before the offset is left out whole.
                take = unit >= offset;
                unit += b >= 0xF0 ? 2 : 1;
            }
            if (take)
                out += char(b);
        }
        pos += i;
    }
    m_unitPos = unit;
    m_bytePos = pos;
    return out;
}
