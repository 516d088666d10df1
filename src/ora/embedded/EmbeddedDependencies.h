#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

struct sqlite3;

// What stored code depends on (ALL_DEPENDENCIES) and what a change of an object does to it:
// every unit that references the object, directly or through other units, is INVALID until it
// is compiled again, as the server marks its dependants.
class EmbeddedDependencies {
public:
    struct Referenced {
        QString owner, name, type;
    };
    // The objects a unit references, as its compilation resolved them, in place of those
    // recorded before, with what of each it was compiled against (see EmbeddedDependencyShapes).
    // user is the session's.
    static void Record(sqlite3* db, const QString& user, const QString& owner, const QString& name, const QString& type,
                       const QVector<Referenced>& referenced);
    // Every unit that depends on owner.name, directly or not, becomes INVALID (the object
    // itself keeps its status).
    static void Invalidate(sqlite3* db, const QString& owner, const QString& name);
    // After a DDL statement of the session that succeeded: the object it made, changed or
    // dropped invalidates its dependants; an altered table or a replaced package header
    // only those that use what changed. schema is where a name without its owner is.
    // A package or type body has no dependants; ALTER ... COMPILE changes nothing they use.
    static void AfterDdl(sqlite3* db, const QString& user, const QString& schema, const QString& sql);
};
