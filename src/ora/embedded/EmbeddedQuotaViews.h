#pragma once

#include <QString>
#include <QStringList>

struct sqlite3;

// DBA_TS_QUOTAS and USER_TS_QUOTAS of the demo instance: the quotas CREATE and ALTER USER keep
// in the catalogue's ts_quotas (kept, not enforced), beside what the users' segments take in
// each tablespace as DBA_SEGMENTS counts it. The server keeps a quota in the tablespace's
// blocks, a size between two block counts taking the larger.
class EmbeddedQuotaViews {
public:
    // DBA_TS_QUOTAS only for a DBA, as on the server.
    static QStringList Statements(const QString& user, bool dba);
    static bool Reads(const QString& upperSql);
    // Measures the segments of the users the views show.
    static void Refresh(sqlite3* db, const QString& user, bool dba);
};
