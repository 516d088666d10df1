#include "ora/embedded/EmbeddedCursor.h"

#include "ora/embedded/EmbeddedStatistics.h"

#include "ora/core/OraLob.h"
#include "ora/core/OraTypes.h"
#include "ora/core/OraFetchedLob.h"
#include "ora/embedded/EmbeddedCursorExpression.h"
#include "ora/embedded/EmbeddedDateTime.h"
#include "ora/embedded/EmbeddedTimeZone.h"
#include "ora/embedded/EmbeddedNames.h"
#include "ora/embedded/EmbeddedNumber.h"
#include "ora/embedded/EmbeddedMethodError.h"
#include "ora/embedded/EmbeddedObjectCodec.h"
#include "ora/embedded/EmbeddedOracleOps.h"

#include <QDateTime>
#include <QRegularExpression>

#include <sqlite3.h>

EmbeddedCursor::EmbeddedCursor(sqlite3_stmt* stmt, std::function<void(int)> onError, int rowIdColumn,
                               QString baseTable, const QVector<Lob>& lobs, int lobRowIdColumn)
    : m_stmt(stmt), m_onError(std::move(onError)), m_rowIdColumn(rowIdColumn), m_baseTable(std::move(baseTable))
{
    try {
        Step();
    } catch (...) {
        sqlite3_finalize(m_stmt);
        throw;
    }
    const int n = sqlite3_column_count(m_stmt);
    const QString sql = QString::fromUtf8(sqlite3_sql(m_stmt));
    for (int i = 0; i < n; ++i) {
        const char* decl = sqlite3_column_decltype(m_stmt, i);
        const QString name = Heading(QString::fromUtf8(sqlite3_column_name(m_stmt, i)), sql);
        sqlite3_value* first = m_hasRow ? sqlite3_column_value(m_stmt, i) : nullptr;
        // A long NUMBER that came through a sub-query has lost its subtype but not its form.
        const unsigned subtype = decl || !first                        ? 0
                                 : sqlite3_value_type(first) == SQLITE_BLOB
                                         && EmbeddedOracleOps::StoredNumber(sqlite3_value_blob(first), sqlite3_value_bytes(first))
                                     ? kNumberSubtype
                                     : sqlite3_value_subtype(first);
        m_columns.push_back(Describe(name,
                                     decl                      ? QString::fromUtf8(decl)
                                     : subtype == kClobSubtype ? QStringLiteral("CLOB")
                                     : subtype == kDateSubtype ? QStringLiteral("DATE")
                                     : subtype == kNumberSubtype ? QStringLiteral("NUMBER")
                                     : subtype == kTimestampSubtype || subtype == kTimestamp6Subtype
                                         ? EmbeddedDateTime::TypeNameOf(first, subtype == kTimestamp6Subtype ? 6 : 9)
                                                               : QString(),
                                     m_hasRow ? sqlite3_column_type(m_stmt, i) : SQLITE_TEXT));
    }
    if (m_rowIdColumn >= 0) {
        m_columns[m_rowIdColumn].name = QStringLiteral("ROWID");
        m_columns[m_rowIdColumn].typeCode = OraType::RowId;
    }
    if (!lobs.isEmpty()) {
        m_lobs.resize(n);
        m_lobRowIds.resize(n);
        for (const Lob& l : lobs) {
            m_columns[l.column] = l.info;
            m_lobs[l.column] = l.source;
            m_lobRowIds[l.column] = l.rowIdColumn >= 0 ? l.rowIdColumn : lobRowIdColumn;
        }
        if (lobRowIdColumn >= 0 && lobRowIdColumn != m_rowIdColumn)
            m_columns.resize(lobRowIdColumn); // the LOBs' own: not columns of the result
    }
}

QString EmbeddedCursor::Heading(const QString& name, const QString& sql)
{
    // The name or expression in capitals unless it was written as a quoted alias; a quoted
    // name's lower-case letters as written.
    return EmbeddedNames::Decoded(sql.contains(u'"' + name + u'"') ? name : name.toUpper());
}

void EmbeddedCursor::SetStructured(int column, OraTypeDescPtr type)
{
    if (m_types.isEmpty())
        m_types.resize(m_columns.size());
    m_columns[column].typeCode = type->kind;
    m_columns[column].maxSize = 0;
    m_columns[column].precision = 0;
    m_columns[column].scale = 0;
    m_types[column] = std::move(type);
}

EmbeddedCursor::~EmbeddedCursor()
{
    EmbeddedStatistics::Get().CursorEnded(m_stmt, m_rows);
    sqlite3_finalize(m_stmt);
    if (m_open)
        --*m_open;
}

void EmbeddedCursor::Declare(const QStringList& types)
{
    for (int i = 0; i < types.size() && i < m_columns.size(); ++i) {
        if (types[i].isEmpty() || i == m_rowIdColumn)
            continue;
        const QString name = m_columns[i].name;
        m_columns[i] = Describe(name, types[i], SQLITE_TEXT);
    }
}

OraColumnInfo EmbeddedCursor::Describe(const QString& name, const QString& declType, int storageClass)
{
    OraColumnInfo c;
    c.name = name;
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
    } else if (const auto dt = EmbeddedDateTime::TypeOf(decl)) {
        c.typeCode = dt->code;
        c.maxSize = dt->Length();
        c.precision = dt->code == OraType::IntervalYM || dt->code == OraType::IntervalDS ? dt->leading : 0;
        c.scale = dt->fraction;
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
    } else if (decl == EmbeddedCursorExpression::Declared()) {
        c.typeCode = OraType::Cursor;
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
    // A type's MAP or ORDER method that failed while SQLite compared fails the fetch.
    if (rc == SQLITE_ROW && !EmbeddedMethodError::Pending()) {
        m_hasRow = true;
        ++m_rows;
        return;
    }
    m_hasRow = false;
    if (rc != SQLITE_DONE || EmbeddedMethodError::Pending())
        m_onError(rc);
}

OraValue EmbeddedCursor::Read(int col) const
{
    // One locked call for the value; reading a value in the form it is stored needs no lock
    // (the statement is this thread's while it fetches). Conversions go through the locked
    // column calls.
    sqlite3_value* value = sqlite3_column_value(m_stmt, col);
    const int t = sqlite3_value_type(value);
    // A Null object or collection keeps its type.
    if (!m_types.isEmpty() && m_types[col]) {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col));
        return EmbeddedObjectCodec::Decode(QByteArray(p, p ? sqlite3_column_bytes(m_stmt, col) : 0), t == SQLITE_NULL, m_types[col],
                                           sqlite3_db_handle(m_stmt));
    }
    if (t == SQLITE_NULL)
        return OraValue();
    const auto text = [&] {
        return t == SQLITE_TEXT ? reinterpret_cast<const char*>(sqlite3_value_text(value))
                                : reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col));
    };
    const auto blob = [&] {
        return static_cast<const char*>(t == SQLITE_BLOB ? sqlite3_value_blob(value) : sqlite3_column_blob(m_stmt, col));
    };
    // After text() or blob(), as the library asks.
    const auto bytes = [&] {
        return t == SQLITE_TEXT || t == SQLITE_BLOB ? sqlite3_value_bytes(value) : sqlite3_column_bytes(m_stmt, col);
    };
    const int code = m_columns[col].typeCode;
    if (!m_lobs.isEmpty() && m_lobs[col]) {
        // The statement selected the value's size; its content stays where it is stored.
        auto locator = std::make_shared<EmbeddedLobLocator>(m_lobs[col], sqlite3_column_int64(m_stmt, m_lobRowIds[col]),
                                                            sqlite3_value_int64(value), code == OraType::Clob);
        return OraValue::FromLob(std::make_shared<OraLob>(code, std::move(locator)));
    }
    switch (code) {
    case OraType::Cursor:
        // CURSOR(query): the client sees its rows.
        if (EmbeddedCursorExpression::Holds(value))
            return OraValue(EmbeddedCursorExpression::RowsText(sqlite3_db_handle(m_stmt), value));
        break;
    case OraType::Number:
        if (t == SQLITE_INTEGER)
            return OraValue(qint64(sqlite3_value_int64(value)));
        if (t == SQLITE_FLOAT)
            return OraValue(sqlite3_value_double(value));
        // Past what a double holds the value is kept as its digits.
        if (t == SQLITE_BLOB) {
            const char* p = blob();
            if (const auto n = EmbeddedOracleOps::StoredNumber(p, bytes()))
                return OraValue::FromDecimal(n->ToString());
        }
        if (t == SQLITE_TEXT) {
            if (const auto n = EmbeddedNumber::Parse(QString::fromUtf8(text(), bytes())))
                return OraValue::FromDecimal(n->ToString());
        }
        break;
    case OraType::Date: {
        const char* p = text();
        if (const auto ms = EmbeddedDateTime::ReadDateMs(p, bytes()))
            return OraValue::FromWallClockMs(*ms);
        break;
    }
    case OraType::TimeStamp:
    case OraType::TimeStampTZ:
    case OraType::TimeStampLTZ:
    case OraType::IntervalYM:
    case OraType::IntervalDS: {
        // Held as text; read as the column's precision has it.
        const char* p = text();
        const OraColumnInfo& info = m_columns[col];
        const QString kept = QString::fromUtf8(p, bytes());
        if (const auto v = code == OraType::TimeStampLTZ ? EmbeddedTimeZone::ReadLocal(kept, sqlite3_db_handle(m_stmt))
                                                         : EmbeddedDateTime::Read(code, kept))
            return OraValue::FromDateTime(std::make_shared<OraDateTimeValue>(
                v->WithPrecision(info.precision > 0 ? info.precision : 2, info.scale)));
        break;
    }
    case OraType::Clob:
    case OraType::Blob: {
        const char* p = code == OraType::Clob ? text() : blob();
        QByteArray data(p, bytes());
        return OraValue::FromLob(std::make_shared<OraLob>(code, std::make_shared<OraFetchedLob>(data, code == OraType::Clob)));
    }
    case OraType::Raw:
    case OraType::LongRaw:
        if (t == SQLITE_BLOB) {
            const char* p = blob();
            return OraValue::FromRaw(QByteArray(p, bytes()));
        }
        break;
    default:
        break;
    }
    switch (t) {
    case SQLITE_INTEGER:
        return OraValue(qint64(sqlite3_value_int64(value)));
    case SQLITE_FLOAT:
        return OraValue(sqlite3_value_double(value));
    case SQLITE_BLOB: {
        const char* p = blob();
        const int size = bytes();
        if (const auto n = EmbeddedOracleOps::StoredNumber(p, size))
            return OraValue::FromDecimal(n->ToString());
        return OraValue::FromRaw(QByteArray(p, size));
    }
    default: {
        const char* p = text();
        const int len = bytes();
        if (len == 0)
            return OraValue(); // Oracle keeps '' as NULL
        return OraValue(QString::fromUtf8(p, len));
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

bool EmbeddedCursor::FetchInto(int max, OraRowCache& cache)
{
    const int n = m_columns.size();
    m_cells.resize(size_t(n));
    // How each column's values are taken, worked out once for the batch: numbers and texts
    // as they are stored, DATEs by hand, the rest as Read makes them.
    enum Plan : quint8 {
        Plain,  // NULL, integer, real and text as stored
        Number, // as Plain, but a NUMBER held as text is read as its digits
        Date,   // a stored date text read into milliseconds
        Other,  // NULL as stored, everything else through Read
        Always, // everything through Read (objects and collections keep their type when NULL)
    };
    std::vector<Plan> plans(static_cast<size_t>(n));
    for (int c = 0; c < n; ++c) {
        const int code = m_columns[c].typeCode;
        if (!m_types.isEmpty() && m_types[c])
            plans[size_t(c)] = Always;
        else if (code == OraType::Date)
            plans[size_t(c)] = Date;
        else if ((!m_lobs.isEmpty() && m_lobs[c]) || code == OraType::Clob || code == OraType::Blob || code == OraType::Cursor
                 || OraType::IsDateTime(code))
            plans[size_t(c)] = Other;
        else
            plans[size_t(c)] = code == OraType::Number ? Number : Plain;
    }
    for (int k = 0; k < max && m_hasRow; ++k) {
        for (int c = 0; c < n; ++c) {
            OraRowCache::Cell& cell = m_cells[size_t(c)];
            const Plan plan = plans[size_t(c)];
            if (plan == Always) {
                cell.kind = OraRowCache::Cell::Value;
                cell.value = Read(c);
                continue;
            }
            sqlite3_value* value = sqlite3_column_value(m_stmt, c);
            const int t = sqlite3_value_type(value);
            std::optional<qint64> date;
            if (t == SQLITE_NULL) {
                cell.kind = OraRowCache::Cell::Null;
            } else if (plan == Date) {
                if (t == SQLITE_TEXT
                    && (date = EmbeddedDateTime::ReadDateMs(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                                                            sqlite3_value_bytes(value)))) {
                    cell.kind = OraRowCache::Cell::Date;
                    cell.integer = *date;
                } else {
                    cell.kind = OraRowCache::Cell::Value;
                    cell.value = Read(c);
                }
            } else if (plan != Other && t == SQLITE_INTEGER) {
                cell.kind = OraRowCache::Cell::Integer;
                cell.integer = sqlite3_value_int64(value);
            } else if (plan != Other && t == SQLITE_FLOAT) {
                cell.kind = OraRowCache::Cell::Double;
                cell.real = sqlite3_value_double(value);
            } else if (plan == Plain && t == SQLITE_TEXT) {
                cell.text = reinterpret_cast<const char*>(sqlite3_value_text(value));
                cell.bytes = sqlite3_value_bytes(value);
                cell.kind = cell.bytes == 0 ? OraRowCache::Cell::Null : OraRowCache::Cell::Utf8; // '' is NULL
            } else {
                cell.kind = OraRowCache::Cell::Value;
                cell.value = Read(c);
            }
        }
        cache.AppendCells(m_cells);
        for (OraRowCache::Cell& cell : m_cells)
            if (cell.kind == OraRowCache::Cell::Value)
                cell.value = OraValue();
        Step();
    }
    return m_hasRow;
}
