#pragma once

#include "ora/OraPtr.h"
#include "ora/core/OraValue.h"

#include <QDateTime>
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
        // The record's value as the grid shows it, after a write.
        QString shown;
        // The failure as the user is told it: the server's text, else the description.
        QString error;
    };

    // The value of a typed text for a field of that type: NULL for an empty text, a DATE from
    // the locale's short date (and time) form as the grid shows it or from
    // "YYYY-MM-DD[ HH:MI:SS]", a timestamp or interval from its text form, anything else the
    // text itself for the server to convert. A timestamp or interval text that is no such
    // value throws the server's error.
    static OraValue TypedValue(int type, const QString& text);

    // A DATE as the in-cell editor and the record view offer it: the grid's form with a
    // four-digit year, so that a date shown with two digits keeps its century when edited.
    static QString EditText(const QDateTime& at);

    // position is the record's row number (from 1), field its 0-based index.
    static Outcome Write(const OraDynasetPtr& dynaset, const OraDatabasePtr& database, const OraSessionPtr& session,
                         qint64 position, int field, const QString& text, bool setNull);
};
