#include "ora/odbc/OdbcConnection.h"

#include "ora/core/OraBindScanner.h"
#include "ora/core/OraError.h"
#include "ora/core/OraNoRowsCursor.h"
#include "ora/core/OraTypes.h"
#include "ora/odbc/OdbcCursor.h"

#include <QRegularExpression>

#include <sql.h>
#include <sqlext.h>

#include <vector>

namespace {

struct Param {
    std::vector<char> buffer;
    SQLLEN ind = 0;
    int bindIndex = 0;
};
} // namespace

OraError OdbcConnection::Diagnostics(short handleType, void* handle, const QString& fallback)
{
    QStringList texts;
    int native0 = 0;
    for (SQLSMALLINT i = 1; i < 10; ++i) {
        SQLCHAR state[8] = {0};
        SQLCHAR msg[2048] = {0};
        SQLINTEGER native = 0;
        SQLSMALLINT len = 0;
        if (!SQL_SUCCEEDED(SQLGetDiagRec(handleType, handle, i, state, &native, msg, sizeof(msg), &len)))
            break;
        if (i == 1)
            native0 = native;
        texts << QString::fromUtf8(reinterpret_cast<const char*>(msg));
    }
    QString text = texts.isEmpty() ? fallback : texts.join(QLatin1Char('\n'));
    // Oracle's driver puts the server's text after its own prefixes: keep it from "ORA-".
    const int ora = text.indexOf(QLatin1String("ORA-"));
    if (ora > 0)
        text = text.mid(ora);
    static const QRegularExpression code(QStringLiteral("^ORA-(\\d{5})"));
    const auto m = code.match(text);
    return OraError(m.hasMatch() ? m.captured(1).toInt() : native0, text);
}

OdbcConnection::OdbcConnection(const QString& connectionString, const QString& user) : m_user(user.toUpper())
{
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env);
    SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc);
    const QByteArray cs = connectionString.toUtf8();
    SQLCHAR out[1024];
    SQLSMALLINT outLen = 0;
    const SQLRETURN rc = SQLDriverConnect(m_dbc, nullptr, reinterpret_cast<SQLCHAR*>(const_cast<char*>(cs.constData())),
                                          SQLSMALLINT(cs.size()), out, sizeof(out), &outLen, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) {
        OraError e = Diagnostics(SQL_HANDLE_DBC, m_dbc, QStringLiteral("The ODBC connection failed"));
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
        m_dbc = m_env = nullptr;
        throw e;
    }
}

OdbcConnection::~OdbcConnection()
{
    if (m_dbc) {
        if (m_inTrans)
            SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_ROLLBACK);
        SQLDisconnect(m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
    }
    if (m_env)
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
}

std::unique_ptr<OraCursor> OdbcConnection::Execute(const QString& sql, QVector<OraBind>& binds, bool)
{
    m_warning.reset();
    // ":name" -> "?", in order of appearance; DDL goes as it stands.
    const auto places = OraBindScanner::IsDdl(sql) ? QVector<OraBindScanner::Placeholder>() : OraBindScanner::Scan(sql);
    QString text;
    int last = 0;
    QVector<int> order;
    for (const auto& p : places) {
        int found = -1;
        for (int i = 0; i < binds.size(); ++i)
            if (binds[i].name.compare(p.name, Qt::CaseInsensitive) == 0)
                found = i;
        if (found < 0)
            throw OraError::Server(1008, QStringLiteral("not all variables bound"));
        text += sql.mid(last, p.position - last) + QLatin1Char('?');
        last = p.position + p.length;
        order.push_back(found);
    }
    text += sql.mid(last);

    SQLHSTMT st = nullptr;
    SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &st);
    std::vector<Param> params(size_t(order.size()));
    for (int k = 0; k < order.size(); ++k) {
        const OraBind& b = binds[order[k]];
        Param& p = params[size_t(k)];
        p.bindIndex = order[k];
        SQLRETURN rc = SQL_SUCCESS;
        const OraValue::Kind kind = b.value.GetKind();
        const bool input = b.direction == 1;
        // Inputs go with their own types: numbers as numbers, date-times as timestamps.
        if (input && kind == OraValue::Kind::Integer) {
            const SQLBIGINT v = b.value.ToInt64();
            p.buffer.resize(sizeof v);
            memcpy(p.buffer.data(), &v, sizeof v);
            p.ind = 0;
            rc = SQLBindParameter(st, SQLUSMALLINT(k + 1), SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_NUMERIC, 19, 0, p.buffer.data(), 0, &p.ind);
        } else if (input && kind == OraValue::Kind::Double) {
            const double v = b.value.ToDouble();
            p.buffer.resize(sizeof v);
            memcpy(p.buffer.data(), &v, sizeof v);
            p.ind = 0;
            rc = SQLBindParameter(st, SQLUSMALLINT(k + 1), SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 15, 0, p.buffer.data(), 0, &p.ind);
        } else if (input && (kind == OraValue::Kind::Date || kind == OraValue::Kind::DateTime) && b.value.ToDateTime().isValid()) {
            const QDateTime dt = b.value.ToDateTime();
            SQL_TIMESTAMP_STRUCT ts{};
            ts.year = SQLSMALLINT(dt.date().year());
            ts.month = SQLUSMALLINT(dt.date().month());
            ts.day = SQLUSMALLINT(dt.date().day());
            ts.hour = SQLUSMALLINT(dt.time().hour());
            ts.minute = SQLUSMALLINT(dt.time().minute());
            ts.second = SQLUSMALLINT(dt.time().second());
            // A DATE holds no fraction of a second.
            const bool date = b.serverType == OraType::Date;
            ts.fraction = date ? 0 : SQLUINTEGER(dt.time().msec()) * 1000000u;
            p.buffer.resize(sizeof ts);
            memcpy(p.buffer.data(), &ts, sizeof ts);
            p.ind = 0;
            rc = SQLBindParameter(st, SQLUSMALLINT(k + 1), SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP,
                                  date ? 19 : 23, date ? 0 : 3, p.buffer.data(), 0, &p.ind);
        } else {
            const QByteArray v = b.value.ToInvariantString().toUtf8();
            const SQLLEN cap = qMax<SQLLEN>(v.size() + 1, input ? 1 : 32768);
            p.buffer.assign(size_t(cap), 0);
            memcpy(p.buffer.data(), v.constData(), size_t(v.size()));
            p.ind = b.value.IsNull() || v.isEmpty() ? SQL_NULL_DATA : SQL_NTS;
            const SQLSMALLINT io = b.direction == 2 ? SQL_PARAM_OUTPUT : b.direction == 3 ? SQL_PARAM_INPUT_OUTPUT : SQL_PARAM_INPUT;
            rc = SQLBindParameter(st, SQLUSMALLINT(k + 1), io, SQL_C_CHAR, SQL_VARCHAR, SQLULEN(cap - 1), 0,
                                  p.buffer.data(), cap, &p.ind);
        }
        if (!SQL_SUCCEEDED(rc)) {
            OraError e = Diagnostics(SQL_HANDLE_STMT, st, QStringLiteral("binding failed"));
            SQLFreeHandle(SQL_HANDLE_STMT, st);
            throw e;
        }
    }
    const QByteArray utf8 = text.toUtf8();
    m_running = st;
    const SQLRETURN rc = SQLExecDirect(st, reinterpret_cast<SQLCHAR*>(const_cast<char*>(utf8.constData())), SQLINTEGER(utf8.size()));
    m_running = nullptr;
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
        OraError e = Diagnostics(SQL_HANDLE_STMT, st, QStringLiteral("The statement failed"));
        SQLFreeHandle(SQL_HANDLE_STMT, st);
        throw e;
    }
    // The server's warning (code created with compilation errors ...) comes as success with
    // information; read it now, before the next call on the handle clears it.
    if (rc == SQL_SUCCESS_WITH_INFO) {
        OraError w = Diagnostics(SQL_HANDLE_STMT, st, QString());
        if (w.Description().contains(QLatin1String("ORA-")))
            m_warning = w;
    }
    for (const Param& p : params) {
        OraBind& b = binds[p.bindIndex];
        if (b.direction == 1)
            continue;
        b.value = p.ind == SQL_NULL_DATA ? OraValue() : OraValue(QString::fromUtf8(p.buffer.data()));
    }
    SQLSMALLINT cols = 0;
    SQLNumResultCols(st, &cols);
    if (cols == 0) {
        SQLLEN n = 0;
        SQLRowCount(st, &n);
        SQLFreeHandle(SQL_HANDLE_STMT, st);
        if (!m_inTrans)
            SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_COMMIT);
        return std::make_unique<OraNoRowsCursor>(n < 0 ? 0 : n);
    }
    return std::make_unique<OdbcCursor>(st);
}

std::optional<OraError> OdbcConnection::TakeWarning()
{
    std::optional<OraError> w;
    w.swap(m_warning);
    return w;
}

void OdbcConnection::Begin()
{
    if (m_inTrans)
        return;
    if (!SQL_SUCCEEDED(SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0)))
        throw Diagnostics(SQL_HANDLE_DBC, m_dbc, QStringLiteral("cannot start a transaction"));
    m_inTrans = true;
}

void OdbcConnection::EndTransaction(bool commit)
{
    if (!m_inTrans)
        return;
    // Until the server has ended it, the transaction stays open (and autocommit off), so a
    // failed commit can be tried again.
    if (!SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, m_dbc, commit ? SQL_COMMIT : SQL_ROLLBACK)))
        throw Diagnostics(SQL_HANDLE_DBC, m_dbc, QStringLiteral("the transaction could not end"));
    m_inTrans = false;
    SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
}

void OdbcConnection::Commit()
{
    EndTransaction(true);
}

void OdbcConnection::Rollback()
{
    EndTransaction(false);
}

void OdbcConnection::Cancel()
{
    if (void* st = m_running.load())
        SQLCancel(st);
}

QString OdbcConnection::ServerBanner()
{
    if (!m_banner.isEmpty())
        return m_banner;
    // The server's own banner when it answers V$VERSION.
    SQLHSTMT st = nullptr;
    if (SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &st))) {
        static const char query[] = "SELECT BANNER FROM V$VERSION";
        if (SQL_SUCCEEDED(SQLExecDirect(st, reinterpret_cast<SQLCHAR*>(const_cast<char*>(query)), SQL_NTS))
            && SQL_SUCCEEDED(SQLFetch(st))) {
            SQLCHAR text[512] = {0};
            SQLLEN ind = 0;
            if (SQL_SUCCEEDED(SQLGetData(st, 1, SQL_C_CHAR, text, sizeof(text), &ind)) && ind > 0)
                m_banner = QString::fromUtf8(reinterpret_cast<char*>(text)).trimmed();
        }
        SQLFreeHandle(SQL_HANDLE_STMT, st);
    }
    if (m_banner.isEmpty()) {
        // In the banner's form, so that the release number reads as from the server's.
        SQLCHAR name[256] = {0};
        SQLSMALLINT len = 0;
        SQLGetInfo(m_dbc, SQL_DBMS_NAME, name, sizeof(name), &len);
        m_banner = QStringLiteral("%1 Release %2 - Production").arg(QString::fromUtf8(reinterpret_cast<char*>(name)), ServerVersion());
    }
    return m_banner;
}

QString OdbcConnection::ServerVersion()
{
    SQLCHAR ver[256] = {0};
    SQLSMALLINT len = 0;
    SQLGetInfo(m_dbc, SQL_DBMS_VER, ver, sizeof(ver), &len);
    // "19.00.0000" -> "19.0.0.0.0"
    QStringList parts;
    for (const QString& p : QString::fromUtf8(reinterpret_cast<char*>(ver)).split(QLatin1Char('.')))
        parts << QString::number(p.toInt());
    while (parts.size() < 5)
        parts << QStringLiteral("0");
    return parts.mid(0, 5).join(QLatin1Char('.'));
}
