#pragma once

#include "ora/OraPtr.h"

#include <QString>

// An object named in an editor, as the dictionary holds it: [owner.]name, a part in double
// quotes keeping its case, found in ALL_OBJECTS (the user's schema, then PUBLIC).
struct DescribeTarget {
    QString owner, name, type;
    QString error; // "" when found

    // Looks the name up; the part after a comma is ignored. Throws on a failed query.
    static DescribeTarget Find(const OraDatabasePtr& db, const QString& user, QString target);
    // The synonym's target with its type, when the dictionary holds both. One step only:
    // a synonym of a synonym yields that synonym, so a loop of synonyms ends at once.
    static bool SynonymTarget(const OraDatabasePtr& db, const DescribeTarget& synonym, DescribeTarget& target);
};
