#pragma once

#include <QString>
#include <QStringList>

struct sqlite3;

// Profiles of the demo instance: CREATE and DROP PROFILE, kept in the catalogue and shown by
// DBA_PROFILES beside the DEFAULT profile every instance has.
class EmbeddedSecurityDdl {
public:
    struct Session {
        sqlite3* db = nullptr;
        bool dba = false;
    };

    static const char* CatalogTables();
    // DBA_PROFILES, for a DBA.
    static QStringList Views(bool dba);
    // True when the statement was one of these and ran; throws the server's error.
    static bool Run(const Session& s, const QString& sql);
};
