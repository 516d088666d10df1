#include "ora/odbc/OdbcConnection.h"
#include "ora/core/SqlQuote.h"

#include "ora/core/OraBindScanner.h"
#include "ora/core/OraError.h"
#include "ora/core/OraNoRowsCursor.h"
#include "ora/core/OraJoinQuery.h"
#include "ora/core/OraSingleTableQuery.h"
#include "ora/core/OraTypes.h"
#include "ora/odbc/OdbcCursor.h"
#include "ora/odbc/OdbcParams.h"
#include "ora/odbc/OdbcStatementText.h"

#include <QRegularExpression>

#include <sql.h>
#include <sqlext.h>

#include <vector>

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
    SQLCHAR name[256] = {0};
    SQLSMALLINT len = 0;
    SQLGetInfo(m_dbc, SQL_DBMS_NAME, name, sizeof(name), &len);
    m_oracle = QString::fromUtf8(reinterpret_cast<const char*>(name)).contains(QLatin1String("Oracle"), Qt::CaseInsensitive);
    m_handle = std::make_shared<OdbcHandle>();
    m_handle->dbc = m_dbc;
    // Read while the connection is still the opener's alone: a version asked later never
    // waits for a statement another window runs on the session.
    m_banner = ReadBanner();
}

OdbcConnection::~OdbcConnection()
{
    if (m_dbc) {
        if (m_inTrans)
            SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_ROLLBACK);
        std::lock_guard<std::mutex> lock(m_handle->mutex);
        m_handle->dbc = nullptr; // LOB values still held can no longer read through it
        SQLDisconnect(m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
    }
    if (m_env)
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
}

namespace {
bool IsBlock(const QString& sql)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(BEGIN|DECLARE)\\b"), QRegularExpression::CaseInsensitiveOption);
    return re.match(sql).hasMatch();
}

bool IsDml(const QString& sql)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(INSERT|UPDATE|DELETE|MERGE)\\b"), QRegularExpression::CaseInsensitiveOption);
    return re.match(sql).hasMatch();
}

bool IsQuery(const QString& sql)
{
    static const QRegularExpression re(QStringLiteral("^\\s*SELECT\\b"), QRegularExpression::CaseInsensitiveOption);
    return re.match(sql).hasMatch();
}

struct Statement {
    SQLHSTMT h = nullptr;
    ~Statement()
    {
        if (h)
            SQLFreeHandle(SQL_HANDLE_STMT, h);
    }
    SQLHSTMT Release()
    {
        SQLHSTMT t = h;
        h = nullptr;
        return t;
    }
};

// The rows of a result set that the call handed over before the last one: read at once,
// as the driver moves on to the next result set.
class ReadCursor : public OraCursor {
public:
    explicit ReadCursor(OraCursor& from) : m_columns(from.Columns())
    {
        while (from.Fetch(4096, m_rows)) {
        }
    }
    const QVector<OraColumnInfo>& Columns() const override { return m_columns; }
    bool Fetch(int max, QVector<QVector<OraValue>>& rows) override
    {
        for (; max > 0 && m_next < m_rows.size(); --max)
            rows.push_back(m_rows[m_next++]);
        return m_next < m_rows.size();
    }
    qint64 RowsAffected() const override { return 0; }

private:
    QVector<OraColumnInfo> m_columns;
    QVector<QVector<OraValue>> m_rows;
    int m_next = 0;
};
} // namespace

bool OdbcConnection::Prepare(void* stmt, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return SQL_SUCCEEDED(SQLPrepare(stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(utf8.constData())), SQLINTEGER(utf8.size())));
}

QString OdbcConnection::BestRowId(const QString& owner, const QString& table)
{
    const QByteArray o = owner.toUtf8(), t = table.toUtf8();
    {
        // A view's rows have no row id of their own, whatever a driver names for it (SQLite's
        // names its rowid, which a view answers with NULL): they stay read-only.
        Statement views;
        SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &views.h);
        static const char kView[] = "VIEW";
        if (SQL_SUCCEEDED(SQLTables(views.h, nullptr, 0,
                                    owner.isEmpty() ? nullptr : reinterpret_cast<SQLCHAR*>(const_cast<char*>(o.constData())),
                                    owner.isEmpty() ? 0 : SQLSMALLINT(o.size()),
                                    reinterpret_cast<SQLCHAR*>(const_cast<char*>(t.constData())), SQLSMALLINT(t.size()),
                                    reinterpret_cast<SQLCHAR*>(const_cast<char*>(kView)), SQL_NTS))) {
            while (SQL_SUCCEEDED(SQLFetch(views.h))) {
                SQLCHAR name[256] = {0};
                SQLLEN ind = 0;
                SQLGetData(views.h, 3, SQL_C_CHAR, name, sizeof(name), &ind);
                // The name is a pattern to the driver: only the view of that very name counts.
                if (QString::fromUtf8(reinterpret_cast<const char*>(name)).compare(table, Qt::CaseInsensitive) == 0)
                    return QString();
            }
        }
    }
    Statement st;
    SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &st.h);
    if (!SQL_SUCCEEDED(SQLSpecialColumns(st.h, SQL_BEST_ROWID, nullptr, 0,
                                         owner.isEmpty() ? nullptr : reinterpret_cast<SQLCHAR*>(const_cast<char*>(o.constData())),
                                         owner.isEmpty() ? 0 : SQLSMALLINT(o.size()),
                                         reinterpret_cast<SQLCHAR*>(const_cast<char*>(t.constData())), SQLSMALLINT(t.size()),
                                         SQL_SCOPE_CURROW, SQL_NULLABLE)))
        return QString();
    QStringList names;
    while (SQL_SUCCEEDED(SQLFetch(st.h))) {
        SQLCHAR name[256] = {0};
        SQLLEN ind = 0;
        SQLGetData(st.h, 2, SQL_C_CHAR, name, sizeof(name), &ind);
        names << QString::fromUtf8(reinterpret_cast<const char*>(name));
    }
    // One column finds one row; a key of several columns is not a row id.
    return names.size() == 1 ? names[0] : QString();
}

QStringList OdbcConnection::SourceColumns(const OraSingleTableQuery& query, int columns)
{
    Statement st;
    SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &st.h);
    const QByteArray o = query.OwnerName().toUtf8(), t = query.TableName().toUtf8();
    QStringList catalogue;
    // Names as the catalogue holds them; an unquoted name of the query matches one in any case.
    if (SQL_SUCCEEDED(SQLColumns(st.h, nullptr, 0,
                                 o.isEmpty() ? nullptr : reinterpret_cast<SQLCHAR*>(const_cast<char*>(o.constData())),
                                 o.isEmpty() ? 0 : SQLSMALLINT(o.size()),
                                 reinterpret_cast<SQLCHAR*>(const_cast<char*>(t.constData())), SQLSMALLINT(t.size()), nullptr, 0))) {
        while (SQL_SUCCEEDED(SQLFetch(st.h))) {
            SQLCHAR name[256] = {0};
            SQLLEN ind = 0;
            SQLGetData(st.h, 4, SQL_C_CHAR, name, sizeof(name), &ind);
            catalogue << QString::fromUtf8(reinterpret_cast<const char*>(name));
        }
    }
    const auto find = [&](const QString& column) {
        for (const QString& c : catalogue)
            if (c.compare(column, Qt::CaseInsensitive) == 0)
                return c;
        return QString();
    };
    QStringList out;
    if (query.SelectsAll()) {
        // Every column of the table, in its order: each is one as it stands.
        for (int i = 0; i < columns; ++i)
            out << catalogue.value(i);
        return catalogue.size() == columns ? out : QStringList();
    }
    const QStringList items = query.Items();
    const QString written = query.Alias();
    const QString alias = OraSingleTableQuery::Unquoted(written.mid(written.lastIndexOf(QLatin1Char('.')) + 1));
    if (items.size() != columns)
        return {}; // a star among other items: which column is which cannot be told
    for (const QString& item : items) {
        QString qualifier, column;
        const bool plain = OraJoinQuery::PlainColumn(item, qualifier, column) && !column.isEmpty()
                           && !column.front().isDigit()
                           && (qualifier.isEmpty() || qualifier.compare(alias, Qt::CaseInsensitive) == 0);
        out << (plain ? find(column) : QString());
    }
    return out;
}

QVector<QStringList> OdbcConnection::Query(const QString& sql, const QStringList& params)
{
    QVector<OraBind> binds;
    QString text = sql;
    for (int i = 0; i < params.size(); ++i) {
        OraBind b;
        b.name = QStringLiteral("P%1").arg(i + 1);
        b.value = params[i];
        binds.push_back(b);
    }
    QVector<QStringList> out;
    auto cursor = Execute(text, binds);
    QVector<QVector<OraValue>> rows;
    while (cursor->Fetch(4096, rows)) {
    }
    for (const auto& r : rows) {
        QStringList l;
        for (const OraValue& v : r)
            l << v.ToInvariantString();
        out << l;
    }
    return out;
}

OdbcConnection::TableType OdbcConnection::TableTypeOf(const OdbcArrayBlock::CallSite& site)
{
    const QString key = site.name.toUpper() + QLatin1Char('/') + QString::number(site.position) + QLatin1Char('/') + site.argument;
    if (auto it = m_tableTypes.find(key); it != m_tableTypes.end())
        return *it;
    QStringList parts;
    for (const QString& p : site.name.split(QLatin1Char('.')))
        parts << OraSingleTableQuery::Unquoted(p);
    QString where;
    QStringList params;
    if (parts.size() == 1) {
        where = QStringLiteral("PACKAGE_NAME IS NULL AND OBJECT_NAME = :P1");
        params << parts[0];
    } else if (parts.size() == 2) {
        where = QStringLiteral("((PACKAGE_NAME = :P1 AND OBJECT_NAME = :P2) OR (OWNER = :P1 AND PACKAGE_NAME IS NULL AND OBJECT_NAME = :P2))");
        params << parts[0] << parts[1];
    } else {
        where = QStringLiteral("OWNER = :P1 AND PACKAGE_NAME = :P2 AND OBJECT_NAME = :P3");
        params << parts[0] << parts[1] << parts[2];
    }
    params << (site.argument.isEmpty() ? QString::number(site.position) : site.argument);
    const QString which = site.argument.isEmpty() ? QStringLiteral("POSITION = TO_NUMBER(:P%1)") : QStringLiteral("ARGUMENT_NAME = :P%1");
    const auto rows = Query(QStringLiteral("SELECT TYPE_OWNER, TYPE_NAME, TYPE_SUBNAME, DATA_TYPE FROM ALL_ARGUMENTS WHERE DATA_LEVEL = 0"
                                           " AND %1 AND %2 AND TYPE_NAME IS NOT NULL ORDER BY DECODE(OWNER, USER, 0, 1), OVERLOAD")
                                .arg(where, which.arg(params.size())),
                            params);
    if (rows.isEmpty())
        throw OraError::Program(QStringLiteral("The array :%1 cannot be bound: no argument %2 of %3 has a table type the server describes")
                                    .arg(site.argument.isEmpty() ? QString::number(site.position) : site.argument, site.name, site.name));
    const QStringList& r = rows[0];
    TableType t;
    t.type = SqlQuote::Name(r[0]) + QLatin1Char('.') + SqlQuote::Name(r[1]) + (r[2].isEmpty() ? QString() : QLatin1Char('.') + SqlQuote::Name(r[2]));
    t.indexed = r[3].startsWith(QLatin1String("PL/SQL"));
    m_tableTypes.insert(key, t);
    return t;
}

QString OdbcConnection::WithTables(const QString& sql, QVector<OraBind>& all, QVector<ArrayCopy>& copies)
{
    QVector<OdbcArrayBlock::Table> tables;
    const int given = all.size();
    const auto places = OraBindScanner::Scan(sql);
    for (int i = 0; i < given; ++i) {
        if (!all[i].isArray)
            continue;
        int at = -1;
        for (const auto& p : places)
            if (at < 0 && p.name.compare(all[i].name, Qt::CaseInsensitive) == 0)
                at = p.position;
        if (at < 0)
            continue;
        const auto site = OdbcArrayBlock::Locate(sql, at);
        if (!site)
            throw OraError::Program(QStringLiteral("The array :%1 cannot be bound: it is not an argument of a call").arg(all[i].name));
        const TableType type = TableTypeOf(*site);
        OdbcArrayBlock::Table t;
        t.bind = all[i].name;
        t.type = type.type;
        t.indexed = type.indexed;
        const int size = all[i].arraySize > 0 ? all[i].arraySize : int(all[i].elements.size());
        t.inputs = all[i].direction == OraParamDir::Output ? 0 : int(qMin<qsizetype>(all[i].elements.size(), size));
        t.outputs = all[i].direction == OraParamDir::Input ? 0 : size;
        const int k = tables.size();
        ArrayCopy copy{i, int(all.size()), t.outputs};
        for (int e = 0; e < qMax(t.inputs, t.outputs); ++e) {
            OraBind b;
            b.name = OdbcArrayBlock::ScalarName(k, e);
            b.direction = e < t.inputs ? (e < t.outputs ? OraParamDir::InputOutput : OraParamDir::Input) : OraParamDir::Output;
            b.serverType = all[i].serverType;
            b.elementSize = all[i].elementSize;
            b.value = e < t.inputs ? all[i].elements[e] : OraValue();
            all.push_back(b);
        }
        copies << copy;
        tables << t;
    }
    return tables.isEmpty() ? sql : OdbcArrayBlock::Compose(sql, tables);
}

std::unique_ptr<OraCursor> OdbcConnection::Execute(const QString& sql, QVector<OraBind>& binds, bool forUpdate)
{
    m_warning.reset();
    const bool ddl = OraBindScanner::IsDdl(sql);
    QVector<OraBind> all = binds;
    QVector<ArrayCopy> copies;
    QString source = sql;
    // PL/SQL tables go in and out through scalar binds of a block that holds the table.
    if (!ddl && IsBlock(sql))
        source = WithTables(sql, all, copies);

    // DML returning values into binds: Oracle returns them to a block; other servers as a row.
    QStringList returning;
    if (!ddl && IsDml(source))
        source = OdbcStatementText::Returning(source, m_oracle, returning);

    const OdbcStatementText::Result composed = OdbcStatementText::Compose(source, all);
    int rows = 1;
    bool arrays = false;
    for (int i : composed.order) {
        if (all[i].isArray) {
            arrays = true;
            rows = qMax(rows, int(all[i].elements.size()));
        }
    }
    if (arrays && !IsDml(source))
        throw OraError::Server(1484, QStringLiteral("arrays can only be bound to PL/SQL statements"));

    Statement st;
    SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &st.h);
    QString text = composed.text;
    OdbcCursor::RowId rowId;
    bool prepared = false;
    const bool plain = !arrays && composed.cursors.isEmpty();
    const auto single = plain ? OraSingleTableQuery::Parse(text) : std::nullopt;
    // The result's CLOB and BLOB columns, from 0.
    const auto lobColumns = [](void* h, SQLSMALLINT cols) {
        QVector<int> out;
        for (SQLSMALLINT i = 1; i <= cols; ++i) {
            SQLCHAR typeName[128] = {0};
            SQLSMALLINT len = 0;
            SQLLEN type = 0;
            SQLColAttribute(h, SQLUSMALLINT(i), SQL_DESC_TYPE_NAME, typeName, sizeof(typeName), &len, nullptr);
            SQLColAttribute(h, SQLUSMALLINT(i), SQL_DESC_CONCISE_TYPE, nullptr, 0, nullptr, &type);
            const int code = OdbcCursor::TypeCode(int(type), QString::fromUtf8(reinterpret_cast<const char*>(typeName)));
            if (code == OraType::Clob || code == OraType::Blob)
                out << i - 1;
        }
        return out;
    };
    if (single) {
        // Rows that can be changed, or that hold LOBs, carry their row id: the driver's own column.
        if (!Prepare(st.h, text))
            throw Diagnostics(SQL_HANDLE_STMT, st.h, QStringLiteral("The statement failed"));
        prepared = true;
        SQLSMALLINT cols = 0;
        SQLNumResultCols(st.h, &cols);
        const bool lobs = !lobColumns(st.h, cols).isEmpty();
        const QString name = forUpdate || lobs ? BestRowId(single->OwnerName(), single->TableName()) : QString();
        if (!name.isEmpty()) {
            const QString candidate = single->WithExtra(single->Alias() + QLatin1Char('.') + name);
            Statement probe;
            SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &probe.h);
            SQLSMALLINT n = 0;
            // Describing makes the server parse it: a view has no row id to give.
            if (Prepare(probe.h, candidate) && SQL_SUCCEEDED(SQLNumResultCols(probe.h, &n)) && n == cols + 1) {
                SQLFreeHandle(SQL_HANDLE_STMT, st.Release());
                st.h = probe.Release();
                text = candidate;
                rowId.column = cols;
                rowId.hidden = !forUpdate;
                rowId.name = name;
                rowId.table = single->Table();
                if (forUpdate)
                    rowId.sources = SourceColumns(*single, cols);
            }
        }
    } else if (plain && IsQuery(text)) {
        // A join's LOBs are read by the row ids of their own tables, when each LOB item names
        // a column of one table the FROM clause lists.
        if (!Prepare(st.h, text))
            throw Diagnostics(SQL_HANDLE_STMT, st.h, QStringLiteral("The statement failed"));
        prepared = true;
        SQLSMALLINT cols = 0;
        SQLNumResultCols(st.h, &cols);
        const QVector<int> lobs = lobColumns(st.h, cols);
        const std::optional<OraJoinQuery> join = lobs.isEmpty() ? std::nullopt : OraJoinQuery::Parse(text);
        if (join && join->Items().size() == cols) {
            QStringList items = join->Items(), rowIds;
            QVector<OdbcRowId::JoinLob> joinLobs;
            QString rowIdName;
            for (int c : lobs) {
                QString qualifier, column;
                const int k = OraJoinQuery::PlainColumn(items[c], qualifier, column) ? join->TableOf(qualifier) : -1;
                if (k < 0) {
                    joinLobs.clear();
                    break;
                }
                const OraJoinQuery::Table& t = join->Tables()[k];
                const QString name = BestRowId(t.owner, t.name);
                if (name.isEmpty() || (!rowIdName.isEmpty() && name != rowIdName)) {
                    joinLobs.clear();
                    break;
                }
                rowIdName = name;
                const QString ref = OraJoinQuery::Quoted(t.alias) + QLatin1Char('.') + name;
                if (!rowIds.contains(ref))
                    rowIds << ref;
                const QString table = t.owner.isEmpty() ? OraJoinQuery::Quoted(t.name)
                                                        : OraJoinQuery::Quoted(t.owner) + QLatin1Char('.') + OraJoinQuery::Quoted(t.name);
                joinLobs.push_back({c, int(cols) + int(rowIds.indexOf(ref)), table, column});
            }
            if (!joinLobs.isEmpty()) {
                const QString candidate = join->WithList(items + rowIds);
                Statement probe;
                SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &probe.h);
                SQLSMALLINT n = 0;
                if (Prepare(probe.h, candidate) && SQL_SUCCEEDED(SQLNumResultCols(probe.h, &n)) && n == cols + rowIds.size()) {
                    SQLFreeHandle(SQL_HANDLE_STMT, st.Release());
                    st.h = probe.Release();
                    text = candidate;
                    rowId.column = cols;
                    rowId.hidden = true;
                    rowId.name = rowIdName;
                    rowId.joinLobs = joinLobs;
                }
            }
        }
    }
    if (!prepared && !Prepare(st.h, text))
        throw Diagnostics(SQL_HANDLE_STMT, st.h, QStringLiteral("The statement failed"));
    if (arrays) {
        if (rows == 0)
            return std::make_unique<OraNoRowsCursor>(0);
        SQLSetStmtAttr(st.h, SQL_ATTR_PARAM_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_PARAM_BIND_BY_COLUMN), 0);
        if (!SQL_SUCCEEDED(SQLSetStmtAttr(st.h, SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN(rows)), 0)))
            throw Diagnostics(SQL_HANDLE_STMT, st.h, QStringLiteral("arrays of parameters cannot be bound"));
    }
    OdbcParams params(all, composed.order, rows);
    params.Bind(st.h);

    m_running = st.h;
    const SQLRETURN rc = SQLExecute(st.h);
    m_running = nullptr;
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
        throw Diagnostics(SQL_HANDLE_STMT, st.h, QStringLiteral("The statement failed"));
    // Oracle commits around DDL; other servers behind the driver need not
    if (ddl && m_oracle && m_inTrans)
        ++m_transactionEnds;
    // The server's warning (code created with compilation errors ...) comes as success with
    // information; read it now, before the next call on the handle clears it.
    if (rc == SQL_SUCCESS_WITH_INFO) {
        OraError w = Diagnostics(SQL_HANDLE_STMT, st.h, QString());
        if (w.Description().contains(QLatin1String("ORA-")))
            m_warning = w;
    }
    params.ReadBack();
    for (const ArrayCopy& c : copies) {
        QVector<OraValue> elements;
        for (int e = 0; e < c.outputs; ++e)
            elements << all[c.first + e].value;
        if (c.outputs > 0)
            all[c.bind].elements = elements;
    }

    SQLLEN affected = 0;
    SQLRowCount(st.h, &affected);
    SQLSMALLINT cols = 0;
    SQLNumResultCols(st.h, &cols);
    if (!returning.isEmpty() && cols > 0) {
        // The row the DML returned fills the INTO binds.
        OdbcCursor rowsBack(st.Release());
        QVector<QVector<OraValue>> back;
        rowsBack.Fetch(1, back);
        for (int i = 0; i < returning.size(); ++i)
            for (OraBind& b : all)
                if (b.name.compare(returning[i], Qt::CaseInsensitive) == 0)
                    b.value = back.isEmpty() ? OraValue() : back[0].value(i);
        cols = 0;
    }
    for (int i = 0; i < binds.size(); ++i)
        binds[i] = all[i];
    if (!composed.cursors.isEmpty()) {
        // Each REF CURSOR output takes the next result set of the call.
        for (int k = 0; k < composed.cursors.size(); ++k) {
            OraBind& b = binds[composed.cursors[k]];
            // Without a result set for it the cursor's value is the driver's message.
            const auto noRows = [&](SQLRETURN rc) {
                for (int rest = k; rest < composed.cursors.size(); ++rest)
                    binds[composed.cursors[rest]].value = OraValue(
                        rc == SQL_ERROR ? Diagnostics(SQL_HANDLE_STMT, st.h, QStringLiteral("no result set")).Description()
                                        : QStringLiteral("The driver returned no result set for the cursor"));
            };
            if (k > 0) {
                const SQLRETURN more = SQLMoreResults(st.h);
                if (!SQL_SUCCEEDED(more)) {
                    noRows(more);
                    break;
                }
            }
            SQLNumResultCols(st.h, &cols);
            if (cols == 0) {
                b.value = OraValue(QStringLiteral("The driver returned no result set for the cursor"));
                continue;
            }
            if (k + 1 < composed.cursors.size()) {
                // The driver moves on to the next one: these rows are read now.
                OdbcCursor live(st.h, {}, nullptr, false); // the statement stays for the next
                b.cursor = std::make_shared<ReadCursor>(live);
            } else {
                b.cursor = std::make_shared<OdbcCursor>(st.Release());
            }
        }
        cols = 0;
    }
    if (cols == 0) {
        if (!m_inTrans)
            SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_COMMIT);
        return std::make_unique<OraNoRowsCursor>(affected < 0 ? 0 : affected);
    }
    return std::make_unique<OdbcCursor>(st.Release(), rowId, rowId.column >= 0 ? m_handle : nullptr);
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
    ++m_transactionEnds;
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

std::optional<QString> OdbcConnection::KnownBanner()
{
    return m_banner;
}

QString OdbcConnection::ServerBanner()
{
    return m_banner;
}

QString OdbcConnection::ReadBanner()
{
    QString banner;
    // The server's own banner when it answers V$VERSION.
    SQLHSTMT st = nullptr;
    if (SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &st))) {
        static const char query[] = "SELECT BANNER FROM V$VERSION";
        if (SQL_SUCCEEDED(SQLExecDirect(st, reinterpret_cast<SQLCHAR*>(const_cast<char*>(query)), SQL_NTS))
            && SQL_SUCCEEDED(SQLFetch(st))) {
            SQLCHAR text[512] = {0};
            SQLLEN ind = 0;
            if (SQL_SUCCEEDED(SQLGetData(st, 1, SQL_C_CHAR, text, sizeof(text), &ind)) && ind > 0)
                banner = QString::fromUtf8(reinterpret_cast<char*>(text)).trimmed();
        }
        SQLFreeHandle(SQL_HANDLE_STMT, st);
    }
    if (banner.isEmpty()) {
        // In the banner's form, so that the release number reads as from the server's.
        SQLCHAR name[256] = {0};
        SQLSMALLINT len = 0;
        SQLGetInfo(m_dbc, SQL_DBMS_NAME, name, sizeof(name), &len);
        banner = QStringLiteral("%1 Release %2 - Production").arg(QString::fromUtf8(reinterpret_cast<char*>(name)), ServerVersion());
    }
    return banner;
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
