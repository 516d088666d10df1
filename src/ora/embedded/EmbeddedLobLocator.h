#pragma once

#include "ora/core/OraCallLock.h"
#include "ora/core/OraReadOnlyLob.h"

#include <QByteArray>

#include <memory>
#include <mutex>

struct sqlite3;

// The SQLite connection of one session, shared with the LOB values read from it; the
// session clears it when it closes, and a value read after that fails as on the server.
// A read takes the session's call lock first (when the connection has a session), so it
// never runs beside a statement of another thread on the same connection.
struct EmbeddedHandle {
    std::mutex mutex;
    sqlite3* db = nullptr;
    std::weak_ptr<OraCallLock> call;
};

// A CLOB or BLOB of the demo instance read piece by piece where it is stored (SQLite's
// incremental blob reads of its row, found by its rowid): a fetched row carries only the
// value's size. A CLOB is stored as UTF-8 and counted in UTF-16 characters, as the layer
// counts them; reading on from where the last read ended costs no second pass.
class EmbeddedLobLocator : public OraReadOnlyLob {
public:
    struct Source {
        std::shared_ptr<EmbeddedHandle> handle;
        QByteArray database, table, column;
    };
    EmbeddedLobLocator(std::shared_ptr<const Source> source, qint64 rowid, qint64 size, bool clob);

    bool IsNull() const override { return false; }
    qint64 Size() override { return m_size; }
    QByteArray Read(qint64 offset, qint64 amount) override;

    // The length in UTF-16 characters of UTF-8 text.
    static qint64 Utf16Length(const char* utf8, qint64 bytes);

private:
    std::shared_ptr<const Source> m_source;
    qint64 m_rowid;
    qint64 m_size;
    bool m_clob;
    // Where the last CLOB read ended, in characters and in bytes.
    qint64 m_unitPos = 0, m_bytePos = 0;
};
