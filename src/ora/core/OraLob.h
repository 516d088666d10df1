#pragma once

#include "ora/core/OraLobLocator.h"

#include <QString>

#include <memory>

// A CLOB or BLOB value. Reads go to the driver in chunks, so a large value is never held
// whole unless the caller asks for all of it. Offsets count from 0: bytes for a BLOB,
// characters for a CLOB.
class OraLob {
public:
    OraLob(int typeCode, std::shared_ptr<OraLobLocator> locator);

    int TypeCode() const { return m_type; } // 112 CLOB, 113 BLOB
    bool IsClob() const;
    bool IsNull() const;
    qint64 Size() const;

    QByteArray Read(qint64 offset, qint64 amount) const;   // BLOB bytes (UTF-8 for a CLOB)
    QString ReadText(qint64 offset, qint64 amount) const;  // CLOB characters
    QByteArray ReadAll() const;
    QString ReadAllText() const;

    void Write(qint64 offset, const QByteArray& data);
    void WriteText(qint64 offset, const QString& text);
    void Trim(qint64 newSize);
    // Replaces the whole value.
    void SetContent(const QByteArray& data);

    // The whole value into a file (a CLOB as UTF-8 without BOM). Raises on failure.
    void CopyToFile(const QString& fileName) const;
    // The whole file becomes the value (a CLOB file is read as UTF-8, UTF-16 BOM honoured,
    // invalid UTF-8 as Latin-1). Raises on failure; the value is unchanged then.
    void CopyFromFile(const QString& fileName);

    static constexpr qint64 kChunk = 65536;

private:
    int m_type;
    std::shared_ptr<OraLobLocator> m_locator;
};
