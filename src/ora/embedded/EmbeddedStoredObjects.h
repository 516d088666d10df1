#pragma once

#include "ora/embedded/EmbeddedTriggerHeader.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

struct sqlite3;

// What the demo instance keeps about stored objects beyond their source: a trigger's head,
// WHEN condition and block as the server splits them and the columns it uses; the object
// grants made with GRANT and REVOKE (recorded, not enforced); what each view, trigger and
// unit names; and the DDL that DBMS_METADATA writes for sequences, synonyms and grants.
class EmbeddedStoredObjects {
public:
    // The catalogue's tables for the above.
    static const char* CatalogTables();
    // The dictionary views over them (ALL_, and DBA_ for a DBA).
    static QStringList Views(const QString& user, bool dba);
    // SQL functions behind DBMS_METADATA.GET_DDL, GET_DEPENDENT_DDL and the session's
    // transform parameters.
    static void RegisterMetadata(sqlite3* db, const QString& user);

    struct TriggerParts {
        QString description; // from the trigger's name up to its WHEN or block
        QString whenClause;  // the condition inside WHEN ( )
        QString body;        // from DECLARE, BEGIN or COMPOUND TRIGGER on
        int linesBeforeBlock = 0; // line feeds in the text in front of the block
        std::optional<EmbeddedTriggerHeader> header; // none when the head does not read
    };
    // text: the trigger as stored, from its TRIGGER word on.
    static TriggerParts SplitTrigger(const QString& text);

    // After a unit or trigger was stored: its dependencies, and for a trigger its parts
    // and columns. Raises OraError (ORA-00600) when the catalogue refuses.
    static void Stored(sqlite3* db, const QString& owner, const QString& name, const QString& type, const QString& text);
    // After CREATE [OR REPLACE] VIEW and DROP of a view or unit.
    static void AfterDdl(sqlite3* db, const QString& user, const QString& sql);
    static void Forget(sqlite3* db, const QString& owner, const QString& name, const QStringList& types);

    // GRANT or REVOKE of object privileges; false when the statement is not one (system
    // privileges and roles).
    static bool GrantOrRevoke(sqlite3* db, const QString& user, bool dba, const QString& sql);

    // Tables and views a unit's SQL names that do not exist, as the server reports them:
    // line (from 1 of the stored text), column, text.
    struct Missing {
        int line = 0;
        int position = 0;
        QString text;
    };
    static QVector<Missing> MissingTables(sqlite3* db, const QString& owner, const QString& text);
};
