#pragma once

#include <QString>
#include <QStringList>

struct sqlite3;

// What a unit was compiled against, kept with each of its dependencies, so that a change of
// a table or a package header makes INVALID only the units that use what changed:
// a table's columns, a package's declarations in their order. A unit that reads every column
// (%ROWTYPE, SELECT *, INSERT without a column list, SET ROW) uses them all; a change of a
// column it names, or a new one whose name it uses, touches it. A package's caller is touched
// when a declaration it names, or one those name, changed or moved.
class EmbeddedDependencyShapes {
public:
    static const char* CatalogTables();
    // The shape of owner.name (a table's columns, a package's declarations); empty for an
    // object of another kind or one that is not there. user is the session's, whose schema
    // is the main database.
    static QString Shape(sqlite3* db, const QString& user, const QString& owner, const QString& name, const QString& type);
    // Keeps the shapes of what a unit references, in place of those kept before.
    static void Record(sqlite3* db, const QString& user, const QString& owner, const QString& name, const QString& type);
    // Whether a change of the object from the shape before to the shape now touches a unit
    // of that text.
    static bool Touches(const QString& referencedName, const QString& referencedType, const QString& before,
                        const QString& now, const QString& dependantText);
    // The direct dependants of owner.name (a table or a package header, changed just now) that
    // the change touches, each as owner, name and type joined by tabs; a dependant kept with no
    // shape is touched. False when there is nothing to judge by (the object gone, a header that
    // does not compile): every dependant is then touched.
    static bool Touched(sqlite3* db, const QString& user, const QString& owner, const QString& name, const QString& type,
                        QStringList* touched);
};
