#include "ora/embedded/EmbeddedParameters.h"

#include "ora/core/OraError.h"
#include "ora/core/SqlQuote.h"
#include "ora/embedded/EmbeddedDateTime.h"
#include "ora/embedded/EmbeddedInstance.h"
#include "ora/embedded/EmbeddedSessionState.h"
#include "ora/embedded/EmbeddedSql.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <sqlite3.h>

#include <mutex>

namespace {

using Token = EmbeddedLexer::Token;
using Kind = EmbeddedLexer::Kind;

// TYPE of V$PARAMETER.
enum Type { Boolean = 1, String = 2, Integer = 3 };

struct Def {
    const char* name;
    Type type;
    const char* value;    // at start; nullptr for none, "%V" for the instance's version
    bool session;         // ISSES_MODIFIABLE
    const char* system;   // ISSYS_MODIFIABLE: FALSE, IMMEDIATE or DEFERRED
    bool followed;        // the instance acts on it
    bool inFile;          // set in the parameter file the instance was made with
    const char* allowed;  // the values a text parameter takes, "|" between them; empty for any
    qint64 low, high;     // an integer's range
    const char* description;
};

// In V$PARAMETER's order; NUM is the position from 1. What the instance does not act on
// only ALTER SYSTEM ... SCOPE=SPFILE may change.
const Def kDefs[] = {
    {"processes", Integer, "300", false, "FALSE", false, false, "", 6, 20000, "user processes"},
    {"sessions", Integer, "472", false, "FALSE", false, false, "", 1, 65536, "user and system sessions"},
    {"db_block_size", Integer, "%B", false, "FALSE", false, false, "", 2048, 32768, "Size of database block in bytes"},
    {"compatible", String, "%V", false, "FALSE", false, false, "", 0, 0,
     "Database will be completely compatible with this software version"},
    {"db_name", String, "DEMO", false, "FALSE", false, false, "", 0, 0, "database name specified in CREATE DATABASE"},
    {"open_cursors", Integer, "300", false, "IMMEDIATE", true, false, "", 0, 65535, "max # cursors per session"},
    {"nls_language", String, "AMERICAN", true, "FALSE", false, false, "", 0, 0, "NLS language name"},
    {"nls_territory", String, "AMERICA", true, "FALSE", false, false, "", 0, 0, "NLS territory name"},
    {"nls_date_format", String, nullptr, true, "FALSE", true, false, "", 0, 0, "NLS Oracle date format"},
    {"nls_timestamp_format", String, nullptr, true, "FALSE", true, false, "", 0, 0, "time stamp format"},
    {"nls_comp", String, "BINARY", true, "FALSE", false, false, "BINARY|LINGUISTIC|ANSI", 0, 0, "NLS comparison"},
    {"nls_length_semantics", String, "BYTE", true, "FALSE", false, false, "BYTE|CHAR", 0, 0,
     "create columns using byte or char semantics by default"},
    // There is no optimizer to follow it: a value set is only kept and shown, as it was set.
    {"optimizer_mode", String, "ALL_ROWS", true, "IMMEDIATE", false, false,
     "ALL_ROWS|FIRST_ROWS|FIRST_ROWS_1|FIRST_ROWS_10|FIRST_ROWS_100|FIRST_ROWS_1000|CHOOSE|RULE", 0, 0, "optimizer mode"},
    // No job queue runs a materialized view's START WITH and NEXT, and no query is rewritten to one.
    {"job_queue_processes", Integer, "0", false, "FALSE", false, true, "", 0, 4000,
     "maximum number of job queue slave processes"},
    {"query_rewrite_enabled", String, "FALSE", false, "FALSE", false, true, "FALSE|TRUE|FORCE", 0, 0,
     "allow rewrite of queries using materialized views if enabled"},
    {"recyclebin", String, "on", true, "DEFERRED", true, false, "ON|OFF", 0, 0, "recyclebin processing"},
    {"undo_management", String, "AUTO", false, "FALSE", false, false, "MANUAL|AUTO", 0, 0,
     "instance runs in SMU mode if TRUE, else in RBU mode"},
    // Of the profiles' kernel limits only SESSIONS_PER_USER is held, and only while this is TRUE.
    {"resource_limit", Boolean, "FALSE", false, "IMMEDIATE", true, false, "TRUE|FALSE", 0, 0, "master switch for resource limit"},
};

std::mutex g_mutex;
QString g_version;
// The parameters a session changed, or took at logon because a change reaches only new
// sessions; by connection.
struct Own {
    QHash<QString, QString> values;
    QSet<QString> modified;
};
QHash<sqlite3*, Own> g_sessions;

const Def* Find(const QString& name)
{
    for (const Def& d : kDefs)
        if (name.compare(QLatin1String(d.name), Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

QString StartValue(sqlite3* db, const Def& d)
{
    if (!d.value)
        return QString();
    // A block is a page of the schema files.
    if (qstrcmp(d.value, "%B") == 0)
        return EmbeddedSql::Rows(db, QStringLiteral("PRAGMA main.page_size")).value(0).value(0);
    if (qstrcmp(d.value, "%V") == 0) {
        std::lock_guard<std::mutex> lock(g_mutex);
        return g_version;
    }
    return QString::fromLatin1(d.value);
}

// The catalog's row of a parameter; every field null when it has none.
struct Kept {
    QString memory, memoryComment, spfile, spfileComment;
    int memorySet = 0; // 1 taken from the file at start, 2 set by ALTER SYSTEM
    bool spfileSet = false, fromFile = false;
};

Kept Row(sqlite3* db, const Def& d)
{
    Kept k;
    const auto r = EmbeddedSql::Rows(db, QStringLiteral("SELECT memory, memory_set, memory_comment, spfile, spfile_set, spfile_comment,"
                                                        " from_file FROM tvkcat.parameters WHERE name = ?1"),
                                     {QLatin1String(d.name)});
    if (r.isEmpty())
        return k;
    k.memory = r[0][0];
    k.memorySet = r[0][1].toInt();
    k.memoryComment = r[0][2];
    k.spfile = r[0][3];
    k.spfileSet = r[0][4].toInt() != 0;
    k.spfileComment = r[0][5];
    k.fromFile = r[0][6].toInt() != 0;
    return k;
}

QString SystemValue(sqlite3* db, const Def& d)
{
    const Kept k = Row(db, d);
    return k.memorySet ? k.memory : StartValue(db, d);
}

// Takes the instance's start in once per start: what the file holds for the followed
// parameters is in force, what ALTER SYSTEM set in memory before is gone.
void TakeStart(sqlite3* db)
{
    const QString startup = EmbeddedInstance::Get().StartupTime().toString(Qt::ISODate);
    const auto seen = EmbeddedSql::Rows(db, QStringLiteral("SELECT startup FROM tvkcat.parameter_start WHERE id = 1"));
    if (!seen.isEmpty() && seen[0][0] == startup)
        return;
    QStringList followed;
    for (const Def& d : kDefs)
        if (d.followed)
            followed << SqlQuote::Literal(QLatin1String(d.name));
    EmbeddedSql::Exec(db, QStringLiteral("SAVEPOINT tvk_parameters;"
                                         " UPDATE tvkcat.parameters SET memory = NULL, memory_set = 0, memory_comment = NULL,"
                                         " from_file = spfile_set;"
                                         " UPDATE tvkcat.parameters SET memory = spfile, memory_set = 1 WHERE spfile_set = 1 AND name IN (%1);"
                                         " INSERT OR REPLACE INTO tvkcat.parameter_start VALUES (1, %2);"
                                         " RELEASE tvk_parameters;")
                              .arg(followed.join(QStringLiteral(", ")), SqlQuote::Literal(startup)));
}

void Result(sqlite3_context* c, const QString& s)
{
    if (s.isNull()) {
        sqlite3_result_null(c);
        return;
    }
    const QByteArray b = s.toUtf8();
    sqlite3_result_text(c, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

QString Text(sqlite3_value* v)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

QString Flag(bool on)
{
    return on ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

// The session's own NLS format, when ALTER SESSION gave it one other than the instance's.
bool SessionFormat(sqlite3* db, const Def& d, QString& format)
{
    const bool date = qstrcmp(d.name, "nls_date_format") == 0;
    if (!date && qstrcmp(d.name, "nls_timestamp_format") != 0)
        return false;
    const QString instance = SystemValue(db, d);
    format = date ? EmbeddedSessionState::DateFormat(db) : EmbeddedSessionState::TimestampFormat(db);
    const QString start = !instance.isEmpty() ? instance
                          : date            ? EmbeddedDateTime::DateFormat()
                                            : QStringLiteral("YYYY-MM-DD HH24:MI:SS.FF");
    return format != start;
}

// tvk_parameter(name, what): the changing columns of the views.
void ParameterFunction(sqlite3_context* c, int, sqlite3_value** v)
{
    sqlite3* db = sqlite3_context_db_handle(c);
    const Def* d = Find(Text(v[0]));
    if (!d) {
        sqlite3_result_null(c);
        return;
    }
    const QString what = Text(v[1]);
    bool modified = false;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        modified = g_sessions.value(db).modified.contains(QLatin1String(d->name));
    }
    QString format;
    modified = modified || SessionFormat(db, *d, format);
    if (what == QLatin1String("VALUE")) {
        Result(c, EmbeddedParameters::Value(db, QLatin1String(d->name)));
        return;
    }
    if (what == QLatin1String("DEFAULT")) {
        Result(c, StartValue(db, *d));
        return;
    }
    if (what == QLatin1String("SYSVALUE")) {
        Result(c, SystemValue(db, *d));
        return;
    }
    const Kept k = Row(db, *d);
    if (what == QLatin1String("ISDEFAULT"))
        Result(c, Flag(!d->inFile && !k.fromFile));
    else if (what == QLatin1String("ISMODIFIED"))
        Result(c, modified ? QStringLiteral("MODIFIED") : k.memorySet == 2 ? QStringLiteral("SYSTEM_MOD") : QStringLiteral("FALSE"));
    else if (what == QLatin1String("COMMENT"))
        Result(c, k.memoryComment);
    else if (what == QLatin1String("SPVALUE"))
        Result(c, k.spfileSet ? k.spfile : d->inFile ? StartValue(db, *d) : QString());
    else if (what == QLatin1String("SPSPECIFIED"))
        Result(c, Flag(k.spfileSet || d->inFile));
    else if (what == QLatin1String("SPCOMMENT"))
        Result(c, k.spfileComment);
    else
        sqlite3_result_null(c);
}

// A literal's text without its quotes.
QString StringValue(const Token& t)
{
    if (t.kind != Kind::String || t.text.size() < 2 || !t.text.startsWith(u'\''))
        return t.text;
    return t.text.mid(1, t.text.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
}

[[noreturn]] void Illegal()
{
    throw OraError::Server(2065, QStringLiteral("illegal option for ALTER SYSTEM"));
}

// The value as written: a number, a word or a quoted text. ORA-02017 or ORA-00096 for one
// the parameter does not take.
QString CheckedValue(const Def& d, const QVector<Token>& t, int& at)
{
    bool negative = false;
    if (EmbeddedLexer::IsPunctAt(t, at, "-")) {
        negative = true;
        ++at;
    }
    if (at >= t.size() || t[at].kind == Kind::Punct)
        Illegal();
    QString value = StringValue(t[at]);
    ++at;
    if (negative)
        value.prepend(u'-');
    if (d.type == Integer) {
        bool ok = false;
        const qint64 n = value.trimmed().toLongLong(&ok);
        if (!ok)
            throw OraError::Server(2017, QStringLiteral("integer value required"));
        if (n < d.low || n > d.high)
            throw OraError::Server(68, QStringLiteral("invalid value %1 for parameter %2, must be between %3 and %4")
                                           .arg(value, QLatin1String(d.name)).arg(d.low).arg(d.high));
        return QString::number(n);
    }
    const QString allowed = QLatin1String(d.allowed);
    if (!allowed.isEmpty() && !allowed.split(u'|').contains(value.toUpper()))
        throw OraError::Server(96, QStringLiteral("invalid value %1 for parameter %2, must be from among %3")
                                       .arg(value, QLatin1String(d.name), allowed.split(u'|').join(QStringLiteral(", "))));
    return value;
}

} // namespace

const char* EmbeddedParameters::CatalogTables()
{
    return "CREATE TABLE IF NOT EXISTS parameters(name TEXT PRIMARY KEY, memory TEXT, memory_set INTEGER NOT NULL DEFAULT 0,"
           " memory_comment TEXT, spfile TEXT, spfile_set INTEGER NOT NULL DEFAULT 0, spfile_comment TEXT,"
           " from_file INTEGER NOT NULL DEFAULT 0);"
           "CREATE TABLE IF NOT EXISTS parameter_start(id INTEGER PRIMARY KEY CHECK (id = 1), startup TEXT);";
}

QStringList EmbeddedParameters::Views(const QString& version)
{
    QStringList defs;
    int num = 0;
    for (const Def& d : kDefs) {
        QString value = d.value ? SqlQuote::Literal(QLatin1String(d.value)) : QStringLiteral("NULL");
        if (d.value && qstrcmp(d.value, "%V") == 0)
            value = SqlQuote::Literal(version);
        defs << QStringLiteral("(%1, '%2', %3, %4, '%5', '%6', %7)")
                    .arg(++num)
                    .arg(QLatin1String(d.name))
                    .arg(int(d.type))
                    .arg(value, Flag(d.session), QLatin1String(d.system), SqlQuote::Literal(QLatin1String(d.description)));
    }
    const QString with = QStringLiteral("WITH d(NUM, NAME, TYPE, DEFAULT_VALUE, ISSES_MODIFIABLE, ISSYS_MODIFIABLE, DESCRIPTION)"
                                        " AS (VALUES %1) ").arg(defs.join(QStringLiteral(", ")));
    QStringList out;
    out << QStringLiteral("CREATE TEMP VIEW \"V$PARAMETER\" AS %1SELECT NUM, NAME, TYPE, tvk_parameter(NAME, 'VALUE') AS VALUE,"
                          " tvk_parameter(NAME, 'VALUE') AS DISPLAY_VALUE, tvk_parameter(NAME, 'DEFAULT') AS DEFAULT_VALUE,"
                          " tvk_parameter(NAME, 'ISDEFAULT') AS ISDEFAULT,"
                          " ISSES_MODIFIABLE, ISSYS_MODIFIABLE,"
                          " CASE ISSYS_MODIFIABLE WHEN 'FALSE' THEN 'FALSE' ELSE 'TRUE' END AS ISINSTANCE_MODIFIABLE,"
                          " tvk_parameter(NAME, 'ISMODIFIED') AS ISMODIFIED, 'FALSE' AS ISADJUSTED, 'FALSE' AS ISDEPRECATED,"
                          " 'FALSE' AS ISBASIC, DESCRIPTION, tvk_parameter(NAME, 'COMMENT') AS UPDATE_COMMENT, 0 AS CON_ID FROM d")
               .arg(with);
    out << QStringLiteral("CREATE TEMP VIEW \"V$SPPARAMETER\" AS %1SELECT '*' AS SID, NAME, CASE TYPE WHEN 1 THEN 'boolean'"
                          " WHEN 3 THEN 'integer' ELSE 'string' END AS TYPE, tvk_parameter(NAME, 'SPVALUE') AS VALUE,"
                          " tvk_parameter(NAME, 'SPVALUE') AS DISPLAY_VALUE, tvk_parameter(NAME, 'SPSPECIFIED') AS ISSPECIFIED,"
                          " CASE WHEN tvk_parameter(NAME, 'SPSPECIFIED') = 'TRUE' THEN 1 ELSE 0 END AS ORDINAL,"
                          " tvk_parameter(NAME, 'SPCOMMENT') AS UPDATE_COMMENT, 0 AS CON_ID FROM d")
               .arg(with);
    // The instance's own NLS values: those its parameters set, none where they set nothing.
    out << QStringLiteral("CREATE TEMP VIEW \"NLS_INSTANCE_PARAMETERS\" AS %1SELECT upper(NAME) AS PARAMETER,"
                          " tvk_parameter(NAME, 'SYSVALUE') AS VALUE FROM d WHERE NAME LIKE 'nls\\_%' ESCAPE '\\'")
               .arg(with);
    return out;
}

void EmbeddedParameters::Register(sqlite3* db, const QString& version)
{
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_version = version;
    }
    TakeStart(db);
    sqlite3_create_function_v2(db, "tvk_parameter", 2, SQLITE_UTF8, nullptr, ParameterFunction, nullptr, nullptr, nullptr);
    Own own;
    for (const Def& d : kDefs)
        if (qstrcmp(d.system, "DEFERRED") == 0)
            own.values.insert(QLatin1String(d.name), SystemValue(db, d));
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_sessions.insert(db, own);
    }
    // The instance's NLS formats are each new session's.
    for (const char* name : {"NLS_DATE_FORMAT", "NLS_TIMESTAMP_FORMAT"}) {
        const QString format = SystemValue(db, *Find(QLatin1String(name)));
        if (format.isEmpty())
            continue;
        try {
            EmbeddedSessionState::AlterSession(db, QStringLiteral("ALTER SESSION SET %1 = %2")
                                                       .arg(QLatin1String(name), SqlQuote::Literal(format)));
        } catch (const OraError&) {
            // a format the session cannot take leaves it the instance's own
        }
    }
}

void EmbeddedParameters::Forget(sqlite3* db)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_sessions.remove(db);
}

QString EmbeddedParameters::Value(sqlite3* db, const QString& name)
{
    const Def* d = Find(name);
    if (!d)
        return QString();
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        const auto own = g_sessions.constFind(db);
        if (own != g_sessions.constEnd() && own->values.contains(QLatin1String(d->name)))
            return own->values.value(QLatin1String(d->name));
    }
    QString format;
    if (SessionFormat(db, *d, format))
        return format;
    return SystemValue(db, *d);
}

int EmbeddedParameters::OpenCursors(sqlite3* db, Cached& cached)
{
    // The catalog's data version moves with every commit to it, from any connection.
    unsigned int version = 0;
    const bool known = sqlite3_file_control(db, "tvkcat", SQLITE_FCNTL_DATA_VERSION, &version) == SQLITE_OK;
    if (!known || !cached.known || cached.version != version) {
        cached.value = Value(db, QStringLiteral("open_cursors")).toInt();
        cached.version = version;
        cached.known = known;
    }
    return cached.value;
}

bool EmbeddedParameters::AlterSession(sqlite3* db, const QString& sql)
{
    static const QRegularExpression form(QStringLiteral("^\\s*ALTER\\s+SESSION\\s+SET\\s+(\\w+)\\s*=\\s*(.*?)\\s*;?\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto m = form.match(sql);
    if (!m.hasMatch())
        return false;
    const Def* d = Find(m.captured(1));
    // One the instance does not follow but the session may set is a setting kept, nothing more.
    const bool keptOnly = d && d->session && !d->followed && qstrcmp(d->system, "IMMEDIATE") == 0;
    if (!d || (d->session && !d->followed && !keptOnly))
        return false;
    // Those the session follows without a value of its own are for ALTER SESSION's other readers.
    if (d->session && qstrcmp(d->system, "DEFERRED") != 0 && !keptOnly)
        return false;
    if (!d->session)
        throw OraError::Server(2096, QStringLiteral("specified initialization parameter is not modifiable with this option"));
    const QVector<Token> t = EmbeddedLexer::Tokens(m.captured(2));
    int at = 0;
    const QString value = CheckedValue(*d, t, at);
    if (at < t.size())
        throw OraError::Server(922, QStringLiteral("missing or invalid option"));
    std::lock_guard<std::mutex> lock(g_mutex);
    Own& own = g_sessions[db];
    own.values.insert(QLatin1String(d->name), value);
    own.modified.insert(QLatin1String(d->name));
    return true;
}

void EmbeddedParameters::AlterSystem(sqlite3* db, bool dba, const QVector<Token>& t, int at)
{
    if (!dba)
        throw OraError::Server(1031, QStringLiteral("insufficient privileges"));
    ++at; // SET
    if (at >= t.size() || !EmbeddedLexer::IsName(t[at]))
        Illegal();
    const Def* d = Find(t[at].text);
    if (!d)
        Illegal();
    ++at;
    if (!EmbeddedLexer::IsPunctAt(t, at, "="))
        Illegal();
    ++at;
    const QString value = CheckedValue(*d, t, at);
    QString comment, scope = QStringLiteral("BOTH"), sid = QStringLiteral("*");
    bool deferred = false, commented = false;
    while (at < t.size() && !EmbeddedLexer::IsPunctAt(t, at, ";")) {
        if (EmbeddedLexer::IsWordAt(t, at, "DEFERRED")) {
            deferred = true;
            ++at;
            continue;
        }
        const bool isComment = EmbeddedLexer::IsWordAt(t, at, "COMMENT");
        const bool isScope = EmbeddedLexer::IsWordAt(t, at, "SCOPE");
        const bool isSid = EmbeddedLexer::IsWordAt(t, at, "SID");
        if ((!isComment && !isScope && !isSid) || !EmbeddedLexer::IsPunctAt(t, at + 1, "=") || at + 2 >= t.size())
            Illegal();
        const Token& v = t[at + 2];
        if (isComment) {
            if (v.kind != Kind::String)
                Illegal();
            comment = StringValue(v);
            commented = true;
        } else if (isScope) {
            if (v.kind != Kind::Word || (v.text != QLatin1String("MEMORY") && v.text != QLatin1String("SPFILE") && v.text != QLatin1String("BOTH")))
                Illegal();
            scope = v.text;
        } else if (v.kind != Kind::String) {
            Illegal();
        } else {
            sid = StringValue(v);
        }
        at += 3;
    }
    const bool memory = scope != QLatin1String("SPFILE");
    // The database has one instance.
    if (sid != QLatin1String("*") && sid.compare(QLatin1String("DEMO"), Qt::CaseInsensitive) != 0) {
        if (memory)
            throw OraError::Server(32018, QStringLiteral("parameter cannot be modified in memory on another instance"));
        throw OraError::Server(3001, QStringLiteral("unimplemented feature (a parameter of another instance in the demo instance)"));
    }
    if (memory && qstrcmp(d->system, "FALSE") == 0)
        throw OraError::Server(2095, QStringLiteral("specified initialization parameter cannot be modified"));
    if (memory && qstrcmp(d->system, "DEFERRED") == 0 && !deferred)
        throw OraError::Server(2096, QStringLiteral("specified initialization parameter is not modifiable with this option"));
    const QString name = QLatin1String(d->name);
    EmbeddedSql::Run(db, QStringLiteral("INSERT OR IGNORE INTO tvkcat.parameters(name) VALUES (?1)"), {name});
    if (memory)
        EmbeddedSql::Run(db, QStringLiteral("UPDATE tvkcat.parameters SET memory = ?2, memory_set = 2, memory_comment = ?3 WHERE name = ?1"),
                         {name, value, commented ? comment : QString()});
    if (scope != QLatin1String("MEMORY"))
        EmbeddedSql::Run(db, QStringLiteral("UPDATE tvkcat.parameters SET spfile = ?2, spfile_set = 1, spfile_comment = ?3 WHERE name = ?1"),
                         {name, value, commented ? comment : QString()});
}
