#pragma once

#include <QString>

// The dictionary's views of materialized views and their logs: ALL_MVIEWS, ALL_SNAPSHOTS,
// ALL_REGISTERED_MVIEWS (and ALL_REGISTERED_SNAPSHOTS), ALL_MVIEW_LOGS and ALL_SNAPSHOT_LOGS,
// with the server's columns, read from the catalogue.
class EmbeddedMviewViews {
public:
    static QString Mviews();
    static QString Snapshots();
    static QString Registered();
    static QString MviewLogs();
    static QString SnapshotLogs();
};
