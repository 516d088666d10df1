#pragma once

#include "objects/PanelQuery.h"
#include "ora/OraPtr.h"
#include "ora/OraSqlStmt.h"

#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

class OraCall;
class OraDynaset;
class QObject;

class WorkerThread;

// A panel's dictionary query, run on the session's worker after the statements of the session
// asked for before it, so that the window stays live: the statement brings its binds (they are also left on the database object, on the
// window's thread), the rows come back as display text (a CLOB in full), the widgets are
// filled afterwards on the window's thread, where the outcome also becomes the database's
// last error.
struct PanelFetch {
    bool ran = false;   // false: no database, or the worker went away during the wait
    bool ok = false;
    QString error;      // the server's text, or the failure's own
    QStringList fields; // column names
    QVector<int> types; // their OraIDataType codes
    QVector<QStringList> rows;

    static PanelFetch Run(WorkerThread& worker, const OraDatabasePtr& db, const PanelQuery& query);
    // The same with each row handed to row (on the worker, where it must touch no widget)
    // instead of being kept.
    static PanelFetch Run(WorkerThread& worker, const OraDatabasePtr& db, const PanelQuery& query,
                          const std::function<void(OraDynaset&)>& row);
    // The same queued: it returns at once, and done gets the rows on the window's thread once
    // the query is back (not at all when context has gone by then). A kind other than 0: a
    // newer query of the context's kind takes the place of one still waiting, and the rows of
    // one superseded while it ran are dropped.
    static void Post(WorkerThread& worker, QObject* context, const OraDatabasePtr& db, const PanelQuery& query,
                     std::function<void(const PanelFetch&)> done, int kind = 0);
    // A statement without rows; ok is false on a failure and on a success with the
    // server's warning (ORA-24344 for a unit created with errors).
    static PanelFetch Execute(WorkerThread& worker, const OraDatabasePtr& db, const QString& statement);
    // The same with schema as the session's current schema, the one in force before set back
    // afterwards whatever the statement did; the statement object lands in statementObject.
    static PanelFetch ExecuteInSchema(WorkerThread& worker, const OraDatabasePtr& db, const QString& statement,
                                      const QString& schema);

    OraSqlStmtPtr statementObject; // of Execute and ExecuteInSchema, when the statement ran
    int serverErr = 0; // the statement's ORA- number, also of a success with a warning
    int errorPos = 0;  // offset of the failing token in the statement, 0 when none
    // The first column of the rows, or nullopt when the query did not run through (what a
    // drop-down list's load gives).
    std::optional<QStringList> FirstColumn() const;

private:
    friend class FetchChain; // runs several reads as one request
    friend class DdlScript;  // and so does the Script tab's text
    static void Read(const OraDatabasePtr& db, OraCall& call, PanelFetch& f, const std::function<void(OraDynaset&)>& each);
    static void Keep(const OraDatabasePtr& db, const OraCall& call, PanelFetch& f);
};
