#pragma once

#include "objects/PanelQuery.h"

// The dictionary queries of the materialized view editor and the log panel, with the values
// each binds. Where the views were renamed, below major version 9 the snapshot views serve.
class MViewQueries {
public:
    static PanelQuery Users();
    static PanelQuery Tables(const QString& owner);
    static PanelQuery Tablespaces();
    static PanelQuery RollbackSegments();

    // The view's refresh mode and times.
    static PanelQuery Snapshot(const QString& owner, const QString& name);
    static PanelQuery MView(const QString& owner, const QString& name);
    // The defining query from the base table, for a server whose view could not give it.
    static PanelQuery SnapQuery(const QString& owner, const QString& name);
    static PanelQuery Registered(int version, const QString& owner, const QString& name);
    static PanelQuery PrimaryKeyIndex(int version, const QString& owner, const QString& name);
    static PanelQuery Synonyms(const QString& owner, const QString& name);

    // Tables of the schema with no log that are no log table.
    static PanelQuery LogMasters(int version, const QString& owner);
    // The master's columns less its primary key columns; with logged, also less the columns
    // that the log table logTable records already.
    static PanelQuery AvailableColumns(const QString& owner, const QString& table, bool logged, const QString& logTable);
    static PanelQuery PrimaryKey(const QString& owner, const QString& table);
    static PanelQuery Log(int version, const QString& owner, const QString& logTable);
    // The log table's columns less the master's primary key columns.
    static PanelQuery FilterColumns(const QString& owner, const QString& table, const QString& logTable);
    static PanelQuery TableTablespace(const QString& owner, const QString& table);
};
