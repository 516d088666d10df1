#include "ora/embedded/EmbeddedColumnVisibility.h"
#include "ora/embedded/EmbeddedMviewLogs.h"
#include "ora/embedded/EmbeddedMviews.h"
#include "ora/embedded/EmbeddedStoredObjects.h"

#include "ora/core/SqlQuote.h"
#include "ora/embedded/EmbeddedAccountDdl.h"
#include "ora/embedded/EmbeddedCodeDdl.h"
#include "ora/embedded/EmbeddedColumnRules.h"
#include "ora/embedded/EmbeddedCursor.h"
#include "ora/embedded/EmbeddedIndexDdl.h"

#include "ora/core/OraError.h"
#include "ora/embedded/EmbeddedLexer.h"
#include "ora/embedded/EmbeddedNames.h"
#include "ora/embedded/EmbeddedNestedTables.h"
#include "ora/embedded/EmbeddedObjectTimes.h"
#include "ora/embedded/EmbeddedSql.h"
#include "ora/embedded/EmbeddedTableMetadata.h"
#include "ora/embedded/EmbeddedTableStatistics.h"
#include "ora/embedded/EmbeddedTablespaceDdl.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <memory>
#include <sqlite3.h>

namespace {

QString Quote(const QString& s)
{
    return SqlQuote::Literal(s);
}

using EmbeddedSql::Exec;
using EmbeddedSql::Rows;

using Token = EmbeddedLexer::Token;
constexpr auto Is = &EmbeddedLexer::Is;
constexpr auto IsName = &EmbeddedLexer::IsName;

// The first DECLARE, BEGIN, CALL or COMPOUND TRIGGER outside parentheses: where a
// trigger's block starts.
int BlockStart(const QVector<Token>& t)
{
    int depth = 0;
    for (int i = 0; i < t.size(); ++i) {
        depth += EmbeddedLexer::Nesting(t[i].text);
        if (depth == 0 && (Is(t[i], "DECLARE") || Is(t[i], "BEGIN") || Is(t[i], "CALL")
                                || (Is(t[i], "COMPOUND") && i + 1 < t.size() && Is(t[i + 1], "TRIGGER"))))
            return i;
    }
    return -1;
}

struct Objects {
    QHash<QString, QString> types; // "OWNER\x1fNAME" -> type
    QSet<QString> schemas;
    QString Find(const QString& owner, const QString& name) const { return types.value(owner + QChar(0x1f) + name); }
};

Objects LoadObjects(sqlite3* db)
{
    Objects o;
    for (const QStringList& r : Rows(db, "SELECT OWNER, tvk_engine(OBJECT_NAME), OBJECT_TYPE FROM temp.\"ALL_OBJECTS\""
                                         " WHERE OBJECT_TYPE NOT IN ('INDEX', 'TRIGGER', 'PACKAGE BODY', 'TYPE BODY')"))
        o.types.insert(r[0] + QChar(0x1f) + r[1], r[2]);
    for (const QStringList& r : Rows(db, "SELECT owner, synonym_name FROM tvkcat.synonyms"))
        o.types.insert(r[0] + QChar(0x1f) + r[1], QStringLiteral("SYNONYM"));
    for (const QStringList& r : Rows(db, "SELECT name FROM tvkcat.users"))
        o.schemas.insert(r[0]);
    return o;
}

// Owner, name, type of the objects the text names, as the server keeps them.
QVector<QStringList> Referenced(const Objects& objs, const QString& owner, const QString& name, const QString& type,
                                const QVector<Token>& t)
{
    QVector<QStringList> out;
    QSet<QString> seen;
    auto add = [&](const QString& o, const QString& n, const QString& ty) {
        if (o == owner && n == name)
            return;
        const QString key = o + u'.' + n + u'.' + ty;
        if (!seen.contains(key)) {
            seen.insert(key);
            out.push_back({o, n, ty});
        }
    };
    // a body depends on the package or type it implements
    if (type == QLatin1String("PACKAGE BODY") || type == QLatin1String("TYPE BODY")) {
        const QString unit = type.section(u' ', 0, 0);
        seen.insert(owner + u'.' + name + u'.' + unit);
        out.push_back({owner, name, unit});
    }
    for (int i = 0; i < t.size(); ++i) {
        if (!IsName(t[i]) || (i > 0 && t[i - 1].text == QLatin1String(".")))
            continue;
        const bool qualified = i + 2 < t.size() && t[i + 1].text == QLatin1String(".") && IsName(t[i + 2]);
        if (qualified && objs.schemas.contains(t[i].text)) {
            const QString ty = objs.Find(t[i].text, t[i + 2].text);
            if (!ty.isEmpty())
                add(t[i].text, t[i + 2].text, ty);
            continue;
        }
        QString ty = objs.Find(owner, t[i].text);
        if (!ty.isEmpty()) {
            add(owner, t[i].text, ty);
            continue;
        }
        ty = objs.Find(QStringLiteral("PUBLIC"), t[i].text);
        if (!ty.isEmpty())
            add(QStringLiteral("PUBLIC"), t[i].text, ty);
    }
    return out;
}

void RecordDependencies(sqlite3* db, const QString& owner, const QString& name, const QString& type, const QString& text)
{
    const QString key = QStringLiteral("owner = %1 AND name = %2 AND type = %3").arg(Quote(owner), Quote(name), Quote(type));
    QStringList stmts{QStringLiteral("DELETE FROM tvkcat.dependencies WHERE ") + key};
    for (const QStringList& r : Referenced(LoadObjects(db), owner, name, type, EmbeddedLexer::Tokens(text)))
        stmts << QStringLiteral("INSERT INTO tvkcat.dependencies VALUES (%1, %2, %3, %4, %5, %6)")
                     .arg(Quote(owner), Quote(name), Quote(type), Quote(r[0]), Quote(r[1]), Quote(r[2]));
    Exec(db, stmts.join(QStringLiteral("; ")));
}

QString ColumnUsage(bool newIn, bool newOut, bool oldIn)
{
    QStringList parts;
    if (newIn || newOut)
        parts << (newIn && newOut ? QStringLiteral("NEW IN OUT") : newIn ? QStringLiteral("NEW IN") : QStringLiteral("NEW OUT"));
    if (oldIn)
        parts << QStringLiteral("OLD IN");
    return parts.isEmpty() ? QStringLiteral("NONE") : parts.join(u' ');
}

// --- DBMS_METADATA ---------------------------------------------------------------------

struct Metadata {
    sqlite3* db = nullptr;
    QString user;
    QHash<QString, bool> transforms; // this session's, by parameter name
    bool Terminator() const { return transforms.value(QStringLiteral("SQLTERMINATOR"), false); }
};

QString Arg(sqlite3_value* v)
{
    const unsigned char* t = sqlite3_value_text(v);
    return t ? QString::fromUtf8(reinterpret_cast<const char*>(t)) : QString();
}

void Fail(sqlite3_context* c, const QString& text)
{
    const QByteArray b = text.toUtf8();
    sqlite3_result_error(c, b.constData(), b.size());
}

// DBMS_METADATA answers a CLOB.
void Result(sqlite3_context* c, const QString& text)
{
    const QByteArray b = EmbeddedNames::Decoded(text).toUtf8();
    sqlite3_result_text(c, b.constData(), b.size(), SQLITE_TRANSIENT);
    sqlite3_result_subtype(c, EmbeddedCursor::kClobSubtype);
}

QString Grants(Metadata& m, const QString& owner, const QString& name)
{
    QString out;
    for (const QStringList& r : Rows(m.db, "SELECT privilege, grantee, grantable FROM tvkcat.tab_privs WHERE owner = ?1"
                                           " AND table_name = ?2 ORDER BY rowid", {owner, name}))
        out += QStringLiteral("\n  GRANT %1 ON \"%2\".\"%3\" TO \"%4\"").arg(r[0], owner, name, r[1])
               + (r[2] == QLatin1String("YES") ? QStringLiteral(" WITH GRANT OPTION") : QString())
               + (m.Terminator() ? QStringLiteral(";") : QString());
    return out;
}

void GetDdl(sqlite3_context* c, int n, sqlite3_value** a)
{
    Metadata& m = *static_cast<Metadata*>(sqlite3_user_data(c));
    const QString type = Arg(a[0]).toUpper();
    const QString name = EmbeddedNames::Engine(Arg(a[1])); // as Oracle spells it
    const QString owner = n > 2 && !Arg(a[2]).isEmpty() ? Arg(a[2]) : m.user;
    const QString term = m.Terminator() ? QStringLiteral(";") : QString();
    if (type == QLatin1String("SEQUENCE")) {
        const auto r = Rows(m.db, "SELECT min_value, max_value, increment_by, cycle_flag, last_number, cache_size, order_flag"
                                  " FROM tvkcat.sequences"
                                  " WHERE owner = ?1 AND name = ?2", {owner, name});
        if (!r.isEmpty()) {
            const QStringList& s = r[0];
            // The server writes the value on disk as the start.
            const QString cache = s[5] == QLatin1String("0") ? QStringLiteral("NOCACHE ") : QStringLiteral("CACHE %1").arg(s[5]);
            Result(c, QStringLiteral("\n   CREATE SEQUENCE  \"%1\".\"%2\"  MINVALUE %3 MAXVALUE %4 INCREMENT BY %5 START WITH %6"
                                     " %8 %9  %7  NOKEEP  NOSCALE  GLOBAL")
                             .arg(owner, name, s[0], s[1], s[2], s[4])
                             .arg(s[3] == QLatin1String("Y") ? QStringLiteral("CYCLE") : QStringLiteral("NOCYCLE"), cache,
                                  s[6] == QLatin1String("Y") ? QStringLiteral("ORDER") : QStringLiteral("NOORDER"))
                         + term);
            return;
        }
    } else if (type == QLatin1String("SYNONYM")) {
        const auto r = Rows(m.db, "SELECT table_owner, table_name FROM tvkcat.synonyms WHERE owner = ?1 AND synonym_name = ?2",
                            {owner, name});
        if (!r.isEmpty()) {
            // a public synonym names no owner; arg() numbers the places that are there
            Result(c, (owner == QLatin1String("PUBLIC")
                           ? QStringLiteral("\n  CREATE OR REPLACE PUBLIC SYNONYM \"%1\" FOR \"%2\".\"%3\"").arg(name, r[0][0], r[0][1])
                           : QStringLiteral("\n  CREATE OR REPLACE EDITIONABLE SYNONYM \"%1\".\"%2\" FOR \"%3\".\"%4\"")
                                 .arg(owner, name, r[0][0], r[0][1]))
                         + term);
            return;
        }
    } else if (type == QLatin1String("INDEX")) {
        const QString ddl = EmbeddedIndexDdl::Ddl(m.db, owner, name, m.transforms);
        if (!ddl.isEmpty()) {
            Result(c, ddl);
            return;
        }
    } else if (type == QLatin1String("MATERIALIZED_VIEW") || type == QLatin1String("MATERIALIZED_VIEW_LOG")) {
        const QString ddl = type == QLatin1String("MATERIALIZED_VIEW") ? EmbeddedMviews::Ddl(m.db, owner, name, m.Terminator())
                                                                       : EmbeddedMviewLogs::Ddl(m.db, owner, name, m.Terminator());
        if (!ddl.isEmpty()) {
            Result(c, ddl);
            return;
        }
    } else if (type == QLatin1String("CONSTRAINT") || type == QLatin1String("REF_CONSTRAINT")) {
        const QString ddl = EmbeddedTableMetadata::ConstraintDdl(m.db, owner, name, type == QLatin1String("REF_CONSTRAINT"), m.transforms);
        if (!ddl.isEmpty()) {
            Result(c, ddl);
            return;
        }
    } else if (type == QLatin1String("TABLE") || type == QLatin1String("TRIGGER")) {
        const QString ddl = type == QLatin1String("TABLE") ? EmbeddedTableMetadata::Ddl(m.db, owner, name, m.transforms)
                                                           : EmbeddedTableMetadata::TriggerDdl(m.db, owner, name, m.transforms);
        if (!ddl.isEmpty()) {
            Result(c, ddl);
            return;
        }
    } else if (type == QLatin1String("TABLESPACE")) {
        const QString ddl = EmbeddedTablespaceDdl::Ddl(m.db, m.user, Arg(a[1]), m.Terminator());
        if (!ddl.isEmpty()) {
            Result(c, ddl);
            return;
        }
    } else if (EmbeddedCodeDdl::Takes(type)) {
        const QString ddl = EmbeddedCodeDdl::Ddl(m.db, type, owner, name, m.Terminator());
        if (!ddl.isEmpty()) {
            Result(c, ddl);
            return;
        }
    } else if (!EmbeddedCodeDdl::IsMetadataType(type)) {
        Fail(c, QStringLiteral("ORA-31600: invalid input value %1 for parameter OBJECT_TYPE in function GET_DDL").arg(Arg(a[0])));
        return;
    } else {
        Fail(c, QStringLiteral("ORA-03001: unimplemented feature (DBMS_METADATA.GET_DDL of %1 in the demo instance)").arg(type));
        return;
    }
    Fail(c, QStringLiteral("ORA-31603: object \"%1\" of type %2 not found in schema \"%3\"").arg(EmbeddedNames::Oracle(name), type, owner));
}

void GetDependentDdl(sqlite3_context* c, int n, sqlite3_value** a)
{
    Metadata& m = *static_cast<Metadata*>(sqlite3_user_data(c));
    const QString type = Arg(a[0]).toUpper();
    const QString name = EmbeddedNames::Engine(Arg(a[1])); // as Oracle spells it
    const QString owner = n > 2 && !Arg(a[2]).isEmpty() ? Arg(a[2]) : m.user;
    static const QSet<QString> tableParts{QStringLiteral("INDEX"), QStringLiteral("CONSTRAINT"), QStringLiteral("REF_CONSTRAINT"),
                                          QStringLiteral("TRIGGER")};
    if (type == QLatin1String("OBJECT_GRANT")) {
        const QString ddl = Grants(m, owner, name);
        if (!ddl.isEmpty()) {
            Result(c, ddl);
            return;
        }
    } else if (tableParts.contains(type)) {
        const auto base = Rows(m.db, "SELECT OBJECT_TYPE FROM temp.\"ALL_OBJECTS\" WHERE OWNER = ?1 AND OBJECT_NAME = tvk_name(?2)", {owner, name});
        if (!base.isEmpty() && base[0][0] == QLatin1String("TABLE")) {
            const QString ddl = EmbeddedTableMetadata::Dependent(m.db, owner, name, type, m.transforms);
            if (!ddl.isEmpty()) {
                Result(c, ddl);
                return;
            }
        }
    } else {
        Fail(c, QStringLiteral("ORA-31600: invalid input value %1 for parameter OBJECT_TYPE in function GET_DEPENDENT_DDL").arg(type));
        return;
    }
    Fail(c, QStringLiteral("ORA-31608: specified object of type %1 not found").arg(type));
}

void SetTransform(sqlite3_context* c, int, sqlite3_value** a)
{
    Metadata& m = *static_cast<Metadata*>(sqlite3_user_data(c));
    static const QSet<QString> known{QStringLiteral("SQLTERMINATOR"), QStringLiteral("SEGMENT_ATTRIBUTES"), QStringLiteral("STORAGE"),
                                     QStringLiteral("TABLESPACE"), QStringLiteral("PRETTY"), QStringLiteral("CONSTRAINTS"),
                                     QStringLiteral("REF_CONSTRAINTS"), QStringLiteral("DEFAULT")};
    const QString param = Arg(a[0]).toUpper();
    if (!known.contains(param)) {
        Fail(c, QStringLiteral("ORA-31600: invalid input value %1 for parameter NAME in function SET_TRANSFORM_PARAM").arg(Arg(a[0])));
        return;
    }
    if (param == QLatin1String("DEFAULT"))
        m.transforms.clear();
    else
        m.transforms.insert(param, sqlite3_value_int(a[1]) != 0);
    sqlite3_result_null(c);
}

// What follows a view's name: an optional column list, AS, then the query.
QString ViewQueryText(const QString& afterName)
{
    int i = 0;
    const int n = int(afterName.size());
    auto skipSpace = [&] {
        while (i < n && afterName.at(i).isSpace())
            ++i;
    };
    skipSpace();
    if (i < n && afterName.at(i) == u'(') {
        int depth = 0;
        bool quoted = false;
        for (; i < n; ++i) {
            const QChar c = afterName.at(i);
            if (c == u'"')
                quoted = !quoted;
            else if (!quoted && c == u'(')
                ++depth;
            else if (!quoted && c == u')' && --depth == 0) {
                ++i;
                break;
            }
        }
        skipSpace();
    }
    if (afterName.mid(i, 2).compare(QLatin1String("AS"), Qt::CaseInsensitive) == 0)
        i += 2;
    skipSpace();
    QString text = afterName.mid(i);
    while (!text.isEmpty() && (text.back().isSpace() || text.back() == u';'))
        text.chop(1);
    return text;
}

// --- object privileges -----------------------------------------------------------------

QStringList ValidPrivileges(const QString& type)
{
    if (type == QLatin1String("PROCEDURE") || type == QLatin1String("FUNCTION") || type == QLatin1String("PACKAGE")
        || type == QLatin1String("TYPE"))
        return {QStringLiteral("EXECUTE"), QStringLiteral("DEBUG")};
    if (type == QLatin1String("SEQUENCE"))
        return {QStringLiteral("ALTER"), QStringLiteral("SELECT")};
    if (type == QLatin1String("VIEW"))
        return {QStringLiteral("DELETE"), QStringLiteral("INSERT"), QStringLiteral("SELECT"), QStringLiteral("UPDATE"),
                QStringLiteral("REFERENCES"), QStringLiteral("READ"), QStringLiteral("DEBUG"), QStringLiteral("FLASHBACK"),
                QStringLiteral("MERGE VIEW")};
    return {QStringLiteral("ALTER"), QStringLiteral("DELETE"), QStringLiteral("INDEX"), QStringLiteral("INSERT"),
            QStringLiteral("SELECT"), QStringLiteral("UPDATE"), QStringLiteral("REFERENCES"), QStringLiteral("READ"),
            QStringLiteral("DEBUG"), QStringLiteral("FLASHBACK")};
}

QString Name(const QString& written)
{
    const QString w = written.trimmed();
    return w.startsWith(QLatin1Char('"')) ? w.mid(1, w.size() - 2) : w.toUpper();
}

// After a REVOKE: what a grantee passed on with the grant option goes too, down the chain,
// once it holds the privilege with the option from nobody any more.
void RevokeGrantedOn(sqlite3* db, const QString& owner, const QString& object, const QStringList& grantees, const QStringList& privs)
{
    for (const QString& p : privs) {
        QStringList pending = grantees, seen;
        while (!pending.isEmpty()) {
            const QString g = pending.takeFirst();
            if (g == owner || seen.contains(g))
                continue;
            seen << g;
            if (!Rows(db, "SELECT 1 FROM tvkcat.tab_privs WHERE grantee = ?1 AND owner = ?2 AND table_name = ?3 AND privilege = ?4"
                          " AND grantable = 'YES'", {g, owner, object, p}).isEmpty())
                continue;
            for (const QStringList& r : Rows(db, "SELECT grantee FROM tvkcat.tab_privs WHERE grantor = ?1 AND owner = ?2 AND table_name = ?3"
                                                 " AND privilege = ?4", {g, owner, object, p}))
                pending << r[0];
            Exec(db, QStringLiteral("DELETE FROM tvkcat.tab_privs WHERE grantor = %1 AND owner = %2 AND table_name = %3 AND privilege = %4")
                         .arg(Quote(g), Quote(owner), Quote(object), Quote(p)));
        }
    }
}

} // namespace

const char* EmbeddedStoredObjects::CatalogTables()
{
    return "CREATE TABLE IF NOT EXISTS tab_privs(grantor TEXT, grantee TEXT, owner TEXT, table_name TEXT, privilege TEXT,"
           " grantable TEXT, type TEXT);"
           "CREATE TABLE IF NOT EXISTS dependencies(owner TEXT, name TEXT, type TEXT, referenced_owner TEXT,"
           " referenced_name TEXT, referenced_type TEXT);"
           "CREATE TABLE IF NOT EXISTS trigger_parts(owner TEXT, name TEXT, trigger_type TEXT, events TEXT, table_owner TEXT,"
           " table_name TEXT, status TEXT, description TEXT, when_clause TEXT, body TEXT, PRIMARY KEY(owner, name));"
           "CREATE TABLE IF NOT EXISTS view_texts(owner TEXT, name TEXT, text TEXT, PRIMARY KEY(owner, name));"
           "CREATE TABLE IF NOT EXISTS trigger_cols(trigger_owner TEXT, trigger_name TEXT, table_owner TEXT, table_name TEXT,"
           " column_name TEXT, column_list TEXT, column_usage TEXT);"
           "CREATE TABLE IF NOT EXISTS trigger_refs(owner TEXT, name TEXT, referencing TEXT, PRIMARY KEY(owner, name));";
}

QStringList EmbeddedStoredObjects::Views(const QString& user, bool dba)
{
    QStringList out;
    const QString u = Quote(user);
    // Oracle's ALL_TAB_PRIVS: grants the user made, received (or PUBLIC did), or on the user's objects.
    out << QStringLiteral("CREATE TEMP VIEW \"ALL_TAB_PRIVS\" AS SELECT grantor AS GRANTOR, grantee AS GRANTEE, owner AS TABLE_SCHEMA,"
                          " tvk_text(table_name) AS TABLE_NAME, privilege AS PRIVILEGE, grantable AS GRANTABLE, 'NO' AS HIERARCHY,"
                          " 'NO' AS COMMON, type AS TYPE, 'NO' AS INHERITED FROM tvkcat.tab_privs"
                          " WHERE grantor = %1 OR grantee IN (%1, 'PUBLIC') OR owner = %1").arg(u);
    out << QStringLiteral("CREATE TEMP VIEW \"USER_TAB_PRIVS\" AS SELECT grantee AS GRANTEE, owner AS OWNER, tvk_text(table_name) AS TABLE_NAME,"
                          " grantor AS GRANTOR, privilege AS PRIVILEGE, grantable AS GRANTABLE, 'NO' AS HIERARCHY, 'NO' AS COMMON,"
                          " type AS TYPE, 'NO' AS INHERITED FROM tvkcat.tab_privs WHERE grantor = %1 OR grantee = %1 OR owner = %1").arg(u);
    if (dba)
        out << QStringLiteral("CREATE TEMP VIEW \"DBA_TAB_PRIVS\" AS SELECT grantee AS GRANTEE, owner AS OWNER, tvk_text(table_name) AS TABLE_NAME,"
                              " grantor AS GRANTOR, privilege AS PRIVILEGE, grantable AS GRANTABLE, 'NO' AS HIERARCHY, 'NO' AS COMMON,"
                              " type AS TYPE, 'NO' AS INHERITED FROM tvkcat.tab_privs");
    const QString deps = QStringLiteral("SELECT owner AS OWNER, tvk_text(name) AS NAME, type AS TYPE, referenced_owner AS REFERENCED_OWNER,"
                                        " tvk_text(referenced_name) AS REFERENCED_NAME, referenced_type AS REFERENCED_TYPE,"
                                        " NULL AS REFERENCED_LINK_NAME, 'HARD' AS DEPENDENCY_TYPE FROM tvkcat.dependencies");
    out << QStringLiteral("CREATE TEMP VIEW \"ALL_DEPENDENCIES\" AS ") + deps;
    out << QStringLiteral("CREATE TEMP VIEW \"USER_DEPENDENCIES\" AS SELECT * FROM \"ALL_DEPENDENCIES\" WHERE OWNER = %1").arg(u);
    if (dba)
        out << QStringLiteral("CREATE TEMP VIEW \"DBA_DEPENDENCIES\" AS ") + deps;
    const QString cols = QStringLiteral("SELECT trigger_owner AS TRIGGER_OWNER, tvk_text(trigger_name) AS TRIGGER_NAME, table_owner AS TABLE_OWNER,"
                                        " tvk_text(table_name) AS TABLE_NAME, tvk_text(column_name) AS COLUMN_NAME, column_list AS COLUMN_LIST,"
                                        " column_usage AS COLUMN_USAGE FROM tvkcat.trigger_cols");
    out << QStringLiteral("CREATE TEMP VIEW \"ALL_TRIGGER_COLS\" AS ") + cols;
    out << QStringLiteral("CREATE TEMP VIEW \"USER_TRIGGER_COLS\" AS ") + cols + QStringLiteral(" WHERE trigger_owner = %1").arg(u);
    if (dba)
        out << QStringLiteral("CREATE TEMP VIEW \"DBA_TRIGGER_COLS\" AS ") + cols;
    return out;
}

void EmbeddedStoredObjects::RegisterMetadata(sqlite3* db, const QString& user)
{
    auto* m = new Metadata{db, user.toUpper(), {}};
    sqlite3_create_function_v2(db, "tvk_md_get_ddl", -1, SQLITE_UTF8, m, GetDdl, nullptr, nullptr,
                               [](void* p) { delete static_cast<Metadata*>(p); });
    sqlite3_create_function_v2(db, "tvk_md_get_dependent_ddl", -1, SQLITE_UTF8, m, GetDependentDdl, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "tvk_md_set_transform_param", 2, SQLITE_UTF8, m, SetTransform, nullptr, nullptr, nullptr);
}

EmbeddedStoredObjects::TriggerParts EmbeddedStoredObjects::SplitTrigger(const QString& text)
{
    TriggerParts p;
    p.header = EmbeddedTriggerHeader::Parse(text);
    const QVector<Token> t = EmbeddedLexer::Tokens(text);
    const int block = BlockStart(t);
    if (t.size() < 2 || block < 0)
        return p;
    const int nameAt = 1;
    p.body = text.mid(t[block].pos);
    p.linesBeforeBlock = t[block].line - 1;
    int headEnd = t[block].pos;
    int depth = 0;
    for (int i = nameAt; i < block; ++i) {
        depth += EmbeddedLexer::Nesting(t[i].text);
        if (depth != 0 || !Is(t[i], "WHEN") || i + 1 >= block || t[i + 1].text != QLatin1String("("))
            continue;
        headEnd = t[i].pos;
        // the condition as written, inside the outer parentheses
        int d = 0, k = i + 1;
        for (; k < block; ++k) {
            if (t[k].text == QLatin1String("("))
                ++d;
            else if (t[k].text == QLatin1String(")") && --d == 0)
                break;
        }
        p.whenClause = text.mid(t[i + 1].pos + 1, t[qMin(k, block - 1)].pos - t[i + 1].pos - 1).trimmed();
        break;
    }
    QString head = text.mid(t[nameAt].pos, headEnd - t[nameAt].pos);
    // the head ends at its last line end, as the server keeps it
    while (!head.isEmpty() && (head.endsWith(u' ') || head.endsWith(u'\t')))
        head.chop(1);
    if (!head.endsWith(u'\n'))
        head += u'\n';
    p.description = head;
    return p;
}

void EmbeddedStoredObjects::Stored(sqlite3* db, const QString& owner, const QString& name, const QString& type, const QString& text)
{
    RecordDependencies(db, owner, name, type, text);
    if (type != QLatin1String("TRIGGER"))
        return;
    const TriggerParts p = SplitTrigger(text);
    // What the head does not tell (it does not read) stays empty; the table is the owner's
    // unless the head names another schema.
    const auto& h = p.header;
    const auto orNull = [](const QString& v) { return v.isEmpty() ? QStringLiteral("NULL") : Quote(v); };
    const QString tableOwner = !h ? QString() : h->tableOwner.isEmpty() ? owner : h->tableOwner;
    const QString tableName = h ? h->table : QString();
    QStringList stmts;
    stmts << QStringLiteral("DELETE FROM tvkcat.trigger_parts WHERE owner = %1 AND name = %2").arg(Quote(owner), Quote(name))
          << QStringLiteral("DELETE FROM tvkcat.trigger_cols WHERE trigger_owner = %1 AND trigger_name = %2").arg(Quote(owner), Quote(name))
          << QStringLiteral("INSERT OR REPLACE INTO tvkcat.trigger_refs VALUES (%1, %2, %3)")
                 .arg(Quote(owner), Quote(name), Quote(QStringLiteral("REFERENCING NEW AS %1 OLD AS %2")
                                                           .arg(h ? h->newName : QStringLiteral("NEW"), h ? h->oldName : QStringLiteral("OLD"))))
          << QStringLiteral("INSERT INTO tvkcat.trigger_parts VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %9, %10)")
                 .arg(Quote(owner), Quote(name), orNull(h ? h->TriggerType() : QString()), orNull(h ? h->TriggeringEvent() : QString()),
                      orNull(tableOwner), orNull(tableName),
                      Quote(h && h->disabled ? QStringLiteral("DISABLED") : QStringLiteral("ENABLED")), Quote(p.description),
                      orNull(p.whenClause), Quote(p.body));
    // The columns: those of UPDATE OF, and every :NEW.x / :OLD.x (NEW.x in the WHEN condition).
    struct Use {
        bool list = false, newIn = false, newOut = false, oldIn = false;
    };
    QVector<QString> order;
    QHash<QString, Use> uses;
    const auto use = [&](const QString& c) -> Use& {
        if (!uses.contains(c))
            order << c;
        return uses[c];
    };
    const QVector<Token> head = EmbeddedLexer::Tokens(p.description);
    for (int i = 0; i + 1 < head.size(); ++i)
        if (Is(head[i], "UPDATE") && Is(head[i + 1], "OF"))
            for (int k = i + 2; k < head.size() && IsName(head[k]); k += 2) {
                use(head[k].text).list = true;
                if (k + 1 >= head.size() || head[k + 1].text != QLatin1String(","))
                    break;
            }
    const auto scan = [&](const QString& part, bool colon) {
        const QVector<Token> b = EmbeddedLexer::Tokens(part);
        for (int i = 0; i + 2 < b.size(); ++i) {
            if ((!Is(b[i], "NEW") && !Is(b[i], "OLD")) || b[i + 1].text != QLatin1String(".") || !IsName(b[i + 2]))
                continue;
            if (colon != (i > 0 && b[i - 1].text == QLatin1String(":")))
                continue;
            Use& u = use(b[i + 2].text);
            const bool assigned = i + 4 < b.size() && b[i + 3].text == QLatin1String(":") && b[i + 4].text == QLatin1String("=");
            if (Is(b[i], "OLD"))
                u.oldIn = true;
            else if (assigned)
                u.newOut = true;
            else
                u.newIn = true;
        }
    };
    scan(p.whenClause, false);
    scan(p.body, true);
    for (const QString& c : order) {
        const Use& u = uses[c];
        stmts << QStringLiteral("INSERT INTO tvkcat.trigger_cols VALUES (%1, %2, %3, %4, %5, %6, %7)")
                     .arg(Quote(owner), Quote(name), orNull(tableOwner), orNull(tableName), Quote(c),
                          Quote(u.list ? QStringLiteral("YES") : QStringLiteral("NO")), Quote(ColumnUsage(u.newIn, u.newOut, u.oldIn)));
    }
    Exec(db, stmts.join(QStringLiteral("; ")));
}

void EmbeddedStoredObjects::Forget(sqlite3* db, const QString& owner, const QString& name, const QStringList& types)
{
    QStringList quoted;
    for (const QString& t : types)
        quoted << Quote(t);
    const QString o = Quote(owner), n = Quote(name);
    Exec(db, QStringLiteral("DELETE FROM tvkcat.dependencies WHERE owner = %1 AND name = %2 AND type IN (%3)").arg(o, n, quoted.join(u',')));
    if (types.contains(QStringLiteral("TRIGGER")))
        Exec(db, QStringLiteral("DELETE FROM tvkcat.trigger_parts WHERE owner = %1 AND name = %2;"
                                " DELETE FROM tvkcat.trigger_refs WHERE owner = %1 AND name = %2;"
                                " DELETE FROM tvkcat.trigger_cols WHERE trigger_owner = %1 AND trigger_name = %2").arg(o, n));
    // A dropped table's triggers go with it.
    if (types.contains(QStringLiteral("TABLE"))) {
        const QString on = QStringLiteral("(SELECT owner, name FROM tvkcat.trigger_parts WHERE table_owner = %1 AND table_name = %2)").arg(o, n);
        Exec(db, QStringLiteral("DELETE FROM tvkcat.source WHERE type = 'TRIGGER' AND (owner, name) IN %1;"
                                " DELETE FROM tvkcat.errors WHERE type = 'TRIGGER' AND (owner, name) IN %1;"
                                " DELETE FROM tvkcat.objects WHERE type = 'TRIGGER' AND (owner, name) IN %1;"
                                " DELETE FROM tvkcat.object_times WHERE type = 'TRIGGER' AND (owner, name) IN %1;"
                                " DELETE FROM tvkcat.dependencies WHERE type = 'TRIGGER' AND (owner, name) IN %1;"
                                " DELETE FROM tvkcat.trigger_refs WHERE (owner, name) IN %1;"
                                " DELETE FROM tvkcat.trigger_cols WHERE table_owner = %2 AND table_name = %3;"
                                " DELETE FROM tvkcat.trigger_parts WHERE table_owner = %2 AND table_name = %3").arg(on, o, n));
    }
    if (types.contains(QStringLiteral("VIEW")))
        Exec(db, QStringLiteral("DELETE FROM tvkcat.view_texts WHERE owner = %1 AND name = %2").arg(o, n));
    // A dropped table's or view's comments go with it, not to the next object of its name.
    if (types.contains(QStringLiteral("TABLE")) || types.contains(QStringLiteral("VIEW")))
        Exec(db, QStringLiteral("DELETE FROM tvkcat.comments WHERE owner = %1 AND table_name = %2").arg(o, n));
    if (types.contains(QStringLiteral("TABLE"))) {
        EmbeddedTableStatistics::Forget(db, owner, name);
        EmbeddedNestedTables::Forget(db, owner, name);
        EmbeddedColumnVisibility::Forget(db, owner, name);
    }
    if (types.contains(QStringLiteral("INDEX")))
        EmbeddedTableStatistics::ForgetIndex(db, owner, name);
    // Grants go with the object (a body keeps those of its package or type).
    if (!types.contains(QStringLiteral("PACKAGE BODY")) || types.size() > 1)
        Exec(db, QStringLiteral("DELETE FROM tvkcat.tab_privs WHERE owner = %1 AND table_name = %2").arg(o, n));
}

void EmbeddedStoredObjects::AfterDdl(sqlite3* db, const QString& user, const QString& sql)
{
    static const QRegularExpression view(QStringLiteral("^\\s*CREATE\\s+(?:OR\\s+REPLACE\\s+)?(?:(?:NO)?FORCE\\s+)?VIEW\\s+"
                                                        "(?:(\"[^\"]+\"|[\\w$#]+)\\s*\\.\\s*)?(\"[^\"]+\"|[\\w$#]+)(.*)$"),
                                         QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression drop(QStringLiteral("^\\s*DROP\\s+(VIEW|TABLE|SEQUENCE|INDEX)\\s+(?:(\"[^\"]+\"|[\\w$#]+)\\s*\\.\\s*)?"
                                                        "(\"[^\"]+\"|[\\w$#]+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    QRegularExpressionMatch m = view.match(sql);
    if (m.hasMatch()) {
        const QString owner = m.captured(1).isEmpty() ? user : Name(m.captured(1));
        RecordDependencies(db, owner, Name(m.captured(2)), QStringLiteral("VIEW"), m.captured(3));
        // ALL_VIEWS.TEXT: the query as written, not the text SQLite keeps
        Exec(db, QStringLiteral("INSERT OR REPLACE INTO tvkcat.view_texts VALUES (%1, %2, %3)")
                     .arg(Quote(owner), Quote(Name(m.captured(2))), Quote(ViewQueryText(m.captured(3)))));
        return;
    }
    m = drop.match(sql);
    if (m.hasMatch()) {
        Forget(db, m.captured(2).isEmpty() ? user : Name(m.captured(2)), Name(m.captured(3)), {m.captured(1).toUpper()});
        return;
    }
    static const QRegularExpression table(QStringLiteral("^\\s*(?:CREATE|ALTER)\\s+TABLE\\s+(?:(\"[^\"]+\"|[\\w$#]+)\\s*\\.\\s*)?"
                                                         "(\"[^\"]+\"|[\\w$#]+)"),
                                          QRegularExpression::CaseInsensitiveOption);
    m = table.match(sql);
    if (m.hasMatch()) {
        const QString owner = m.captured(1).isEmpty() ? user : Name(m.captured(1));
        const QString database = owner == user ? QStringLiteral("main") : owner;
        EmbeddedColumnRules::Install(db, database, owner, Name(m.captured(2)));
        if (sql.trimmed().startsWith(QLatin1String("CREATE"), Qt::CaseInsensitive))
            EmbeddedNestedTables::Created(db, database, owner, Name(m.captured(2)), sql);
        else
            EmbeddedNestedTables::Altered(db, database, owner, Name(m.captured(2)));
        if (!sql.trimmed().startsWith(QLatin1String("CREATE"), Qt::CaseInsensitive))
            EmbeddedColumnVisibility::Altered(db, database == QLatin1String("main") ? database : SqlQuote::Name(database), owner, Name(m.captured(2)), sql);
    }
}

bool EmbeddedStoredObjects::GrantOrRevoke(sqlite3* db, const QString& user, bool dba, const QString& sql)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*(GRANT|REVOKE)\\s+(.+?)\\s+ON\\s+(?:(\"[^\"]+\"|[\\w$#]+)\\s*\\.\\s*)?(\"[^\"]+\"|[\\w$#]+)\\s+"
                       "(TO|FROM)\\s+(.+?)(\\s+WITH\\s+GRANT\\s+OPTION)?\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // The demo keeps no directory objects.
    static const QRegularExpression directory(QStringLiteral("^\\s*(?:GRANT|REVOKE)\\s+.+?\\s+ON\\s+DIRECTORY\\s+(?:\"[^\"]+\"|[\\w$#]+)\\s+(?:TO|FROM)\\s"),
                                              QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    if (directory.match(sql).hasMatch())
        throw OraError::Server(942, QStringLiteral("table or view does not exist"));
    const QRegularExpressionMatch m = re.match(sql);
    if (!m.hasMatch())
        return false;
    const bool grant = m.captured(1).toUpper() == QLatin1String("GRANT");
    if (grant != (m.captured(5).toUpper() == QLatin1String("TO")) || (!grant && !m.captured(7).isEmpty()))
        throw OraError::Server(905, QStringLiteral("missing keyword"));
    QString owner = m.captured(3).isEmpty() ? user : Name(m.captured(3));
    QString object = Name(m.captured(4));
    auto typeOf = [&](const QString& o, const QString& n) {
        const auto r = Rows(db, "SELECT OBJECT_TYPE FROM temp.\"ALL_OBJECTS\" WHERE OWNER = ?1 AND OBJECT_NAME = tvk_name(?2)"
                                " AND OBJECT_TYPE NOT IN ('INDEX', 'TRIGGER', 'PACKAGE BODY', 'TYPE BODY')"
                                " UNION ALL SELECT 'SYNONYM' FROM tvkcat.synonyms WHERE owner = ?1 AND synonym_name = ?2", {o, n});
        return r.isEmpty() ? QString() : r[0][0];
    };
    QString type = typeOf(owner, object);
    if (type.isEmpty() && m.captured(3).isEmpty())
        if (typeOf(QStringLiteral("PUBLIC"), object) == QLatin1String("SYNONYM"))
            owner = QStringLiteral("PUBLIC"), type = QStringLiteral("SYNONYM");
    // A grant on a synonym is a grant on what it names.
    for (int hops = 0; type == QLatin1String("SYNONYM") && hops < 8; ++hops) {
        const auto r = Rows(db, "SELECT table_owner, table_name FROM tvkcat.synonyms WHERE owner = ?1 AND synonym_name = ?2", {owner, object});
        if (r.isEmpty())
            break;
        owner = r[0][0];
        object = r[0][1];
        type = typeOf(owner, object);
    }
    if (type.isEmpty() || type == QLatin1String("SYNONYM"))
        throw OraError::Server(942, QStringLiteral("table or view does not exist"));

    const QStringList valid = ValidPrivileges(type);
    QStringList privs;
    for (const QString& written : m.captured(2).split(u',')) {
        const QString p = written.simplified().toUpper();
        if (p == QLatin1String("ALL") || p == QLatin1String("ALL PRIVILEGES")) {
            privs << valid;
        } else if (!valid.contains(p)) {
            if (type == QLatin1String("SEQUENCE"))
                throw OraError::Server(2205, QStringLiteral("only SELECT and ALTER privileges are valid for sequences"));
            if (valid.contains(QStringLiteral("EXECUTE")))
                throw OraError::Server(2225, QStringLiteral("only EXECUTE and DEBUG privileges are valid for procedures"));
            if (p == QLatin1String("EXECUTE"))
                throw OraError::Server(2224, QStringLiteral("EXECUTE privileges not allowed for tables"));
            throw OraError::Server(990, QStringLiteral("missing or invalid privilege"));
        } else {
            privs << p;
        }
    }
    QStringList grantees;
    for (const QString& written : m.captured(6).split(u',')) {
        const QString g = Name(written);
        if (g == user)
            throw OraError::Server(1749, QStringLiteral("you may not GRANT/REVOKE privileges to/from yourself"));
        const bool role = EmbeddedAccountDdl::IsRole(db, g);
        if (g != QLatin1String("PUBLIC") && !role && !EmbeddedAccountDdl::IsUser(db, g))
            throw OraError::Server(1917, QStringLiteral("user or role '%1' does not exist").arg(g));
        // PUBLIC may hold the grant option; a role never.
        if (role && grant && !m.captured(7).isEmpty())
            throw OraError::Server(1926, QStringLiteral("cannot GRANT to a role WITH GRANT OPTION"));
        grantees << g;
    }
    QStringList stmts;
    for (const QString& g : grantees)
        for (const QString& p : privs) {
            const QString key = QStringLiteral("grantee = %1 AND owner = %2 AND table_name = %3 AND privilege = %4")
                                    .arg(Quote(g), Quote(owner), Quote(object), Quote(p));
            if (grant) {
                // The owner, a DBA or a holder of the privilege with its grant option may pass it on.
                if (owner != user && !dba
                    && Rows(db, "SELECT 1 FROM tvkcat.tab_privs WHERE grantee = ?1 AND owner = ?2 AND table_name = ?3"
                                " AND privilege = ?4 AND grantable = 'YES'", {user, owner, object, p}).isEmpty())
                    throw OraError::Server(1031, QStringLiteral("insufficient privileges"));
                const QString grantable = m.captured(7).isEmpty() ? QStringLiteral("NO") : QStringLiteral("YES");
                stmts << QStringLiteral("DELETE FROM tvkcat.tab_privs WHERE %1 AND grantor = %2").arg(key, Quote(user))
                      << QStringLiteral("INSERT INTO tvkcat.tab_privs VALUES (%1, %2, %3, %4, %5, %6, %7)")
                             .arg(Quote(user), Quote(g), Quote(owner), Quote(object), Quote(p), Quote(grantable), Quote(type));
            } else {
                const auto granted = [&](const QString& by) {
                    return !Rows(db, "SELECT 1 FROM tvkcat.tab_privs WHERE grantee = ?1 AND owner = ?2 AND table_name = ?3"
                                     " AND privilege = ?4 AND grantor = ?5", {g, owner, object, p, by}).isEmpty();
                };
                // A DBA (GRANT ANY OBJECT PRIVILEGE) takes back what the owner granted, too.
                QString grantor = user;
                if (!granted(user)) {
                    if (!dba || !granted(owner))
                        throw OraError::Server(1927, QStringLiteral("cannot REVOKE privileges you did not grant"));
                    grantor = owner;
                }
                stmts << QStringLiteral("DELETE FROM tvkcat.tab_privs WHERE %1 AND grantor = %2").arg(key, Quote(grantor));
            }
        }
    Exec(db, QStringLiteral("SAVEPOINT tvk_grant"));
    try {
        Exec(db, stmts.join(QStringLiteral("; ")));
        if (!grant)
            RevokeGrantedOn(db, owner, object, grantees, privs);
        EmbeddedObjectTimes::Touched(db, owner, object, type);
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK TO tvk_grant; RELEASE tvk_grant", nullptr, nullptr, nullptr);
        throw;
    }
    Exec(db, QStringLiteral("RELEASE tvk_grant"));
    return true;
}

QVector<EmbeddedStoredObjects::Missing> EmbeddedStoredObjects::MissingTables(sqlite3* db, const QString& owner, const QString& text)
{
    QVector<Missing> out;
    const QVector<Token> t = EmbeddedLexer::Tokens(text);
    const Objects objs = LoadObjects(db);
    QSet<QString> local; // names a WITH clause or a cursor declares
    for (int i = 0; i + 2 < t.size(); ++i)
        if (IsName(t[i]) && Is(t[i + 1], "AS") && t[i + 2].text == QLatin1String("("))
            local.insert(t[i].text);
    const auto exists = [&](const QString& o, const QString& n) {
        if (local.contains(n) && o.isEmpty())
            return true;
        if (!o.isEmpty())
            return !objs.Find(o, n).isEmpty();
        if (!objs.Find(owner, n).isEmpty() || !objs.Find(QStringLiteral("PUBLIC"), n).isEmpty())
            return true;
        // DUAL and the dictionary views
        return !Rows(db, "SELECT 1 FROM temp.sqlite_master WHERE upper(name) = ?1", {n}).isEmpty();
    };
    // parentheses that open a function's arguments: FROM inside them is EXTRACT's or TRIM's
    QVector<bool> call;
    for (int i = 0; i < t.size(); ++i) {
        const Token& k = t[i];
        if (k.text == QLatin1String("(")) {
            call.push_back(i > 0 && t[i - 1].kind == EmbeddedLexer::Kind::Word && !Is(t[i - 1], "IN") && !Is(t[i - 1], "EXISTS")
                           && !Is(t[i - 1], "FROM") && !Is(t[i - 1], "JOIN") && !Is(t[i - 1], "AS"));
            continue;
        }
        if (k.text == QLatin1String(")")) {
            if (!call.isEmpty())
                call.pop_back();
            continue;
        }
        if (!call.isEmpty() && call.last())
            continue;
        bool table = false;
        if (Is(k, "FROM") || Is(k, "JOIN"))
            table = true;
        else if (Is(k, "INTO") && i > 0 && (Is(t[i - 1], "INSERT") || Is(t[i - 1], "MERGE")))
            table = true;
        else if (Is(k, "UPDATE") && !(i > 0 && (Is(t[i - 1], "FOR") || Is(t[i - 1], "OR") || Is(t[i - 1], "BEFORE") || Is(t[i - 1], "AFTER") || Is(t[i - 1], "OF"))))
            table = true;
        else if (Is(k, "DELETE") && i + 1 < t.size() && !Is(t[i + 1], "FROM") && !(i > 0 && (Is(t[i - 1], "OR") || Is(t[i - 1], "BEFORE") || Is(t[i - 1], "AFTER") || Is(t[i - 1], "OF"))))
            table = true;
        if (!table || i + 1 >= t.size() || !IsName(t[i + 1]))
            continue;
        int at = i + 1;
        QString o, n = t[at].text;
        if (at + 2 < t.size() && t[at + 1].text == QLatin1String(".") && IsName(t[at + 2]) && objs.schemas.contains(n)) {
            o = n;
            at += 2;
            n = t[at].text;
        }
        if (exists(o, n))
            continue;
        out.push_back({t[i + 1].line, t[i + 1].col, QStringLiteral("PL/SQL: ORA-00942: table or view does not exist")});
        // and the statement it stands in
        int s = i;
        while (s > 0 && !Is(t[s], "SELECT") && !Is(t[s], "INSERT") && !Is(t[s], "UPDATE") && !Is(t[s], "DELETE") && !Is(t[s], "MERGE"))
            --s;
        out.push_back({t[s].line, t[s].col, QStringLiteral("PL/SQL: SQL Statement ignored")});
    }
    return out;
}
