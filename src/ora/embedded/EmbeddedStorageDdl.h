#pragma once

#include <QString>
#include <QStringList>

#include <optional>

struct sqlite3;

// The demo instance's answers to the storage and link DDL of the Create dialogs. Database
// links are kept in the catalogue and shown by DBA_, ALL_ and USER_DB_LINKS (never their
// password); a private synonym may name an object through one. The instance cannot make
// files, so CREATE TABLESPACE, ALTER TABLESPACE ... ADD, CREATE ROLLBACK SEGMENT and ALTER
// DATABASE ADD LOGFILE are refused after the checks the instance can make.
class EmbeddedStorageDdl {
public:
    struct Session {
        sqlite3* db = nullptr;
        QString user;
        bool dba = false;
    };

    static const char* CatalogTables();
    // DBA_DB_LINKS (for a DBA), ALL_DB_LINKS and USER_DB_LINKS.
    static QStringList Views(const QString& user, bool dba);

    // True when the statement was one of these and ran; throws the server's error.
    static bool Run(const Session& s, const QString& sql);

    // The link a synonym names its object through, or nullopt for a local one.
    static std::optional<QString> SynonymLink(sqlite3* db, const QString& owner, const QString& name);
    // Records (link not empty) or forgets a synonym's link.
    static void SetSynonymLink(sqlite3* db, const QString& owner, const QString& name, const QString& link);
    // What a statement through a link answers: the demo resolves no service.
    [[noreturn]] static void ThroughLink();
};
