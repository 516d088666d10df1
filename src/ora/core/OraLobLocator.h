#pragma once

#include <QByteArray>

// What a driver offers for one LOB value. Offsets and amounts are in bytes for a BLOB and
// in characters for a CLOB (a CLOB's content travels as UTF-8 bytes of whole characters).
class OraLobLocator {
public:
    virtual ~OraLobLocator() = default;
    virtual bool IsNull() const = 0;
    virtual qint64 Size() = 0;
    virtual QByteArray Read(qint64 offset, qint64 amount) = 0;
    // Replaces from offset on; writing past the end extends the value.
    virtual void Write(qint64 offset, const QByteArray& data) = 0;
    virtual void Trim(qint64 newSize) = 0;
};
