#include "ora/odbc/OdbcLobLocator.h"

#include "ora/core/OraError.h"
#include "ora/odbc/OdbcConnection.h"

#include <sql.h>
#include <sqlext.h>

#include <vector>

namespace {
constexpr qint64 kPiece = 65536;

OraError Gone()
{
    return OraError::Server(22922, QStringLiteral("nonexistent LOB value"));
}
} // namespace

OdbcLobLocator::OdbcLobLocator(std::shared_ptr<const Source> source, OraValue rowId, qint64 size, bool clob)
    : m_source(std::move(source)), m_rowId(std::move(rowId)), m_size(size), m_clob(clob)
{
}

OdbcLobLocator::~OdbcLobLocator()
{
    OdbcHandle& h = *m_source->handle;
    std::lock_guard<std::mutex> lock(h.mutex);
    Close(h);
}

void OdbcLobLocator::Close(OdbcHandle& h)
{
    // Once the session has closed, the driver has freed the statement with it.
    if (m_stmt && h.dbc)
        SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
    m_stmt = nullptr;
    m_pos = 0;
    m_pairAhead = false;
}

void OdbcLobLocator::Open(OdbcHandle& h)
{
    Close(h);
    if (!h.dbc)
        throw OraError::Server(3114, QStringLiteral("not connected to ORACLE"));
    SQLHSTMT st = nullptr;
    SQLAllocHandle(SQL_HANDLE_STMT, h.dbc, &st);
    const QByteArray sql = QStringLiteral("SELECT \"%1\" FROM %2 WHERE %3 = ?")
                               .arg(QString(m_source->column).replace(QLatin1String("\""), QLatin1String("\"\"")),
                                    m_source->table, m_source->rowIdName)
                               .toUtf8();
    SQLBIGINT number = 0;
    QByteArray text;
    SQLLEN ind = 0;
    SQLRETURN rc;
    if (m_rowId.GetKind() == OraValue::Kind::Integer) {
        number = m_rowId.ToInt64();
        rc = SQLBindParameter(st, 1, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 19, 0, &number, 0, &ind);
    } else {
        text = m_rowId.ToInvariantString().toUtf8();
        ind = SQL_NTS;
        rc = SQLBindParameter(st, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, SQLULEN(qMax(1, int(text.size()))), 0,
                              text.data(), text.size() + 1, &ind);
    }
    if (SQL_SUCCEEDED(rc))
        rc = SQLExecDirect(st, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.constData())), SQLINTEGER(sql.size()));
    if (!SQL_SUCCEEDED(rc)) {
        OraError e = OdbcConnection::Diagnostics(SQL_HANDLE_STMT, st, QStringLiteral("reading the LOB failed"));
        SQLFreeHandle(SQL_HANDLE_STMT, st);
        throw e;
    }
    if (!SQL_SUCCEEDED(SQLFetch(st))) {
        SQLFreeHandle(SQL_HANDLE_STMT, st);
        throw Gone(); // the row was deleted since it was fetched
    }
    m_stmt = st;
}

QByteArray OdbcLobLocator::Next(qint64 amount, qint64& got)
{
    got = 0;
    if (m_clob) {
        std::vector<SQLWCHAR> buf(size_t(amount) + 1);
        SQLLEN ind = 0;
        const SQLRETURN rc = SQLGetData(m_stmt, 1, SQL_C_WCHAR, buf.data(), SQLLEN(buf.size() * sizeof(SQLWCHAR)), &ind);
        if (rc == SQL_NO_DATA || ind == SQL_NULL_DATA)
            return QByteArray();
        if (!SQL_SUCCEEDED(rc))
            throw OdbcConnection::Diagnostics(SQL_HANDLE_STMT, m_stmt, QStringLiteral("reading the LOB failed"));
        got = rc == SQL_SUCCESS && ind != SQL_NO_TOTAL ? qint64(ind / SQLLEN(sizeof(SQLWCHAR))) : amount;
        QString s = QString::fromUtf16(reinterpret_cast<const char16_t*>(buf.data()), got);
        if (!s.isEmpty() && s.back().isHighSurrogate()) {
            // The pair's second half comes with this piece.
            SQLWCHAR low[2] = {0, 0};
            if (SQL_SUCCEEDED(SQLGetData(m_stmt, 1, SQL_C_WCHAR, low, sizeof low, &ind)) && ind != SQL_NULL_DATA) {
                s += QChar(char16_t(low[0]));
                ++got;
                m_pairAhead = true;
            }
        }
        return s.toUtf8();
    }
    QByteArray out(int(amount), Qt::Uninitialized);
    SQLLEN ind = 0;
    const SQLRETURN rc = SQLGetData(m_stmt, 1, SQL_C_BINARY, out.data(), SQLLEN(amount), &ind);
    if (rc == SQL_NO_DATA || ind == SQL_NULL_DATA)
        return QByteArray();
    if (!SQL_SUCCEEDED(rc))
        throw OdbcConnection::Diagnostics(SQL_HANDLE_STMT, m_stmt, QStringLiteral("reading the LOB failed"));
    got = rc == SQL_SUCCESS && ind != SQL_NO_TOTAL ? qint64(ind) : amount;
    out.truncate(int(got));
    return out;
}

qint64 OdbcLobLocator::Size()
{
    if (m_size >= 0)
        return m_size;
    // The driver did not tell it: count through the value once.
    OdbcHandle& h = *m_source->handle;
    std::lock_guard<std::mutex> lock(h.mutex);
    Open(h);
    qint64 total = 0, got = 0;
    do {
        Next(kPiece, got);
        total += got;
    } while (got > 0);
    Close(h);
    m_size = total;
    return m_size;
}

QByteArray OdbcLobLocator::Read(qint64 offset, qint64 amount)
{
    const qint64 size = Size();
    OdbcHandle& h = *m_source->handle;
    std::lock_guard<std::mutex> lock(h.mutex);
    if (offset >= size)
        return QByteArray();
    // Going on from the last piece, which may have taken a pair beyond its end.
    if (!(m_stmt && (offset == m_pos || (m_pairAhead && offset + 1 == m_pos))))
        Open(h);
    qint64 got = 0;
    while (m_pos < offset) {
        m_pairAhead = false;
        Next(qMin(kPiece, offset - m_pos), got);
        if (got == 0)
            break;
        m_pos += got;
    }
    if (m_pairAhead && m_pos == offset + 1) {
        // That pair went with the piece before.
        offset = m_pos;
        --amount;
    }
    m_pairAhead = false;
    QByteArray out;
    if (amount > 0 && m_pos == offset) {
        out = Next(amount, got);
        m_pos += got;
    }
    if (m_pos >= size)
        Close(h); // read through: the statement holds nothing more
    return out;
}
