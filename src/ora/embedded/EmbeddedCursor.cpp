#include "ora/embedded/EmbeddedCursor.h"

#include "ora/core/OraLob.h"
#include "ora/core/OraTypes.h"
#include "ora/core/OraFetchedLob.h"

#include <QDateTime>
#include <QRegularExpression>

#include <sqlite3.h>

EmbeddedCursor::EmbeddedCursor(sqlite3_stmt* stmt, std::function<void(int)> onError, int rowIdColumn,
                               QString baseTable)
    : m_stmt(stmt), m_onError(std::move(onError)), m_rowIdColumn(rowIdColumn), m_baseTable(std::move(baseTable))
{
    try {
        Step();
    } catch (...) {
        sqlite3_finalize(m_stmt);
        throw;
    }
    const int n = sqlite3_column_count(m_stmt);
    for (int i = 0; i < n; ++i) {
        const char* decl = sqlite3_column_decltype(m_stmt, i);
        m_columns.push_back(Describe(QString::fromUtf8(sqlite3_column_name(m_stmt, i)),
                                     decl ? QString::fromUtf8(decl) : QString(),
                                     m_hasRow ? sqlite3_column_type(m_stmt, i) : SQLITE_TEXT));
    }
    if (m_rowIdColumn >= 0) {
        m_columns[m_rowIdColumn].name = QStringLiteral("ROWID");
        m_columns[m_rowIdColumn].typeCode = OraType::RowId;
    }
}

EmbeddedCursor::~EmbeddedCursor()
{
    sqlite3_finalize(m_stmt);
}

OraColumnInfo EmbeddedCursor::Describe(const QString& name, const QString& declType, int storageClass)
{
    OraColumnInfo c;
    c.name = name.toUpper() == name || name.contains(QLatin1Char('(')) ? name : name;
    const QString decl = declType.trimmed().toUpper();
    static const QRegularExpression re(QStringLiteral("^([A-Z0-9_ ]+)\\s*(?:\\(\\s*(\\d+)\\s*(?:,\\s*(-?\\d+))?[^)]*\\))?(.*)$"));
    const auto m = re.match(decl);
    const QString base = m.captured(1).trimmed();
    const int a = m.captured(2).toInt();
    const int b = m.captured(3).toInt();
    if (decl.isEmpty()) {
        switch (storageClass) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            c.typeCode = OraType::Number;
            c.maxSize = 22;
            break;
        case SQLITE_BLOB:
            c.typeCode = OraType::Raw;
            c.maxSize = 2000;
            break;
        default:
            c.typeCode = OraType::Varchar2;
            c.maxSize = 4000;
        }
        return c;
    }
    if (base == QLatin1String("NUMBER") || base == QLatin1String("INTEGER") || base == QLatin1String("INT")
        || base == QLatin1String("DECIMAL") || base == QLatin1String("NUMERIC") || base == QLatin1String("FLOAT")
        || base == QLatin1String("REAL") || base == QLatin1String("SMALLINT")) {
        c.typeCode = OraType::Number;
        c.maxSize = 22;
        c.precision = base == QLatin1String("INTEGER") || base == QLatin1String("INT") ? 38 : a;
        c.scale = b;
    } else if (base == QLatin1String("DATE")) {
        c.typeCode = OraType::Date;
        c.maxSize = 7;
    } else if (base.startsWith(QLatin1String("TIMESTAMP"))) {
        c.typeCode = decl.contains(QLatin1String("LOCAL")) ? OraType::TimeStampLTZ
                     : decl.contains(QLatin1String("ZONE")) ? OraType::TimeStampTZ : OraType::TimeStamp;
        c.maxSize = 11;
    } else if (base == QLatin1String("CLOB") || base == QLatin1String("NCLOB")) {
        c.typeCode = OraType::Clob;
        c.maxSize = 4000;
    } else if (base == QLatin1String("BLOB")) {
        c.typeCode = OraType::Blob;
        c.maxSize = 4000;
    } else if (base == QLatin1String("RAW")) {
        c.typeCode = OraType::Raw;
        c.maxSize = a;
    } else if (base == QLatin1String("LONG RAW")) {
        c.typeCode = OraType::LongRaw;
        c.maxSize = 0;
    } else if (base == QLatin1String("LONG")) {
        c.typeCode = OraType::Long;
        c.maxSize = 0;
    } else if (base == QLatin1String("CHAR") || base == QLatin1String("NCHAR")) {
        c.typeCode = OraType::Char;
        c.maxSize = a > 0 ? a : 1;
    } else {
        c.typeCode = OraType::Varchar2;
        c.maxSize = a > 0 ? a : 4000;
    }
    return c;
}

void EmbeddedCursor::Step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) {
        m_hasRow = true;
        return;
    }
    m_hasRow = false;
    if (rc != SQLITE_DONE)
        m_onError(rc);
}

OraValue EmbeddedCursor::Read(int col) const
{
    const int t = sqlite3_column_type(m_stmt, col);
    if (t == SQLITE_NULL)
        return OraValue();
    const int code = m_columns[col].typeCode;
    switch (code) {
    case OraType::Number:
        if (t == SQLITE_INTEGER)
            return OraValue(qint64(sqlite3_column_int64(m_stmt, col)));
        if (t == SQLITE_FLOAT)
            return OraValue(sqlite3_column_double(m_stmt, col));
        break;
    case OraType::Date: {
        const QString s = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col)),
                                            sqlite3_column_bytes(m_stmt, col));
        QDateTime dt = QDateTime::fromString(s.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!dt.isValid())
            dt = QDateTime(QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
        if (dt.isValid())
            return OraValue(dt);
        break;
    }
    case OraType::Clob:
    case OraType::Blob: {
        const void* p = code == OraType::Clob ? static_cast<const void*>(sqlite3_column_text(m_stmt, col))
                                              : sqlite3_column_blob(m_stmt, col);
        QByteArray data(static_cast<const char*>(p), sqlite3_column_bytes(m_stmt, col));
        return OraValue::FromLob(std::make_shared<OraLob>(code, std::make_shared<OraFetchedLob>(data, code == OraType::Clob)));
    }
    case OraType::Raw:
    case OraType::LongRaw:
        if (t == SQLITE_BLOB)
            return OraValue::FromRaw(QByteArray(static_cast<const char*>(sqlite3_column_blob(m_stmt, col)),
                                                sqlite3_column_bytes(m_stmt, col)));
        break;
    default:
        break;
    }
    switch (t) {
    case SQLITE_INTEGER:
        return OraValue(qint64(sqlite3_column_int64(m_stmt, col)));
    case SQLITE_FLOAT:
        return OraValue(sqlite3_column_double(m_stmt, col));
    case SQLITE_BLOB:
        return OraValue::FromRaw(QByteArray(static_cast<const char*>(sqlite3_column_blob(m_stmt, col)),
                                            sqlite3_column_bytes(m_stmt, col)));
    default: {
        const int len = sqlite3_column_bytes(m_stmt, col);
        if (len == 0)
            return OraValue(); // Oracle keeps '' as NULL
        return OraValue(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col)), len));
    }
    }
}

bool EmbeddedCursor::Fetch(int max, QVector<QVector<OraValue>>& rows)
{
    const int n = m_columns.size();
    for (int k = 0; k < max && m_hasRow; ++k) {
        QVector<OraValue> row;
        row.reserve(n);
        for (int c = 0; c < n; ++c)
            row.push_back(Read(c));
        rows.push_back(std::move(row));
        Step();
    }
    return m_hasRow;
}
