#pragma once

#include <QString>

// Whether ALTER TABLE ... MODIFY may give a column a new declared type with the values it
// holds, as the server decides: another kind of type only for an empty column (ORA-01439),
// a shorter text only when every value fits (ORA-01441), a smaller NUMBER precision or scale
// only for an empty column (ORA-01440). CHAR and VARCHAR2 (NCHAR and NVARCHAR2) pass into
// each other with their values, a DATE into a TIMESTAMP [WITH LOCAL TIME ZONE] and the latter
// back; nothing becomes a LOB but a LONG (ORA-22858), nor a LOB anything else (ORA-22859).
class EmbeddedColumnModify {
public:
    struct Values {
        qint64 nonNull = 0;   // values other than NULL
        qint64 longest = 0;   // length of the longest
    };
    // What the kept values need under the new type.
    enum class Change {
        None,
        Refit,           // fitted again: a CHAR widened or a VARCHAR2 made CHAR, padded with blanks
        DateToTimestamp, // a DATE's text given a fraction of nine zeros
        TimestampToDate, // a TIMESTAMP WITH LOCAL TIME ZONE's fraction dropped
    };
    // Throws the server's error.
    static Change Check(const QString& declared, const QString& newType, const Values& values);
};
