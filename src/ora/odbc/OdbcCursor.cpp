#include "ora/odbc/OdbcCursor.h"

#include "ora/core/OraDateTimeValue.h"
#include "ora/core/OraError.h"
#include "ora/core/OraFetchedLob.h"
#include "ora/core/OraLob.h"
#include "ora/core/OraTypes.h"
#include "ora/odbc/OdbcConnection.h"

#include <QDateTime>

#include <sql.h>
#include <sqlext.h>

OdbcCursor::OdbcCursor(void* stmt, RowId rowId, std::shared_ptr<OdbcHandle> lobs, bool ownsStatement)
    : m_stmt(stmt), m_rowId(std::move(rowId)), m_owns(ownsStatement)
{
    SQLSMALLINT n = 0;
    SQLNumResultCols(m_stmt, &n);
    for (SQLSMALLINT i = 1; i <= n; ++i) {
        SQLCHAR name[256] = {0};
        SQLSMALLINT nameLen = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        SQLDescribeCol(m_stmt, i, name, sizeof(name), &nameLen, &type, &size, &digits, &nullable);
        OraColumnInfo c;
        c.name = QString::fromUtf8(reinterpret_cast<const char*>(name));
        SQLCHAR typeName[128] = {0};
        SQLSMALLINT typeNameLen = 0;
        SQLColAttribute(m_stmt, SQLUSMALLINT(i), SQL_DESC_TYPE_NAME, typeName, sizeof(typeName), &typeNameLen, nullptr);
        c.typeCode = TypeCode(type, QString::fromUtf8(reinterpret_cast<const char*>(typeName)));
        c.maxSize = c.typeCode == OraType::Number ? 22 : c.typeCode == OraType::Date ? 7 : int(qMin<SQLULEN>(size, 1 << 30));
        if (c.typeCode == OraType::Number) {
            c.precision = int(size);
            c.scale = digits;
        }
        c.nullable = nullable != SQL_NO_NULLS;
        m_columns.push_back(c);
        m_sqlTypes.push_back(type);
    }
    if (!m_rowId.joinLobs.isEmpty() && lobs) {
        m_lobs.resize(m_columns.size());
        m_lobRowIds.resize(m_columns.size());
        for (const RowId::JoinLob& l : m_rowId.joinLobs) {
            m_lobs[l.column] = std::make_shared<OdbcLobLocator::Source>(OdbcLobLocator::Source{lobs, l.table, l.tableColumn, m_rowId.name});
            m_lobRowIds[l.column] = l.rowIdColumn;
        }
    } else if (m_rowId.column >= 0 && m_rowId.column < m_columns.size()) {
        m_columns[m_rowId.column].typeCode = OraType::RowId;
        if (lobs) {
            m_lobs.resize(m_columns.size());
            for (int i = 0; i < m_rowId.column; ++i) {
                if (m_columns[i].typeCode != OraType::Clob && m_columns[i].typeCode != OraType::Blob)
                    continue;
                SQLCHAR base[256] = {0};
                SQLSMALLINT len = 0;
                SQLColAttribute(m_stmt, SQLUSMALLINT(i + 1), SQL_DESC_BASE_COLUMN_NAME, base, sizeof(base), &len, nullptr);
                const QString column = QString::fromUtf8(reinterpret_cast<const char*>(base));
                m_lobs[i] = std::make_shared<OdbcLobLocator::Source>(
                    OdbcLobLocator::Source{lobs, m_rowId.table, column.isEmpty() ? m_columns[i].name : column, m_rowId.name});
            }
        }
    }
    m_all = m_columns;
    if (m_rowId.hidden && m_rowId.column >= 0)
        m_columns.resize(m_rowId.column);
}

OdbcCursor::~OdbcCursor()
{
    if (m_owns)
        SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
}

int OdbcCursor::TypeCode(int t, const QString& typeName)
{
    // Long columns come as one SQL type; the type's name tells LONG from CLOB and LONG RAW
    // from BLOB (view texts, defaults and trigger bodies are LONG: text, not a LOB).
    const QString name = typeName.simplified().toUpper();
    if (name == QLatin1String("LONG"))
        return OraType::Long;
    if (name == QLatin1String("LONG RAW"))
        return OraType::LongRaw;
    if (name == QLatin1String("CLOB") || name == QLatin1String("NCLOB"))
        return OraType::Clob;
    if (name == QLatin1String("BLOB"))
        return OraType::Blob;
    if (name.startsWith(QLatin1String("TIMESTAMP")))
        return name.contains(QLatin1String("LOCAL")) ? OraType::TimeStampLTZ
               : name.contains(QLatin1String("ZONE")) ? OraType::TimeStampTZ : OraType::TimeStamp;
    switch (t) {
    case SQL_CHAR:
    case SQL_WCHAR:
        return OraType::Char;
    case SQL_NUMERIC:
    case SQL_DECIMAL:
    case SQL_INTEGER:
    case SQL_SMALLINT:
    case SQL_BIGINT:
    case SQL_TINYINT:
    case SQL_FLOAT:
    case SQL_REAL:
    case SQL_DOUBLE:
        return OraType::Number;
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIMESTAMP:
    case SQL_DATE:
    case SQL_TIMESTAMP:
        return OraType::Date;
    case SQL_LONGVARCHAR:
    case SQL_WLONGVARCHAR:
        return OraType::Clob;
    case SQL_BINARY:
    case SQL_VARBINARY:
        return OraType::Raw;
    case SQL_LONGVARBINARY:
        return OraType::Blob;
    default:
        return OraType::Varchar2;
    }
}

OraValue OdbcCursor::NumberValue(const QString& text)
{
    const QString s = text.trimmed();
    bool ok = false;
    const qint64 i = s.toLongLong(&ok);
    if (ok)
        return OraValue(i);
    const double d = s.toDouble(&ok);
    if (ok && s.size() <= 15)
        return OraValue(d);
    return OraValue::FromDecimal(s);
}

qint64 OdbcCursor::LobSize(int col, bool& null)
{
    // A read of no bytes tells the length without moving past the value; a CLOB counts
    // UTF-16 characters, as the reads that follow do.
    const bool clob = m_all[col].typeCode == OraType::Clob;
    char none[2];
    SQLLEN ind = 0;
    const SQLRETURN rc = SQLGetData(m_stmt, SQLUSMALLINT(col + 1), clob ? SQL_C_WCHAR : SQL_C_BINARY, none, 0, &ind);
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
        throw OdbcConnection::Diagnostics(SQL_HANDLE_STMT, m_stmt, QStringLiteral("reading a column failed"));
    null = ind == SQL_NULL_DATA;
    if (null || ind == SQL_NO_TOTAL)
        return -1;
    return clob ? qint64(ind) / qint64(sizeof(SQLWCHAR)) : qint64(ind);
}

OraValue OdbcCursor::Read(int col)
{
    const int code = m_all[col].typeCode;
    const bool binary = code == OraType::Raw || code == OraType::Blob || code == OraType::LongRaw;
    QByteArray data;
    char buf[65536];
    for (;;) {
        SQLLEN ind = 0;
        const SQLRETURN rc = SQLGetData(m_stmt, SQLUSMALLINT(col + 1), binary ? SQL_C_BINARY : SQL_C_CHAR, buf, sizeof(buf), &ind);
        if (rc == SQL_NO_DATA)
            break;
        // A column the driver does not deliver (a type it cannot convert) shows its message;
        // the row's other columns still read.
        if (!SQL_SUCCEEDED(rc))
            return OraValue(OdbcConnection::Diagnostics(SQL_HANDLE_STMT, m_stmt, QStringLiteral("reading a column failed"))
                                .Description());
        if (ind == SQL_NULL_DATA)
            return OraValue();
        // A piece that did not fit comes with the rest still pending.
        const qint64 got = (ind == SQL_NO_TOTAL || ind >= SQLLEN(sizeof(buf)) - (binary ? 0 : 1))
                               ? qint64(sizeof(buf)) - (binary ? 0 : 1)
                               : qint64(ind);
        data.append(buf, int(got));
        if (rc == SQL_SUCCESS)
            break;
    }
    switch (code) {
    case OraType::Number:
        return NumberValue(QString::fromLatin1(data));
    case OraType::Date: {
        const QString s = QString::fromLatin1(data);
        QDateTime dt = QDateTime::fromString(s.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!dt.isValid())
            dt = QDateTime(QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
        return dt.isValid() ? OraValue(dt) : OraValue(s);
    }
    case OraType::TimeStamp:
    case OraType::TimeStampTZ:
    case OraType::TimeStampLTZ: {
        // Keeps the fraction of the second that a DATE would drop.
        const QString s = QString::fromLatin1(data).trimmed();
        try {
            return OraValue::FromDateTime(std::make_shared<OraDateTimeValue>(OraDateTimeValue::Parse(code, s)));
        } catch (const OraError&) {
            return OraValue(s);
        }
    }
    case OraType::Clob:
    case OraType::Blob:
        return OraValue::FromLob(std::make_shared<OraLob>(code, std::make_shared<OraFetchedLob>(data, code == OraType::Clob)));
    case OraType::Raw:
    case OraType::LongRaw:
        return OraValue::FromRaw(data);
    default:
        return OraValue(QString::fromUtf8(data));
    }
}

bool OdbcCursor::Fetch(int max, QVector<QVector<OraValue>>& rows)
{
    for (int k = 0; k < max && !m_done; ++k) {
        const SQLRETURN rc = SQLFetch(m_stmt);
        if (rc == SQL_NO_DATA) {
            m_done = true;
            break;
        }
        if (!SQL_SUCCEEDED(rc)) {
            m_done = true;
            throw OdbcConnection::Diagnostics(SQL_HANDLE_STMT, m_stmt, QStringLiteral("fetch failed"));
        }
        QVector<OraValue> row;
        row.reserve(m_columns.size());
        QVector<std::pair<int, qint64>> lobs; // LOB columns that stay on the server, with their sizes
        for (int c = 0; c < m_columns.size(); ++c) {
            if (!m_lobs.isEmpty() && m_lobs[c]) {
                bool null = false;
                const qint64 size = LobSize(c, null);
                row.push_back(OraValue());
                if (!null)
                    lobs.push_back({c, size});
                continue;
            }
            row.push_back(Read(c));
        }
        if (!lobs.isEmpty()) {
            // Columns are read in their order: the row ids come last.
            QVector<OraValue> rowIds;
            if (m_rowId.hidden)
                for (int c = m_rowId.column; c < m_all.size(); ++c)
                    rowIds << Read(c);
            for (const auto& [c, size] : lobs) {
                const int code = m_columns[c].typeCode;
                const OraValue rowId = !m_lobRowIds.isEmpty() ? rowIds.value(m_lobRowIds[c] - m_rowId.column)
                                       : m_rowId.hidden       ? rowIds.value(0)
                                                              : row[m_rowId.column];
                row[c] = OraValue::FromLob(std::make_shared<OraLob>(
                    code, std::make_shared<OdbcLobLocator>(m_lobs[c], rowId, size, code == OraType::Clob)));
            }
        }
        rows.push_back(std::move(row));
    }
    return !m_done;
}
