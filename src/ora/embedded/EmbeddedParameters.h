#pragma once

#include "ora/embedded/EmbeddedLexer.h"

#include <QString>
#include <QStringList>

struct sqlite3;

// The demo instance's initialization parameters: one table of what each is (number, type,
// value at start, whether ALTER SESSION or ALTER SYSTEM may change it), and in the catalog
// the values set in memory and in the server parameter file. A value set in memory holds
// until the instance starts anew; a value set in the file is taken at the next start by the
// parameters the instance follows (open_cursors, recyclebin, the NLS formats), while the
// others keep the values they show. V$PARAMETER, V$SPPARAMETER and NLS_INSTANCE_PARAMETERS
// read them through tvk_parameter().
class EmbeddedParameters {
public:
    static const char* CatalogTables();
    static QStringList Views(const QString& version);
    // At logon: the instance's start taken in (the file's values of the followed parameters
    // in force, those set in memory before forgotten), the SQL function made, and the
    // session's own values of the parameters that change only for new sessions taken.
    static void Register(sqlite3* db, const QString& version);
    static void Forget(sqlite3* db);

    // The value in force for the session on db, as V$PARAMETER shows it.
    static QString Value(sqlite3* db, const QString& name);

    // open_cursors for the cursor check of every query: read again only after the catalog changed.
    struct Cached {
        unsigned int version = 0;
        bool known = false;
        int value = 0;
    };
    static int OpenCursors(sqlite3* db, Cached& cached);

    // ALTER SESSION SET of a parameter of the table: ORA-02096 for one only ALTER SYSTEM
    // changes; false for any other statement.
    static bool AlterSession(sqlite3* db, const QString& sql);
    // ALTER SYSTEM SET name = value [COMMENT = '...'] [DEFERRED] [SCOPE = ...] [SID = '*'],
    // t[at] being SET. Throws the server's error for one it refuses.
    static void AlterSystem(sqlite3* db, bool dba, const QVector<EmbeddedLexer::Token>& t, int at);
};
