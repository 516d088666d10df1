#pragma once

#include "ora/core/OraReadOnlyLob.h"
#include "ora/core/OraValue.h"

#include <QString>

#include <memory>
#include <mutex>

// The ODBC connection of one session, shared with the LOB values read from it; the session
// clears it when it closes (the driver then frees every statement of it).
struct OdbcHandle {
    std::mutex mutex;
    void* dbc = nullptr;
};

// A CLOB or BLOB read piece by piece from its row, found again by its row id
// ("SELECT column FROM table WHERE ROWID = ?"): the fetched row carries only the size. A
// read that goes on from where the last one ended goes on on the same statement, so reading
// a value through costs one pass. CLOBs count UTF-16 characters; a surrogate pair is never
// split, it goes with the piece it starts in.
class OdbcLobLocator : public OraReadOnlyLob {
public:
    struct Source {
        std::shared_ptr<OdbcHandle> handle;
        QString table, column, rowIdName;
    };
    // size: -1 when the driver did not tell it.
    OdbcLobLocator(std::shared_ptr<const Source> source, OraValue rowId, qint64 size, bool clob);
    ~OdbcLobLocator() override;

    bool IsNull() const override { return false; }
    qint64 Size() override;
    QByteArray Read(qint64 offset, qint64 amount) override;

private:
    void Open(OdbcHandle& h);
    void Close(OdbcHandle& h);
    // Up to amount characters or bytes from where the statement stands; fewer at the end.
    QByteArray Next(qint64 amount, qint64& got);

    std::shared_ptr<const Source> m_source;
    OraValue m_rowId;
    qint64 m_size;
    bool m_clob;
    void* m_stmt = nullptr;
    qint64 m_pos = 0;          // characters or bytes read on the open statement
    bool m_pairAhead = false;  // the last piece took the second half of a pair beyond its end
};
