#pragma once

#include <QString>

// The companion programs keep their saved connections in the settings store, one key per
// connection below "Software\tvk\connections". On the first start without a connection
// file, they become that file once; the store is only read.
class RegConnectionMove {
public:
    static void MigrateRegConnections();
    // COL_1 to COL_4 of one connection, each followed by CR LF; empty when it is skipped.
    static QString GetRegConnectionXml(const QString& connectionName);
};
