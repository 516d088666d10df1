#include "import/SqliteRecordset.h"

#include "ora/core/OraError.h"

#include <sqlite3.h>

namespace {
OraError Failure(sqlite3* db) { return OraError::Program(QString::fromUtf8(sqlite3_errmsg(db))); }
} // namespace

SqliteRecordset::SqliteRecordset(sqlite3* db, const QString& query) : m_db(db), m_query(query)
{
    const QByteArray sql = query.toUtf8();
    if (sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &m_stmt, nullptr) != SQLITE_OK || !m_stmt) {
        const OraError e = !m_stmt && sqlite3_errcode(m_db) == SQLITE_OK ? OraError::Program(QStringLiteral("The query is empty."))
                                                                           : Failure(m_db);
        sqlite3_finalize(m_stmt);
        sqlite3_close(m_db);
        throw e;
    }
    for (int i = 0; i < sqlite3_column_count(m_stmt); ++i)
        m_names << QString::fromUtf8(sqlite3_column_name(m_stmt, i));
    try {
        Step();
    } catch (...) {
        sqlite3_finalize(m_stmt);
        sqlite3_close(m_db);
        throw;
    }
}

SqliteRecordset::~SqliteRecordset()
{
    sqlite3_finalize(m_stmt);
    sqlite3_close(m_db);
}

void SqliteRecordset::Step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) {
        m_eof = false;
        return;
    }
    m_eof = true;
    if (rc != SQLITE_DONE)
        throw Failure(m_db);
}

qint64 SqliteRecordset::RecordCount()
{
    if (m_count != -2)
        return m_count;
    QString inner = m_query.trimmed();
    while (inner.endsWith(QLatin1Char(';')))
        inner.chop(1);
    const QByteArray sql = ("SELECT count(*) FROM (" + inner + "\n)").toUtf8();
    sqlite3_stmt* st = nullptr;
    m_count = -1;
    if (sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &st, nullptr) == SQLITE_OK && st
        && sqlite3_step(st) == SQLITE_ROW)
        m_count = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return m_count;
}

void SqliteRecordset::MoveFirst()
{
    sqlite3_reset(m_stmt);
    Step();
}

void SqliteRecordset::MoveNext()
{
    if (!m_eof)
        Step();
}

OraValue SqliteRecordset::Value(int field) const
{
    if (m_eof || field < 0 || field >= m_names.size())
        return OraValue();
    switch (sqlite3_column_type(m_stmt, field)) {
    case SQLITE_INTEGER:
        return OraValue(qint64(sqlite3_column_int64(m_stmt, field)));
    case SQLITE_FLOAT:
        return OraValue(sqlite3_column_double(m_stmt, field));
    case SQLITE_TEXT:
        return OraValue(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, field)),
                                          sqlite3_column_bytes(m_stmt, field)));
    case SQLITE_BLOB:
        return OraValue::FromRaw(QByteArray(static_cast<const char*>(sqlite3_column_blob(m_stmt, field)),
                                            sqlite3_column_bytes(m_stmt, field)));
    default:
        return OraValue();
    }
}
