#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

struct sqlite3;

// V$ACCESS of the demo instance: for every session of every program on the folder, the
// objects its open cursors (the statement it runs and the one before) name, and the tables
// its open transaction changed, as the dictionary has them.
class EmbeddedAccessView {
public:
    // The view's table, for a new connection.
    static QString Statement();
    // Fills it, read through the connection's dictionary views.
    static void Refresh(sqlite3* db);
    // Whether a statement reads the view.
    static bool Reads(const QString& upper);

    // A name a statement uses as an object: a table or view it reads or writes, a routine,
    // package or type it calls, a sequence it takes a value of. Parts as written, unquoted
    // ones in upper case; owner empty when the statement leaves it out. A qualified name may
    // also be a package or sequence and its member (pkg.proc, seq.NEXTVAL).
    struct Name {
        QStringList parts;
        bool operator==(const Name& o) const { return parts == o.parts; }
    };
    static QVector<Name> Names(const QString& sql);
};
