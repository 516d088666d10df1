#include "import/OdbcSource.h"

#include "ora/core/OraError.h"

#include <QDateTime>
#include <QVector>

#include <sql.h>
#include <sqlext.h>

namespace {

// SQLWCHAR is UTF-16 under unixODBC.
QString FromW(const SQLWCHAR* s, qsizetype n = -1) { return QString::fromUtf16(reinterpret_cast<const char16_t*>(s), n); }
std::u16string ToW(const QString& s) { return s.toStdU16String(); }
SQLWCHAR* W(std::u16string& s) { return reinterpret_cast<SQLWCHAR*>(s.data()); }

[[noreturn]] void Fail(short type, void* handle, const QString& fallback)
{
    const QString text = OdbcSource::Diagnostics(type, handle);
    throw OraError::Program(text.isEmpty() ? fallback : text);
}

struct Column {
    QString name;
    SQLSMALLINT type = 0;
};

class OdbcRecordset : public ImportRecordset {
public:
    OdbcRecordset(SQLHDBC dbc, const QString& query) : m_query(query)
    {
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &m_stmt)))
            Fail(SQL_HANDLE_DBC, dbc, QStringLiteral("The query cannot be prepared."));
        try {
            Execute();
            SQLSMALLINT cols = 0;
            SQLNumResultCols(m_stmt, &cols);
            if (cols <= 0)
                throw OraError::Program(QStringLiteral("The statement returns no rows."));
            for (SQLSMALLINT i = 1; i <= cols; ++i) {
                SQLWCHAR name[512] = {0};
                SQLSMALLINT nameLen = 0, type = 0, digits = 0, nullable = 0;
                SQLULEN size = 0;
                SQLDescribeColW(m_stmt, SQLUSMALLINT(i), name, SQLSMALLINT(std::size(name)), &nameLen, &type, &size, &digits, &nullable);
                m_columns.push_back({FromW(name), type});
                m_names << m_columns.last().name;
            }
            Fetch();
        } catch (...) {
            SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
            throw;
        }
    }
    ~OdbcRecordset() override { SQLFreeHandle(SQL_HANDLE_STMT, m_stmt); }

    QStringList FieldNames() const override { return m_names; }
    // A forward cursor knows its rows only once it has read them.
    qint64 RecordCount() override { return -1; }
    void MoveFirst() override
    {
        SQLCloseCursor(m_stmt);
        Execute();
        Fetch();
    }
    void MoveNext() override
    {
        if (!m_eof)
            Fetch();
    }
    bool IsEOF() const override { return m_eof; }
    OraValue Value(int field) const override { return m_eof ? OraValue() : m_row.value(field); }

private:
    void Execute()
    {
        std::u16string q = ToW(m_query);
        const SQLRETURN rc = SQLExecDirectW(m_stmt, W(q), SQLINTEGER(q.size()));
        if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
            Fail(SQL_HANDLE_STMT, m_stmt, QStringLiteral("The query failed."));
    }

    void Fetch()
    {
        const SQLRETURN rc = SQLFetch(m_stmt);
        if (rc == SQL_NO_DATA) {
            m_eof = true;
            return;
        }
        if (!SQL_SUCCEEDED(rc))
            Fail(SQL_HANDLE_STMT, m_stmt, QStringLiteral("The next row cannot be read."));
        m_eof = false;
        m_row.resize(m_columns.size());
        for (int i = 0; i < m_columns.size(); ++i)
            m_row[i] = Read(i);
    }

    OraValue Read(int i)
    {
        const SQLUSMALLINT col = SQLUSMALLINT(i + 1);
        SQLLEN ind = 0;
        switch (m_columns[i].type) {
        case SQL_BIT:
        case SQL_TINYINT:
        case SQL_SMALLINT:
        case SQL_INTEGER:
        case SQL_BIGINT: {
            SQLBIGINT v = 0;
            if (!SQL_SUCCEEDED(SQLGetData(m_stmt, col, SQL_C_SBIGINT, &v, 0, &ind)))
                break;
            return ind == SQL_NULL_DATA ? OraValue() : OraValue(qint64(v));
        }
        case SQL_REAL:
        case SQL_FLOAT:
        case SQL_DOUBLE: {
            double v = 0;
            if (!SQL_SUCCEEDED(SQLGetData(m_stmt, col, SQL_C_DOUBLE, &v, 0, &ind)))
                break;
            return ind == SQL_NULL_DATA ? OraValue() : OraValue(v);
        }
        case SQL_TYPE_DATE:
        case SQL_TYPE_TIMESTAMP:
        case SQL_DATE:
        case SQL_TIMESTAMP: {
            SQL_TIMESTAMP_STRUCT t{};
            if (!SQL_SUCCEEDED(SQLGetData(m_stmt, col, SQL_C_TYPE_TIMESTAMP, &t, sizeof(t), &ind)))
                break;
            if (ind == SQL_NULL_DATA)
                return OraValue();
            return OraValue(QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second, int(t.fraction / 1000000))));
        }
        case SQL_BINARY:
        case SQL_VARBINARY:
        case SQL_LONGVARBINARY: {
            QByteArray bytes;
            char chunk[8192];
            for (;;) {
                const SQLRETURN rc = SQLGetData(m_stmt, col, SQL_C_BINARY, chunk, sizeof(chunk), &ind);
                if (rc == SQL_NO_DATA || ind == SQL_NULL_DATA)
                    break;
                if (!SQL_SUCCEEDED(rc))
                    Fail(SQL_HANDLE_STMT, m_stmt, QStringLiteral("A value cannot be read."));
                const qsizetype n = (ind == SQL_NO_TOTAL || ind > SQLLEN(sizeof(chunk))) ? qsizetype(sizeof(chunk)) : qsizetype(ind);
                bytes.append(chunk, n);
                if (rc == SQL_SUCCESS)
                    break;
            }
            return ind == SQL_NULL_DATA && bytes.isEmpty() ? OraValue() : OraValue::FromRaw(bytes);
        }
        default:
            break;
        }
        // Everything else as text; exact numbers keep their digits.
        QString text;
        bool null = false;
        SQLWCHAR chunk[4096];
        for (;;) {
            const SQLRETURN rc = SQLGetData(m_stmt, col, SQL_C_WCHAR, chunk, sizeof(chunk), &ind);
            if (rc == SQL_NO_DATA)
                break;
            if (!SQL_SUCCEEDED(rc))
                Fail(SQL_HANDLE_STMT, m_stmt, QStringLiteral("A value cannot be read."));
            if (ind == SQL_NULL_DATA) {
                null = true;
                break;
            }
            const qsizetype room = qsizetype(std::size(chunk)) - 1;
            const qsizetype n = (ind == SQL_NO_TOTAL || ind / qsizetype(sizeof(SQLWCHAR)) > room) ? room : qsizetype(ind / sizeof(SQLWCHAR));
            text += FromW(chunk, n);
            if (rc == SQL_SUCCESS)
                break;
        }
        if (null)
            return OraValue();
        if (m_columns[i].type == SQL_NUMERIC || m_columns[i].type == SQL_DECIMAL)
            return text.isEmpty() ? OraValue() : OraValue::FromDecimal(text.trimmed());
        return OraValue(text);
    }

    SQLHSTMT m_stmt = nullptr;
    QString m_query;
    QVector<Column> m_columns;
    QStringList m_names;
    QVector<OraValue> m_row;
    bool m_eof = true;
};

SQLHENV NewEnvironment()
{
    SQLHENV env = nullptr;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        throw OraError::Program(QStringLiteral("The ODBC driver manager cannot be used."));
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    return env;
}

} // namespace

QString OdbcSource::Diagnostics(short type, void* handle)
{
    QStringList lines;
    for (SQLSMALLINT i = 1; i < 20; ++i) {
        SQLWCHAR state[8] = {0}, message[2048] = {0};
        SQLINTEGER native = 0;
        SQLSMALLINT len = 0;
        if (!SQL_SUCCEEDED(SQLGetDiagRecW(type, handle, i, state, &native, message, SQLSMALLINT(std::size(message)), &len)))
            break;
        lines << FromW(message).trimmed();
    }
    return lines.join(QLatin1Char('\n'));
}

OdbcSource::OdbcSource(const QString& connectionString)
{
    m_env = NewEnvironment();
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc))) {
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
        throw OraError::Program(QStringLiteral("The ODBC driver manager cannot be used."));
    }
    SQLSetConnectAttr(m_dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(30), 0);
    std::u16string in = ToW(connectionString);
    // No completed string is asked back: the driver manager misreads some ANSI drivers' one.
    const SQLRETURN rc = SQLDriverConnectW(m_dbc, nullptr, W(in), SQLSMALLINT(in.size()), nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) {
        const QString text = Diagnostics(SQL_HANDLE_DBC, m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
        throw OraError::Program(text.isEmpty() ? QStringLiteral("The connection failed.") : text);
    }
}

OdbcSource::~OdbcSource()
{
    SQLDisconnect(m_dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, m_env);
}

QStringList OdbcSource::Tables()
{
    SQLHSTMT st = nullptr;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &st)))
        Fail(SQL_HANDLE_DBC, m_dbc, QStringLiteral("The tables cannot be listed."));
    struct Free {
        SQLHSTMT st;
        ~Free() { SQLFreeHandle(SQL_HANDLE_STMT, st); }
    } free{st};
    std::u16string type = u"TABLE";
    if (!SQL_SUCCEEDED(SQLTablesW(st, nullptr, 0, nullptr, 0, nullptr, 0, W(type), SQLSMALLINT(type.size()))))
        Fail(SQL_HANDLE_STMT, st, QStringLiteral("The tables cannot be listed."));
    QStringList out;
    SQLWCHAR name[512];
    SQLLEN ind = 0;
    while (SQL_SUCCEEDED(SQLFetch(st))) {
        // Column 3 is the name, 4 the type; a driver that ignores the filter is checked here.
        SQLWCHAR kind[64] = {0};
        SQLLEN kindInd = 0;
        if (!SQL_SUCCEEDED(SQLGetData(st, 3, SQL_C_WCHAR, name, sizeof(name), &ind)) || ind == SQL_NULL_DATA)
            continue;
        SQLGetData(st, 4, SQL_C_WCHAR, kind, sizeof(kind), &kindInd);
        if (kindInd != SQL_NULL_DATA && FromW(kind).compare(QLatin1String("TABLE"), Qt::CaseInsensitive) != 0)
            continue;
        out << FromW(name);
    }
    return out;
}

std::unique_ptr<ImportRecordset> OdbcSource::Open(const QString& query) { return std::make_unique<OdbcRecordset>(m_dbc, query); }

QStringList OdbcSource::DataSources()
{
    QStringList out;
    SQLHENV env = NewEnvironment();
    SQLWCHAR name[SQL_MAX_DSN_LENGTH + 1], description[512];
    SQLSMALLINT nameLen = 0, descLen = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    while (SQL_SUCCEEDED(SQLDataSourcesW(env, direction, name, SQLSMALLINT(std::size(name)), &nameLen, description,
                                         SQLSMALLINT(std::size(description)), &descLen))) {
        out << FromW(name);
        direction = SQL_FETCH_NEXT;
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return out;
}

QStringList OdbcSource::Drivers()
{
    QStringList out;
    SQLHENV env = NewEnvironment();
    SQLWCHAR name[512], attributes[2048];
    SQLSMALLINT nameLen = 0, attrLen = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    while (SQL_SUCCEEDED(SQLDriversW(env, direction, name, SQLSMALLINT(std::size(name)), &nameLen, attributes,
                                     SQLSMALLINT(std::size(attributes)), &attrLen))) {
        out << FromW(name);
        direction = SQL_FETCH_NEXT;
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return out;
}
