#pragma once

#include "import/ImportRecordset.h"

struct sqlite3;
struct sqlite3_stmt;

// The rows of a query over a scratch database of SQLite, which the recordset owns.
class SqliteRecordset : public ImportRecordset {
public:
    // Takes the database; raises SQLite's message when the query does not prepare.
    SqliteRecordset(sqlite3* db, const QString& query);
    ~SqliteRecordset() override;

    QStringList FieldNames() const override { return m_names; }
    qint64 RecordCount() override;
    void MoveFirst() override;
    void MoveNext() override;
    bool IsEOF() const override { return m_eof; }
    OraValue Value(int field) const override;

private:
    void Step();

    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    QString m_query;
    QStringList m_names;
    qint64 m_count = -2;
    bool m_eof = true;
};
