#pragma once

#include "ora/OraPtr.h"

#include <QString>

// Changes a CLOB or BLOB field of a dynaset's record: the content of a file, NULL or an
// empty value, in one Edit and Update. A failure leaves the field as it was.
class LobCellWriter {
public:
    enum Mode { FromFile = 0, SetNull = 1, SetEmpty = 2 };
    // position from 1, field from 0; file is read for FromFile only. Raises the layer's
    // error (or a program error for a file that cannot be read).
    static void Write(const OraDynasetPtr& dynaset, qint64 position, int field, Mode mode,
                      const QString& file = QString());
};
