#pragma once

#include <QString>
#include <QStringList>

// One row of the mapping grid: a target column, the source field or value expression that
// feeds it, and whether it takes part.
struct MappingRow {
    bool included = true;
    QString source;      // a field name, "<NULL>", "<SYSDATE>" or empty
    QString destination; // the target column as the dictionary spells it
    QString function;    // a value expression, or empty
};

// The Source cells of a mapping, by the order of the fields or by their names.
class ColumnMapping {
public:
    static inline const QString kNullMarker = QStringLiteral("<NULL>");
    static inline const QString kSysdateMarker = QStringLiteral("<SYSDATE>");
    static bool IsMarker(const QString& source) { return source == kNullMarker || source == kSysdateMarker; }

    // Target column i takes field i; columns past the last field stay empty.
    static QStringList ByOrder(int columns, const QStringList& fields);
    // Each column takes the first field of its name, letter case ignored; none: empty.
    static QStringList ByName(const QStringList& destinations, const QStringList& fields);
};
