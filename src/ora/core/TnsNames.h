#pragma once

#include <QString>

// Reads connect descriptors: an alias's entry in a tnsnames.ora file and the values
// inside a descriptor ("(DESCRIPTION=(ADDRESS=(PROTOCOL=embedded)...)").
class TnsNames {
public:
    // The descriptor text of alias (case-insensitive, a domain suffix of the entry name
    // ignored), empty when the file or the alias is missing.
    static QString Lookup(const QString& fileName, const QString& alias);
    // The first value of KEY=value in a descriptor, empty when absent.
    static QString Value(const QString& descriptor, const QString& key);
    static QString Protocol(const QString& descriptor) { return Value(descriptor, QStringLiteral("PROTOCOL")); }
    // SERVICE_NAME, else SID.
    static QString Service(const QString& descriptor);
};
