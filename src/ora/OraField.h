#pragma once

#include "ora/core/OraColumnInfo.h"
#include "ora/core/OraValue.h"

#include <QByteArray>
#include <QString>

class OraDynaset;

// One column of a dynaset, read on the dynaset's current row.
class OraField {
public:
    OraField(OraDynaset* owner, int index, OraColumnInfo info);

    const QString& Name() const { return m_info.name; }
    int Index() const { return m_index; }
    // Raises OraError when the dynaset stands on no row (EOF or BOF).
    OraValue Value() const;
    // In Edit or AddNew mode: the value that Update writes.
    void SetValue(const OraValue& v);
    bool IsNull() const { return Value().IsNull(); }

    int OraIDataType() const { return m_info.typeCode; }
    int OraMaxSize() const { return m_info.maxSize; }
    int Precision() const { return m_info.precision; }
    int Scale() const { return m_info.scale; }
    bool OraNullOK() const { return m_info.nullable; }
    // The variant type of Value as the client library names it (1 Null, 3 Long, 5 Double,
    // 7 Date, 8 String, 9 Object, 17 Byte array).
    int Type() const;
    // Length of the current value: bytes of a RAW, characters of a text.
    qint64 Size() const;

    // Pieces of a LONG (characters) or LONG RAW / RAW (bytes) value, offsets from 0. A piece
    // past the end is empty.
    QString GetChunk(qint64 offset, qint64 length) const;
    // Copies up to n bytes from offset into buffer (resized); returns the count copied.
    qint64 GetChunkByte(QByteArray& buffer, qint64 offset, qint64 n) const;

    const OraColumnInfo& Info() const { return m_info; }

private:
    OraDynaset* m_owner;
    int m_index;
    OraColumnInfo m_info;
};
