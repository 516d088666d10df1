#pragma once

#include <QString>

// Whether ALTER TABLE ... MODIFY may give a column a new declared type with the values it
// holds, as the server decides: another kind of type only for an empty column (ORA-01439),
// a shorter text only when every value fits (ORA-01441), a smaller NUMBER precision or scale
// only for an empty column (ORA-01440). CHAR and VARCHAR2 (NCHAR and NVARCHAR2) pass into
// each other with their values.
class EmbeddedColumnModify {
public:
    struct Values {
        qint64 nonNull = 0;   // values other than NULL
        qint64 longest = 0;   // length of the longest
    };
    // Throws the server's error; returns whether the values must be fitted to the new type
    // again (a CHAR widened or a VARCHAR2 made CHAR: padded with blanks).
    static bool Check(const QString& declared, const QString& newType, const Values& values);
};
