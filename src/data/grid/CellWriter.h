#pragma once

#include "ora/OraPtr.h"

#include <QString>

// Writes one typed value, or NULL, into a field of a dynaset's record: Edit, the value,
// Update. Nothing is committed; the host owns the transaction.
class CellWriter {
public:
    struct Outcome {
        bool ok = false;
        // A date-time or interval stored in another form than typed: the stored text.
        bool differs = false;
        QString stored;
        // The failure as the user is told it: the server's text, else the description.
        QString error;
    };

    // position is the record's row number (from 1), field its 0-based index.
    static Outcome Write(const OraDynasetPtr& dynaset, const OraDatabasePtr& database, const OraSessionPtr& session,
                         qint64 position, int field, const QString& text, bool setNull);
};
