#include "ora/embedded/EmbeddedConnection.h"

#include "ora/core/OraError.h"
#include "ora/core/OraNoRowsCursor.h"
#include "ora/embedded/EmbeddedCatalogViews.h"
#include "ora/embedded/EmbeddedCursor.h"
#include "ora/embedded/EmbeddedDialect.h"
#include "ora/embedded/EmbeddedExplain.h"
#include "ora/embedded/EmbeddedFunctions.h"
#include "ora/embedded/EmbeddedInstance.h"
#include "ora/embedded/EmbeddedPlsql.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <sqlite3.h>

namespace {

QString Quote(const QString& s)
{
    return QLatin1Char('\'') + QString(s).replace(QLatin1String("'"), QLatin1String("''")) + QLatin1Char('\'');
}

// Patterns are literals: each is compiled once per thread, not once per statement.
const QRegularExpression& Re(const char* pattern)
{
    thread_local QHash<const char*, QRegularExpression> compiled;
    auto it = compiled.find(pattern);
    if (it == compiled.end())
        it = compiled.insert(pattern, QRegularExpression(QString::fromLatin1(pattern),
                                                         QRegularExpression::CaseInsensitiveOption
                                                             | QRegularExpression::DotMatchesEverythingOption));
    return *it;
}

OraError Unsupported(const QString& what)
{
    return OraError::Server(3001, QStringLiteral("unimplemented feature (%1 in the demo instance)").arg(what));
}

bool IsDdlWord(const QString& w)
{
    return w == QLatin1String("CREATE") || w == QLatin1String("ALTER") || w == QLatin1String("DROP")
           || w == QLatin1String("TRUNCATE") || w == QLatin1String("COMMENT") || w == QLatin1String("RENAME");
}
} // namespace

EmbeddedConnection::EmbeddedConnection(const QString& user, const QString& password, bool trusted)
    : m_user(user.trimmed().toUpper())
{
    EmbeddedInstance& inst = EmbeddedInstance::Get();
    if (!trusted) {
        inst.EnsureCreated();
        inst.CheckLogon(m_user, password);
    }
    const QString file = inst.SchemaFile(m_user);
    if (!QFile::exists(file))
        throw OraError::Server(1017, QStringLiteral("invalid username/password; logon denied"));
    if (sqlite3_open_v2(file.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr)
        != SQLITE_OK) {
        sqlite3_close(m_db);
        m_db = nullptr;
        throw OraError::Server(1034, QStringLiteral("ORACLE not available"));
    }
    sqlite3_busy_timeout(m_db, 10000);
    sqlite3_extended_result_codes(m_db, 0);
    Exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    Exec(QStringLiteral("PRAGMA case_sensitive_like = ON"));
    EmbeddedFunctions::Register(m_db, m_user);
    // Cancel sets a flag that the running statement sees here.
    sqlite3_progress_handler(m_db, 1000, [](void* self) -> int {
        return static_cast<EmbeddedConnection*>(self)->m_cancel.load() ? 1 : 0;
    }, this);
    Attach();
    CreateViews();
    m_sid = inst.OpenSession(m_user, m_db);
}

EmbeddedConnection::~EmbeddedConnection()
{
    if (m_db) {
        // Nothing uncommitted survives the session.
        if (m_inTrans)
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        EmbeddedInstance::Get().CloseSession(m_sid);
        sqlite3_close_v2(m_db);
    }
}

void EmbeddedConnection::Exec(const QString& sql)
{
    char* err = nullptr;
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const QString msg = QString::fromUtf8(err ? err : "");
        sqlite3_free(err);
        throw OraError::Server(600, QStringLiteral("internal error code, arguments: [%1], [%2]").arg(msg, sql.left(200)));
    }
}

void EmbeddedConnection::Attach()
{
    EmbeddedInstance& inst = EmbeddedInstance::Get();
    Exec(QStringLiteral("ATTACH DATABASE %1 AS tvkcat").arg(Quote(inst.CatalogFile())));
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(m_db, "SELECT name, dba FROM tvkcat.users ORDER BY user_id", -1, &st, nullptr);
    QStringList users;
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        users << name;
        if (name == m_user)
            m_dba = sqlite3_column_int(st, 1) != 0;
    }
    sqlite3_finalize(st);
    m_schemas << m_user;
    for (const QString& u : users) {
        if (u == m_user || !QFile::exists(inst.SchemaFile(u)))
            continue;
        Exec(QStringLiteral("ATTACH DATABASE %1 AS \"%2\"").arg(Quote(inst.SchemaFile(u)), u));
        m_schemas << u;
    }
}

void EmbeddedConnection::CreateViews()
{
    QStringList dbs;
    for (int i = 0; i < m_schemas.size(); ++i)
        dbs << (i == 0 ? QStringLiteral("main") : m_schemas[i]);
    const EmbeddedInstance& inst = EmbeddedInstance::Get();
    const QStringList stmts = EmbeddedCatalogViews::Statements(m_schemas, dbs, m_user, m_dba, inst.Banner(), inst.Version());
    for (const QString& s : stmts)
        Exec(s);
    Exec(EmbeddedExplain::CreatePlanTableStatement());
}

void EmbeddedConnection::RefreshSessionTables()
{
    Exec(QStringLiteral("DELETE FROM temp.\"V$SESSION\"; DELETE FROM temp.\"V$MYSTAT\""));
    const auto sessions = EmbeddedInstance::Get().Sessions();
    for (const auto& s : sessions) {
        Exec(QStringLiteral("INSERT INTO temp.\"V$SESSION\" VALUES (%1, %2, %3, %2, %4, %5, %4, 'trelvic', 'localhost',"
                            " 'trelvic', 'USER', %6, %7, %8)")
                 .arg(Quote(QString::number(s.sid, 16))).arg(s.sid).arg(s.serial).arg(Quote(s.user))
                 .arg(Quote(s.killed ? QStringLiteral("KILLED") : s.sid == m_sid ? QStringLiteral("ACTIVE") : QStringLiteral("INACTIVE")))
                 .arg(s.module.isEmpty() ? QStringLiteral("NULL") : Quote(s.module))
                 .arg(s.action.isEmpty() ? QStringLiteral("NULL") : Quote(s.action))
                 .arg(Quote(s.logon.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))));
    }
    // The numbers are those of V$STATNAME.
    Exec(QStringLiteral("INSERT INTO temp.\"V$MYSTAT\" VALUES (%1, 0, 1), (%1, 1, %2), (%1, 2, %3), (%1, 3, %4)")
             .arg(m_sid)
             .arg(m_userCommits)
             .arg(m_userRollbacks)
             .arg(m_executeCount));
}

[[noreturn]] void EmbeddedConnection::Raise(int rc, const QString& sql, int)
{
    const QString msg = QString::fromUtf8(sqlite3_errmsg(m_db));
    const int offset = sqlite3_error_offset(m_db);
    int pos = -1;
    if (offset >= 0)
        pos = EmbeddedDialect::Rewrite(sql, m_user, m_schemas).OriginalPosition(offset);
    if (EmbeddedInstance::Get().IsKilled(m_sid))
        throw OraError::Server(28, QStringLiteral("your session has been killed"));
    if (rc == SQLITE_INTERRUPT)
        throw OraError::Server(1013, QStringLiteral("user requested cancel of current operation"));
    static const QRegularExpression oraInside(QStringLiteral("^ORA-(\\d{5}): (.*)$"), QRegularExpression::DotMatchesEverythingOption);
    const auto ora = oraInside.match(msg);
    if (ora.hasMatch())
        throw OraError::Server(ora.captured(1).toInt(), ora.captured(2), pos);
    QRegularExpressionMatch m;
    if ((m = Re("^no such (table|view): (?:[^.]+\\.)?(.*)$").match(msg)).hasMatch())
        throw OraError::Server(942, QStringLiteral("table or view does not exist"), pos);
    if ((m = Re("^no such column: (.*)$").match(msg)).hasMatch())
        throw OraError::Server(904, QStringLiteral("\"%1\": invalid identifier").arg(m.captured(1).toUpper()), pos);
    if ((m = Re("^no such function: (.*)$").match(msg)).hasMatch())
        throw OraError::Server(904, QStringLiteral("\"%1\": invalid identifier").arg(m.captured(1).toUpper()), pos);
    if ((m = Re("^wrong number of arguments to function (\\w+)").match(msg)).hasMatch())
        throw OraError::Server(909, QStringLiteral("invalid number of arguments"), pos);
    if ((m = Re("^UNIQUE constraint failed: ([\\w$#]+)\\.").match(msg)).hasMatch())
        throw OraError::Server(1, QStringLiteral("unique constraint (%1.%2_PK) violated").arg(m_user, m.captured(1).toUpper()), pos);
    if ((m = Re("^NOT NULL constraint failed: ([\\w$#]+)\\.([\\w$#]+)").match(msg)).hasMatch())
        throw OraError::Server(1400, QStringLiteral("cannot insert NULL into (\"%1\".\"%2\".\"%3\")")
                                         .arg(m_user, m.captured(1).toUpper(), m.captured(2).toUpper()), pos);
    if (msg.startsWith(QLatin1String("FOREIGN KEY constraint failed")))
        throw OraError::Server(2291, QStringLiteral("integrity constraint violated - parent key not found"), pos);
    if (msg.startsWith(QLatin1String("CHECK constraint failed")))
        throw OraError::Server(2290, QStringLiteral("check constraint violated"), pos);
    if (Re("already exists$").match(msg).hasMatch())
        throw OraError::Server(955, QStringLiteral("name is already used by an existing object"), pos);
    if (Re("syntax error|incomplete input|unrecognized token").match(msg).hasMatch())
        throw OraError::Server(933, QStringLiteral("SQL command not properly ended"), pos);
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
        throw OraError::Server(54, QStringLiteral("resource busy and acquire with NOWAIT specified or timeout expired"), pos);
    if (rc == SQLITE_READONLY)
        throw OraError::Server(16000, QStringLiteral("database or pluggable database open for read-only access"), pos);
    throw OraError::Server(3001, QStringLiteral("unimplemented feature (%1)").arg(msg), pos);
}

std::unique_ptr<OraCursor> EmbeddedConnection::RunSql(const QString& sql, QVector<OraBind>& binds, bool forUpdate)
{
    EmbeddedDialect::Result r = EmbeddedDialect::Rewrite(sql, m_user, m_schemas);
    if (r.unsupportedRownum)
        throw Unsupported(QStringLiteral("ROWNUM with GROUP BY, DISTINCT or an aggregate"));
    QString text = r.sql.trimmed();
    while (text.endsWith(QLatin1Char(';')))
        text.chop(1);
    const QString upper = text.toUpper();
    if (upper.contains(QLatin1String("V$SESSION")) || upper.contains(QLatin1String("V$MYSTAT")))
        RefreshSessionTables();

    // An updatable query of one table carries each row's ROWID after its own columns.
    int rowIdColumn = -1;
    QString baseTable;
    QString run = text;
    if (forUpdate) {
        static const QRegularExpression simple(
            QStringLiteral("^SELECT\\s+(?!DISTINCT\\b)(.+?)\\s+FROM\\s+((?:\"?[\\w$#]+\"?\\.)?\"?[\\w$#]+\"?)(\\s+(?!WHERE\\b|ORDER\\b)[A-Za-z_]\\w*)?"
                           "(\\s+(?:WHERE|ORDER)\\b.*)?$"),
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
        const auto m = simple.match(text);
        if (m.hasMatch() && !Re("\\b(UNION|EXCEPT|INTERSECT|GROUP\\s+BY|JOIN)\\b").match(text).hasMatch()
            && !m.captured(1).contains(QLatin1Char('(')) && !m.captured(2).toUpper().startsWith(QLatin1String("V$"))) {
            const QString alias = m.captured(3).trimmed().isEmpty() ? m.captured(2) : m.captured(3).trimmed();
            QString list = m.captured(1).trimmed();
            if (list == QLatin1String("*"))
                list = alias + QStringLiteral(".*");
            const QString candidate = QStringLiteral("SELECT %1, %2.rowid FROM %3%4%5")
                                          .arg(list, alias, m.captured(2), m.captured(3), m.captured(4));
            sqlite3_stmt* probe = nullptr;
            if (sqlite3_prepare_v2(m_db, candidate.toUtf8().constData(), -1, &probe, nullptr) == SQLITE_OK && probe) {
                rowIdColumn = sqlite3_column_count(probe) - 1;
                // The table's name as the statement spells it, for the UPDATE that writes back.
                QString t = m.captured(2);
                baseTable = t;
                run = candidate;
            }
            sqlite3_finalize(probe);
        }
    }

    const QByteArray utf8 = run.toUtf8();
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(m_db, utf8.constData(), utf8.size(), &st, &tail);
    if (rc != SQLITE_OK)
        Raise(rc, sql);
    if (!st)
        throw OraError::Server(900, QStringLiteral("invalid SQL statement"));
    if (tail && QByteArray(tail).trimmed().size() > 0) {
        sqlite3_finalize(st);
        throw OraError::Server(911, QStringLiteral("invalid character"), int(tail - utf8.constData()));
    }
    const int count = sqlite3_bind_parameter_count(st);
    for (int i = 1; i <= count; ++i) {
        const QString pname = QString::fromUtf8(sqlite3_bind_parameter_name(st, i)).mid(1);
        const OraBind* b = nullptr;
        for (const OraBind& x : binds)
            if (x.name.compare(pname, Qt::CaseInsensitive) == 0)
                b = &x;
        if (!b) {
            sqlite3_finalize(st);
            throw OraError::Server(1008, QStringLiteral("not all variables bound"));
        }
        const OraValue& v = b->value;
        switch (v.GetKind()) {
        case OraValue::Kind::Null:
            sqlite3_bind_null(st, i);
            break;
        case OraValue::Kind::Integer:
            sqlite3_bind_int64(st, i, v.ToInt64());
            break;
        case OraValue::Kind::Double:
            sqlite3_bind_double(st, i, v.ToDouble());
            break;
        case OraValue::Kind::Raw: {
            const QByteArray bytes = v.ToBytes();
            sqlite3_bind_blob(st, i, bytes.constData(), bytes.size(), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QString s = v.ToInvariantString();
            if (s.isEmpty()) {
                sqlite3_bind_null(st, i); // '' is NULL
            } else {
                const QByteArray t = s.toUtf8();
                sqlite3_bind_text(st, i, t.constData(), t.size(), SQLITE_TRANSIENT);
            }
        }
        }
    }
    if (sqlite3_column_count(st) == 0) {
        const int step = sqlite3_step(st);
        sqlite3_finalize(st);
        if (step != SQLITE_DONE && step != SQLITE_ROW)
            Raise(step, sql);
        return std::make_unique<OraNoRowsCursor>(sqlite3_changes64(m_db));
    }
    return std::make_unique<EmbeddedCursor>(st, [this, sql](int code) { Raise(code, sql); }, rowIdColumn, baseTable);
}

bool EmbeddedConnection::Special(const QString& sql, QVector<OraBind>& binds, std::unique_ptr<OraCursor>& out)
{
    const QString word = EmbeddedDialect::FirstWord(sql);
    QRegularExpressionMatch m;
    if (word == QLatin1String("BEGIN") || word == QLatin1String("DECLARE")) {
        if (word == QLatin1String("DECLARE"))
            throw OraError(6550, QStringLiteral("ORA-06550: line 1, column 1:\nPLS-00103: declarations are not run by the demo instance"));
        EmbeddedPlsql::Run(*this, sql, binds);
        out = std::make_unique<OraNoRowsCursor>(1);
        return true;
    }
    if (word == QLatin1String("SAVEPOINT")) {
        if (!(m = Re("^\\s*SAVEPOINT\\s+(\\w+)\\s*;?\\s*$").match(sql)).hasMatch())
            throw OraError::Server(900, QStringLiteral("invalid SQL statement"));
        // Outside a transaction every statement commits, so there is nothing to go back to.
        if (m_inTrans)
            Exec(QStringLiteral("SAVEPOINT ") + m.captured(1).toUpper());
        out = std::make_unique<OraNoRowsCursor>(0);
        return true;
    }
    if (word == QLatin1String("ROLLBACK")
        && (m = Re("^\\s*ROLLBACK(?:\\s+WORK)?\\s+TO\\s+(?:SAVEPOINT\\s+)?(\\w+)\\s*;?\\s*$").match(sql)).hasMatch()) {
        const QString name = m.captured(1).toUpper();
        const QByteArray stmt = "ROLLBACK TO SAVEPOINT " + name.toUtf8();
        if (!m_inTrans || sqlite3_exec(m_db, stmt.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            throw OraError::Server(1086, QStringLiteral("savepoint '%1' never established in this session or is invalid").arg(name));
        out = std::make_unique<OraNoRowsCursor>(0);
        return true;
    }
    if (word == QLatin1String("COMMIT") || word == QLatin1String("ROLLBACK")) {
        const bool wasIn = m_inTrans;
        word == QLatin1String("COMMIT") ? Commit() : Rollback();
        if (wasIn)
            Begin();
        out = std::make_unique<OraNoRowsCursor>(0);
        return true;
    }
    if ((m = Re("^\\s*ALTER\\s+SYSTEM\\s+KILL\\s+SESSION\\s+'\\s*(\\d+)\\s*,\\s*(\\d+)\\s*'\\s*(IMMEDIATE)?\\s*;?\\s*$").match(sql)).hasMatch()) {
        if (!m_dba)
            throw OraError::Server(1031, QStringLiteral("insufficient privileges"));
        EmbeddedInstance::Get().Kill(m.captured(1).toInt(), m.captured(2).toInt());
        out = std::make_unique<OraNoRowsCursor>(0);
        return true;
    }
    if ((m = Re("^\\s*CREATE\\s+USER\\s+(\\w+)\\s+IDENTIFIED\\s+BY\\s+\"?([^\"\\s;]+)\"?(\\s+PASSWORD\\s+EXPIRE)?\\s*;?\\s*$").match(sql)).hasMatch()) {
        if (!m_dba)
            throw OraError::Server(1031, QStringLiteral("insufficient privileges"));
        EmbeddedInstance::Get().CreateUser(m.captured(1), m.captured(2), !m.captured(3).isEmpty(), false);
        out = std::make_unique<OraNoRowsCursor>(0);
        return true;
    }
    if ((m = Re("^\\s*COMMENT\\s+ON\\s+(TABLE|COLUMN)\\s+([\\w$#.]+)\\s+IS\\s+'(.*)'\\s*;?\\s*$").match(sql)).hasMatch()) {
        QStringList parts = m.captured(2).toUpper().split(QLatin1Char('.'));
        QString owner = m_user, table, column;
        if (m.captured(1).toUpper() == QLatin1String("COLUMN")) {
            if (parts.size() == 3)
                owner = parts.takeFirst();
            if (parts.size() != 2)
                throw OraError::Server(904, QStringLiteral("invalid identifier"));
            table = parts[0];
            column = parts[1];
        } else {
            if (parts.size() == 2)
                owner = parts.takeFirst();
            table = parts.value(0);
        }
        QVector<OraBind> none;
        Exec(QStringLiteral("INSERT OR REPLACE INTO tvkcat.comments VALUES (%1, %2, %3, %4)")
                 .arg(Quote(owner), Quote(table), Quote(column), Quote(m.captured(3).replace(QLatin1String("''"), QLatin1String("'")))));
        out = std::make_unique<OraNoRowsCursor>(0);
        return true;
    }
    if ((m = Re("^\\s*CREATE\\s+SEQUENCE\\s+([\\w$#]+)((?:\\s+\\w+(?:\\s+BY|\\s+WITH)?(?:\\s+-?\\d+)?)*)\\s*;?\\s*$").match(sql)).hasMatch()) {
        const QString opts = m.captured(2).toUpper();
        const auto num = [&](const char* re, qint64 def) {
            const auto x = QRegularExpression(QString::fromLatin1(re)).match(opts);
            return x.hasMatch() ? x.captured(1).toLongLong() : def;
        };
        const qint64 inc = num("INCREMENT\\s+BY\\s+(-?\\d+)", 1);
        const qint64 start = num("START\\s+WITH\\s+(-?\\d+)", 1);
        try {
            Exec(QStringLiteral("INSERT INTO tvkcat.sequences VALUES (%1, %2, %3, %4, %5, 'N', %6);"
                                " INSERT INTO tvkcat.objects VALUES (%1, %2, 'SEQUENCE', 'VALID', datetime('now','localtime'))")
                     .arg(Quote(m_user), Quote(m.captured(1).toUpper())).arg(num("MINVALUE\\s+(-?\\d+)", 1))
                     .arg(num("MAXVALUE\\s+(-?\\d+)", 999999999999LL)).arg(inc).arg(start - inc));
        } catch (const OraError&) {
            throw OraError::Server(955, QStringLiteral("name is already used by an existing object"));
        }
        out = std::make_unique<OraNoRowsCursor>(0);
        return true;
    }
    if ((m = Re("^\\s*DROP\\s+SEQUENCE\\s+([\\w$#]+)\\s*;?\\s*$").match(sql)).hasMatch()) {
        const QString n = Quote(m.captured(1).toUpper());
        Exec(QStringLiteral("DELETE FROM tvkcat.sequences WHERE owner = %1 AND name = %2").arg(Quote(m_user), n));
        if (sqlite3_changes(m_db) == 0)
            throw OraError::Server(2289, QStringLiteral("sequence does not exist"));
        Exec(QStringLiteral("DELETE FROM tvkcat.objects WHERE owner = %1 AND name = %2 AND type = 'SEQUENCE'").arg(Quote(m_user), n));
        out = std::make_unique<OraNoRowsCursor>(0);
        return true;
    }
    if ((m = Re("^\\s*CREATE\\s+(?:OR\\s+REPLACE\\s+)?(?:EDITIONABLE\\s+|NONEDITIONABLE\\s+)?(PROCEDURE|FUNCTION|PACKAGE\\s+BODY|PACKAGE|TYPE\\s+BODY|TYPE)\\s+(?:\"?[\\w$#]+\"?\\.)?\"?([\\w$#]+)\"?(.*)$").match(sql)).hasMatch()) {
        const QString type = m.captured(1).toUpper().simplified();
        const QString name = m.captured(2).toUpper();
        QString body = sql.trimmed();
        body = body.mid(Re("\\b(PROCEDURE|FUNCTION|PACKAGE|TYPE)\\b").match(body).capturedStart());
        while (body.endsWith(QLatin1Char('/')))
            body.chop(1);
        const QStringList lines = body.trimmed().split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
        Exec(QStringLiteral("DELETE FROM tvkcat.source WHERE owner = %1 AND name = %2 AND type = %3;"
                            " INSERT OR REPLACE INTO tvkcat.objects VALUES (%1, %2, %3, 'VALID', datetime('now','localtime'))")
                 .arg(Quote(m_user), Quote(name), Quote(type)));
        for (int i = 0; i < lines.size(); ++i)
            Exec(QStringLiteral("INSERT INTO tvkcat.source VALUES (%1, %2, %3, %4, %5)")
                     .arg(Quote(m_user), Quote(name), Quote(type)).arg(i + 1).arg(Quote(lines[i] + QLatin1Char('\n'))));
        out = std::make_unique<OraNoRowsCursor>(0);
        return true;
    }
    if ((m = Re("^\\s*CREATE\\s+OR\\s+REPLACE\\s+(?:FORCE\\s+)?VIEW\\s+([\\w$#.\"]+)(.*)$").match(sql)).hasMatch()) {
        QVector<OraBind> none;
        RunSql(QStringLiteral("DROP VIEW IF EXISTS ") + m.captured(1), none, false);
        out = RunSql(QStringLiteral("CREATE VIEW ") + m.captured(1) + m.captured(2), none, false);
        return true;
    }
    if ((m = Re("^\\s*TRUNCATE\\s+TABLE\\s+([\\w$#.\"]+)\\s*;?\\s*$").match(sql)).hasMatch()) {
        QVector<OraBind> none;
        RunSql(QStringLiteral("DELETE FROM ") + m.captured(1), none, false);
        out = std::make_unique<OraNoRowsCursor>(0);
        return true;
    }
    if (word == QLatin1String("EXPLAIN")) {
        EmbeddedExplain::Run(*this, sql);
        out = std::make_unique<OraNoRowsCursor>(0);
        return true;
    }
    if (word == QLatin1String("GRANT") || word == QLatin1String("REVOKE") || word == QLatin1String("AUDIT")
        || word == QLatin1String("ANALYZE") || word == QLatin1String("EXPLAIN") || word == QLatin1String("LOCK")
        || word == QLatin1String("MERGE") || word == QLatin1String("CALL") || word == QLatin1String("SET")
        || (word == QLatin1String("ALTER") && !Re("^\\s*ALTER\\s+TABLE\\b").match(sql).hasMatch()))
        throw Unsupported(word + QLatin1Char(' ') + sql.simplified().section(QLatin1Char(' '), 1, 1).toUpper());
    return false;
}

std::unique_ptr<OraCursor> EmbeddedConnection::Execute(const QString& sql, QVector<OraBind>& binds, bool forUpdate)
{
    if (EmbeddedInstance::Get().IsKilled(m_sid))
        throw OraError::Server(28, QStringLiteral("your session has been killed"));
    std::unique_ptr<OraCursor> out;
    ++m_executeCount;
    m_running = true;
    struct Done {
        EmbeddedConnection* c;
        ~Done()
        {
            c->m_running = false;
            c->m_cancel = false;
        }
    } done{this};
    const QString word = EmbeddedDialect::FirstWord(sql);
    // The server commits around DDL, whatever the transaction.
    const bool ddl = IsDdlWord(word);
    if (ddl && m_inTrans)
        Exec(QStringLiteral("COMMIT"));
    try {
        if (!Special(sql, binds, out))
            out = RunSql(sql, binds, forUpdate);
    } catch (...) {
        if (ddl && m_inTrans)
            Exec(QStringLiteral("BEGIN"));
        throw;
    }
    if (ddl && m_inTrans)
        Exec(QStringLiteral("BEGIN"));
    return out;
}

void EmbeddedConnection::Begin()
{
    if (!m_inTrans) {
        Exec(QStringLiteral("BEGIN"));
        m_inTrans = true;
    }
}

void EmbeddedConnection::Commit()
{
    ++m_userCommits;
    if (m_inTrans) {
        m_inTrans = false;
        if (sqlite3_get_autocommit(m_db) == 0 && sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            Raise(sqlite3_errcode(m_db), QStringLiteral("COMMIT"));
    }
}

void EmbeddedConnection::Rollback()
{
    ++m_userRollbacks;
    if (m_inTrans) {
        m_inTrans = false;
        if (sqlite3_get_autocommit(m_db) == 0)
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

void EmbeddedConnection::Cancel()
{
    if (m_db && m_running) {
        m_cancel = true;
        sqlite3_interrupt(m_db);
    }
}

QString EmbeddedConnection::ServerBanner()
{
    return EmbeddedInstance::Get().Banner();
}

QString EmbeddedConnection::ServerVersion()
{
    return EmbeddedInstance::Get().Version();
}
