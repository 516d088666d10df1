#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The SQL functions the function browser offers: group, name (some end in a blank, which
// belongs to the name) and call template.
class FunctionCatalogue {
public:
    struct Entry {
        QString group, name, syntax;
    };
    // Every entry, in ascending order of name (same names in group order).
    static const QList<Entry>& Entries();
    // "All" and then the groups, each once, in ascending order.
    static QStringList Groups();
    // The positions in Entries() of a group's functions; every entry for "All".
    static QList<int> Functions(const QString& group);
};
