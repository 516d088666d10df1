#pragma once

#include "ora/embedded/EmbeddedMviews.h"

#include <QString>
#include <QStringList>

struct sqlite3;

// Materialized view logs of the demo instance: CREATE, ALTER ... ADD and DROP MATERIALIZED
// VIEW LOG ON a master. The log is the table MLOG$_<master> in the master's schema, with the
// server's columns (the key, the filter columns, M_ROW$$, SEQUENCE$$, SNAPTIME$$, DMLTYPE$$,
// OLD_NEW$$, CHANGE_VECTOR$$); the engine's triggers on the master write a row of it for
// each row inserted, updated or deleted, and the fast refreshes read and purge them.
class EmbeddedMviewLogs {
public:
    struct Log {
        QString owner, master, table;
        bool rowids = false, primaryKey = false, sequence = false, newValues = false;
        QStringList filter;   // columns beyond the key, in order
        QStringList keys;     // the master's primary key columns, when logged
    };
    // The log on owner.master, when there is one.
    static bool Find(sqlite3* db, const QString& owner, const QString& master, Log& out);

    // Runs CREATE / ALTER / DROP MATERIALIZED VIEW LOG; false for any other statement.
    static bool Run(const EmbeddedMviews::Session& s, const QString& sql);

    // The body of the master's triggers that write the log, for EmbeddedMviews::InstallMasterTriggers:
    // one statement per event (INSERT, UPDATE, DELETE); empty without a log.
    static QStringList TriggerBodies(sqlite3* db, const QString& database, const Log& log);

    // DBMS_METADATA.GET_DDL('MATERIALIZED_VIEW_LOG', name, owner): name is the log table's
    // (or the master's) name; empty when there is none.
    static QString Ddl(sqlite3* db, const QString& owner, const QString& name, bool terminator);

    // The log's rows every view over the master has read go; the views' marks start again
    // when the log is empty.
    // refreshedUpto: the mark the view just refreshed (owner.name) has now, which the
    // catalogue may not show yet.
    static void Purge(sqlite3* db, const QString& database, const Log& log, const QString& refreshed, qint64 refreshedUpto);
};
