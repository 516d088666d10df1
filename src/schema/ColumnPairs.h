#pragma once

#include "schema/TableDesign.h"

// The text form of a constraint's column pairs: per pair the column, TAB, the referenced
// column and CR LF. Reading trims each line and skips the empty ones.
class ColumnPairs {
public:
    static QString ToText(const QVector<ColumnPair>& pairs);
    static QVector<ColumnPair> FromText(const QString& text);
};
