#pragma once

#include <QString>
#include <QStringList>

#include <optional>

struct sqlite3;

// Profiles of the demo instance: CREATE, ALTER and DROP PROFILE, kept in the catalogue and
// shown by DBA_PROFILES, the DEFAULT profile's seventeen limits among them.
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

    // The limit that holds for a user of the profile (DEFAULT resolved through the DEFAULT
    // profile): a number, nullopt for UNLIMITED. prefix is "tvkcat." on a session, empty on
    // the catalogue itself.
    static std::optional<double> Limit(sqlite3* db, const QString& prefix, const QString& profile, const QString& resource);
};
