#pragma once

#include "ora/core/OraTypeDesc.h"

#include <QByteArray>
#include <QString>

class PlsqlType;
class PlsqlValue;
struct sqlite3;

// A collection type a package declares, as SQL reads the rows of a function that returns it
// (TABLE(pkg.f(...)) or pkg.f(...) in FROM): described as a schema collection is, a record
// element as an object of its fields, and named OWNER.PACKAGE.TYPE. A query's translation
// keeps the description for its connection; the engine's element reader finds it there.
class EmbeddedPackageRowType {
public:
    // The description of the package's collection type; null when it, its element or one of
    // the element's fields has no SQL form (an associative array, BOOLEAN, a nested record).
    static OraTypeDescPtr Of(const PlsqlType& collection, const QString& owner, const QString& package);
    // Kept for db's statements under its full name, replacing an older one of that name.
    static void Keep(sqlite3* db, const OraTypeDescPtr& type);
    // What Keep kept for db under "OWNER.PACKAGE.TYPE"; null when nothing was.
    static OraTypeDescPtr Find(sqlite3* db, const QString& fullName);
    // The connection closes: its descriptions go.
    static void Forget(sqlite3* db);
    // The text SQL reads of a value of the collection (empty for NULL).
    static QByteArray Encode(const PlsqlValue& v, const OraTypeDescPtr& type);
};
