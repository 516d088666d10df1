#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

// Where a flex grid's rows added by key get their texts: the store asks when a cell of such a
// row is read, for a block of keys at a time, and keeps the last blocks it was given.
class FlexRowSource {
public:
    virtual ~FlexRowSource() = default;
    // The cells of the rows with keys first to first + count - 1, one vector of texts per key
    // (column 0 included; a key with no row gets no cells). False when the rows cannot be read
    // now: nothing is kept, and the cells read empty until they can.
    virtual bool Texts(qint64 first, int count, std::vector<std::vector<QString>>& rows) = 0;
};
