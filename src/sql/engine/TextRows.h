#pragma once

#include "ora/OraPtr.h"

#include <QString>

#include <functional>

// A query's rows as a plain text table for the Messages pane of a script run: a header of
// column names, a line of dashes per column, one line per row and the row count. Every
// column is followed by one blank; a longer value is not cut and pushes its line on.
class TextRows {
public:
    // Width and alignment ("Left" / "Right") of a column by its Oracle type code.
    static void ColumnLayout(int typeCode, int maxSize, int& width, QString& alignment);
    // Reads the result set to its end; pump runs after every row so the window stays live.
    static QString FormatRowsAsText(const OraDynasetPtr& dynaset, const std::function<void()>& pump = {});
};
