#include "ora/embedded/EmbeddedMviewLogs.h"

#include "ora/core/OraError.h"
#include "ora/core/SqlQuote.h"
#include "ora/embedded/EmbeddedLexer.h"
#include "ora/embedded/EmbeddedMviewText.h"
#include "ora/embedded/EmbeddedNames.h"
#include "ora/embedded/EmbeddedSql.h"

#include <QRegularExpression>

namespace {
constexpr auto NameOf = &EmbeddedMviewText::NameOf;
constexpr auto Quoted = &EmbeddedMviewText::Quoted;
constexpr auto Between = &EmbeddedMviewText::Between;
constexpr auto PrimaryKey = &EmbeddedMviewText::PrimaryKey;
using Token = EmbeddedLexer::Token;
using EmbeddedSql::Rows;
using SqlQuote::Literal;
using SqlQuote::Name;

constexpr auto IsWord = &EmbeddedLexer::IsWordAt;
constexpr auto IsPunct = &EmbeddedLexer::IsPunctAt;

[[noreturn]] void Refuse(int code, const QString& text, const QVector<Token>& t, int at)
{
    throw OraError::Server(code, text, at < t.size() ? t[at].pos : -1);
}

QString Bare(const QString& database)
{
    return database.startsWith(u'"') ? database.mid(1, database.size() - 2) : database;
}

// The engine's columns of a table, in order.
QStringList ColumnsOf(sqlite3* db, const QString& database, const QString& table)
{
    QStringList out;
    for (const QStringList& r : Rows(db, QStringLiteral("SELECT p.name FROM %1.sqlite_master m JOIN pragma_table_info(m.name, ?2) p"
                                                        " WHERE m.type = 'table' AND upper(m.name) = upper(?1) ORDER BY p.cid")
                                             .arg(database),
                                     {table, Bare(database)}))
        out << r[0];
    return out;
}

QString Named(const QStringList& list, const QString& name)
{
    for (const QString& c : list)
        if (c.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return QString();
}

// A column's type as CREATE TABLE writes it, from the dictionary.
QString TypeOf(sqlite3* db, const QString& owner, const QString& table, const QString& column)
{
    const auto r = Rows(db, QStringLiteral("SELECT DATA_TYPE, DATA_LENGTH, DATA_PRECISION, DATA_SCALE, CHAR_LENGTH FROM temp.\"ALL_TAB_COLUMNS\""
                                           " WHERE OWNER = ?1 AND TABLE_NAME = tvk_name(?2) AND COLUMN_NAME = tvk_name(?3)"),
                        {owner, table, column});
    if (r.isEmpty())
        return QString();
    const QStringList& v = r[0];
    const QString& type = v[0];
    if (type == QLatin1String("NUMBER"))
        return v[2].isEmpty() ? type : v[3].isEmpty() || v[3] == QLatin1String("0") ? QStringLiteral("NUMBER(%1)").arg(v[2])
                                                                                     : QStringLiteral("NUMBER(%1,%2)").arg(v[2], v[3]);
    if (type == QLatin1String("VARCHAR2") || type == QLatin1String("CHAR") || type == QLatin1String("NVARCHAR2") || type == QLatin1String("NCHAR"))
        return QStringLiteral("%1(%2)").arg(type, v[4].isEmpty() || v[4] == QLatin1String("0") ? v[1] : v[4]);
    if (type == QLatin1String("RAW"))
        return QStringLiteral("RAW(%1)").arg(v[1]);
    return type;
}

struct Target {
    QString owner, master;
    int end = 0;
};

// ... LOG ON [owner.]master, t[at] being ON.
Target ReadTarget(const EmbeddedMviews::Session& s, const QVector<Token>& t, int at)
{
    if (!IsWord(t, at, "ON"))
        Refuse(905, QStringLiteral("missing keyword"), t, at);
    ++at;
    if (at >= t.size() || !EmbeddedLexer::IsName(t[at]))
        Refuse(903, QStringLiteral("invalid table name"), t, at);
    if (IsPunct(t, at + 1, ".")) {
        if (at + 2 >= t.size() || !EmbeddedLexer::IsName(t[at + 2]))
            Refuse(903, QStringLiteral("invalid table name"), t, at + 2);
        return {NameOf(t[at]), NameOf(t[at + 2]), at + 3};
    }
    return {s.currentSchema, NameOf(t[at]), at + 1};
}

// The WITH list's items and the NEW VALUES choice; at moves past them.
struct With {
    bool rowid = false, primaryKey = false, sequence = false, objectId = false, any = false;
    QStringList columns;
    QString newValues; // INCLUDING, EXCLUDING or empty
};

void ReadItems(const QVector<Token>& t, int& at, With& w)
{
    for (;;) {
        if (IsWord(t, at, "ROWID")) {
            w.rowid = w.any = true;
            ++at;
        } else if (IsWord(t, at, "PRIMARY") && IsWord(t, at + 1, "KEY")) {
            w.primaryKey = w.any = true;
            at += 2;
        } else if (IsWord(t, at, "SEQUENCE")) {
            w.sequence = w.any = true;
            ++at;
        } else if (IsWord(t, at, "OBJECT") && IsWord(t, at + 1, "ID")) {
            w.objectId = w.any = true;
            at += 2;
        } else if (!IsPunct(t, at, "(")) {
            break;
        }
        if (IsPunct(t, at, "(")) {
            const int close = EmbeddedLexer::Closing(t, at);
            for (int i = at + 1; i < close; ++i) {
                if (EmbeddedLexer::IsName(t[i]))
                    w.columns << NameOf(t[i]);
                else if (!IsPunct(t, i, ","))
                    Refuse(904, QStringLiteral("invalid identifier"), t, i);
            }
            w.any = true;
            at = close + 1;
        }
        if (!IsPunct(t, at, ","))
            break;
        ++at;
    }
}

void ReadNewValues(const QVector<Token>& t, int& at, With& w)
{
    if ((IsWord(t, at, "INCLUDING") || IsWord(t, at, "EXCLUDING")) && IsWord(t, at + 1, "NEW") && IsWord(t, at + 2, "VALUES")) {
        w.newValues = t[at].text;
        at += 3;
    }
}

bool IsClause(const QVector<Token>& t, int i)
{
    return IsWord(t, i, "WITH") || IsWord(t, i, "ADD") || IsWord(t, i, "INCLUDING") || IsWord(t, i, "EXCLUDING") || IsWord(t, i, "PURGE")
           || IsPunct(t, i, ";");
}

QString LogTableName(const QString& master)
{
    // The server keeps 20 characters of the master's name.
    return QStringLiteral("MLOG$_") + master.left(20);
}

void Save(sqlite3* db, const EmbeddedMviewLogs::Log& log)
{
    EmbeddedSql::Run(db, QStringLiteral("INSERT OR REPLACE INTO tvkcat.mview_logs (owner, master, rowids, primary_key, sequence, new_values, filter, created)"
                                        " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, coalesce((SELECT created FROM tvkcat.mview_logs WHERE owner = ?1 AND master = ?2),"
                                        " datetime('now', 'localtime')))"),
                     {log.owner, log.master, log.rowids ? QStringLiteral("1") : QStringLiteral("0"), log.primaryKey ? QStringLiteral("1") : QStringLiteral("0"),
                      log.sequence ? QStringLiteral("1") : QStringLiteral("0"), log.newValues ? QStringLiteral("1") : QStringLiteral("0"),
                      log.filter.join(u',')});
}

// The definitions of the log's columns for the key, filter columns and the others asked for.
QStringList Definitions(sqlite3* db, const EmbeddedMviewLogs::Log& log, const QStringList& columns, bool rowid, bool sequence)
{
    QStringList out;
    for (const QString& c : columns) {
        const QString type = TypeOf(db, log.owner, log.master, c);
        out << Name(EmbeddedNames::Oracle(c)) + u' ' + type;
    }
    if (rowid)
        out << QStringLiteral("M_ROW$$ VARCHAR2(255)");
    if (sequence)
        out << QStringLiteral("SEQUENCE$$ NUMBER");
    return out;
}

void Create(const EmbeddedMviews::Session& s, const QString& sql, const QVector<Token>& t)
{
    const Target target = ReadTarget(s, t, 4);
    const QString database = s.database(target.owner);
    const QStringList masterColumns = database.isEmpty() ? QStringList() : ColumnsOf(s.db, database, target.master);
    if (masterColumns.isEmpty())
        throw OraError::Server(942, QStringLiteral("table or view does not exist"));
    if (target.owner != s.user && !s.dba)
        throw OraError::Server(1031, QStringLiteral("insufficient privileges"));
    EmbeddedMviewLogs::Log log;
    if (EmbeddedMviewLogs::Find(s.db, target.owner, target.master, log))
        throw OraError::Server(12000, QStringLiteral("a materialized view log already exists on table '%1'").arg(EmbeddedNames::Oracle(target.master)));
    int at = target.end;
    while (at < t.size() && !IsClause(t, at))
        ++at;
    const QString physical = Between(sql, t, target.end, at);
    With w;
    if (IsWord(t, at, "WITH")) {
        ++at;
        ReadItems(t, at, w);
        if (!w.any)
            Refuse(905, QStringLiteral("missing keyword"), t, at);
    }
    ReadNewValues(t, at, w);
    if (IsWord(t, at, "PURGE"))
        throw OraError::Server(3001, QStringLiteral("unimplemented feature (PURGE of a materialized view log in the demo instance)"));
    if (at < t.size() && !IsPunct(t, at, ";"))
        Refuse(905, QStringLiteral("missing keyword"), t, at);
    if (w.objectId)
        throw OraError::Server(3001, QStringLiteral("unimplemented feature (WITH OBJECT ID in the demo instance)"));
    log.owner = target.owner;
    log.master = target.master;
    log.table = LogTableName(target.master);
    // The key is recorded unless the log is of row ids (or object ids) alone, as the server's default.
    log.primaryKey = w.primaryKey || !w.rowid;
    log.rowids = w.rowid;
    log.sequence = w.sequence;
    log.newValues = w.newValues == QLatin1String("INCLUDING");
    if (log.primaryKey) {
        log.keys = PrimaryKey(s.db, target.owner, target.master);
        if (log.keys.isEmpty())
            throw OraError::Server(12014, QStringLiteral("table '%1' does not contain a primary key constraint").arg(EmbeddedNames::Oracle(target.master)));
    }
    for (const QString& c : w.columns) {
        const QString found = Named(masterColumns, c);
        if (found.isEmpty())
            throw OraError::Server(904, QStringLiteral("\"%1\": invalid identifier").arg(EmbeddedNames::Oracle(c)));
        if (!Named(log.keys, found).isEmpty())
            throw OraError::Server(12026, QStringLiteral("invalid filter column detected"));
        if (Named(log.filter, found).isEmpty())
            log.filter << found.toUpper();
    }
    QStringList columns = log.keys;
    columns += log.filter;
    QStringList definitions = Definitions(s.db, log, columns, log.rowids, log.sequence);
    definitions << QStringLiteral("SNAPTIME$$ DATE") << QStringLiteral("DMLTYPE$$ VARCHAR2(1)") << QStringLiteral("OLD_NEW$$ VARCHAR2(1)")
                << QStringLiteral("CHANGE_VECTOR$$ RAW(255)");
    const QString table = Name(EmbeddedNames::Oracle(log.owner)) + u'.' + Name(EmbeddedNames::Oracle(log.table));
    s.execute(QStringLiteral("CREATE TABLE %1 (%2) %3").arg(table, definitions.join(QStringLiteral(", ")), physical));
    try {
        Save(s.db, log);
        EmbeddedMviews::InstallMasterTriggers(s.db, database, log.owner, log.master);
        s.commit();
    } catch (...) {
        EmbeddedSql::Rows(s.db, QStringLiteral("DELETE FROM tvkcat.mview_logs WHERE owner = ?1 AND master = ?2"), {log.owner, log.master});
        try {
            s.execute(QStringLiteral("DROP TABLE %1 PURGE").arg(table));
        } catch (const OraError&) {
        }
        throw;
    }
}

OraError NoLog(const Target& target)
{
    return OraError::Server(12002, QStringLiteral("there is no materialized view log on table %1").arg(Quoted(target.owner, target.master)));
}

void Drop(const EmbeddedMviews::Session& s, const QVector<Token>& t)
{
    const Target target = ReadTarget(s, t, 4);
    EmbeddedMviewLogs::Log log;
    if (!EmbeddedMviewLogs::Find(s.db, target.owner, target.master, log))
        throw NoLog(target);
    if (target.owner != s.user && !s.dba)
        throw OraError::Server(1031, QStringLiteral("insufficient privileges"));
    s.commit();
    EmbeddedSql::Run(s.db, QStringLiteral("DELETE FROM tvkcat.mview_logs WHERE owner = ?1 AND master = ?2"), {log.owner, log.master});
    EmbeddedMviews::InstallMasterTriggers(s.db, s.database(log.owner), log.owner, log.master);
    s.commit();
    s.execute(QStringLiteral("DROP TABLE %1 PURGE").arg(Name(EmbeddedNames::Oracle(log.owner)) + u'.' + Name(EmbeddedNames::Oracle(log.table))));
}

void Alter(const EmbeddedMviews::Session& s, const QString& sql, const QVector<Token>& t)
{
    const Target target = ReadTarget(s, t, 4);
    EmbeddedMviewLogs::Log log;
    if (!EmbeddedMviewLogs::Find(s.db, target.owner, target.master, log))
        throw NoLog(target);
    if (target.owner != s.user && !s.dba)
        throw OraError::Server(1031, QStringLiteral("insufficient privileges"));
    int at = target.end;
    while (at < t.size() && !IsClause(t, at))
        ++at;
    const QString physical = Between(sql, t, target.end, at);
    With w;
    if (IsWord(t, at, "ADD")) {
        ++at;
        ReadItems(t, at, w);
        if (!w.any)
            Refuse(905, QStringLiteral("missing keyword"), t, at);
    }
    ReadNewValues(t, at, w);
    if (at < t.size() && !IsPunct(t, at, ";"))
        Refuse(905, QStringLiteral("missing keyword"), t, at);
    const QString database = s.database(log.owner);
    const QStringList masterColumns = ColumnsOf(s.db, s.database(log.owner), log.master);
    QStringList keys, filter;
    if (w.primaryKey && !log.primaryKey) {
        keys = PrimaryKey(s.db, log.owner, log.master);
        if (keys.isEmpty())
            throw OraError::Server(12014, QStringLiteral("table '%1' does not contain a primary key constraint").arg(EmbeddedNames::Oracle(log.master)));
    }
    for (const QString& c : w.columns) {
        const QString found = Named(masterColumns, c);
        if (found.isEmpty())
            throw OraError::Server(904, QStringLiteral("\"%1\": invalid identifier").arg(EmbeddedNames::Oracle(c)));
        if (!Named(log.filter, found).isEmpty() || !Named(log.keys, found).isEmpty() || !Named(keys, found).isEmpty())
            throw OraError::Server(12026, QStringLiteral("invalid filter column detected"));
        filter << found.toUpper();
    }
    QStringList added = keys;
    for (const QString& k : keys)
        if (!Named(log.filter, k).isEmpty())
            added.removeAll(k); // a filter column already there holds the key too
    added += filter;
    const QStringList definitions = Definitions(s.db, log, added, w.rowid && !log.rowids, w.sequence && !log.sequence);
    const QString table = Name(EmbeddedNames::Oracle(log.owner)) + u'.' + Name(EmbeddedNames::Oracle(log.table));
    if (!physical.isEmpty())
        s.execute(QStringLiteral("ALTER TABLE %1 %2").arg(table, physical));
    if (!definitions.isEmpty())
        s.execute(QStringLiteral("ALTER TABLE %1 ADD (%2)").arg(table, definitions.join(QStringLiteral(", "))));
    if (physical.isEmpty() && definitions.isEmpty())
        s.commit();
    if (!keys.isEmpty()) {
        log.primaryKey = true;
        log.keys = keys;
    }
    log.rowids = log.rowids || w.rowid;
    log.sequence = log.sequence || w.sequence;
    log.filter += filter;
    if (!w.newValues.isEmpty())
        log.newValues = w.newValues == QLatin1String("INCLUDING");
    Save(s.db, log);
    EmbeddedMviews::InstallMasterTriggers(s.db, database, log.owner, log.master);
    s.commit();
}
} // namespace

bool EmbeddedMviewLogs::Find(sqlite3* db, const QString& owner, const QString& master, Log& out)
{
    const auto r = Rows(db, QStringLiteral("SELECT owner, master, rowids, primary_key, sequence, new_values, filter FROM tvkcat.mview_logs"
                                           " WHERE owner = ?1 AND upper(master) = upper(?2)"),
                        {owner, master});
    if (r.isEmpty())
        return false;
    const QStringList& v = r[0];
    out = Log{};
    out.owner = v[0];
    out.master = v[1];
    out.table = LogTableName(v[1]);
    out.rowids = v[2] == QLatin1String("1");
    out.primaryKey = v[3] == QLatin1String("1");
    out.sequence = v[4] == QLatin1String("1");
    out.newValues = v[5] == QLatin1String("1");
    out.filter = v[6].split(u',', Qt::SkipEmptyParts);
    if (out.primaryKey)
        out.keys = PrimaryKey(db, out.owner, out.master);
    return true;
}

bool EmbeddedMviewLogs::Run(const EmbeddedMviews::Session& s, const QString& sql)
{
    QVector<Token> t = EmbeddedLexer::Tokens(sql);
    if (IsWord(t, 1, "SNAPSHOT"))
        t.insert(1, t[1]);
    if (!IsWord(t, 3, "LOG"))
        return false;
    if (IsWord(t, 0, "CREATE"))
        Create(s, sql, t);
    else if (IsWord(t, 0, "DROP"))
        Drop(s, t);
    else
        Alter(s, sql, t);
    return true;
}

QStringList EmbeddedMviewLogs::TriggerBodies(sqlite3* db, const QString& database, const Log& log)
{
    const QStringList logColumns = ColumnsOf(db, database, log.table);
    const QStringList masterColumns = ColumnsOf(db, database, log.master);
    if (logColumns.isEmpty())
        return {};
    QStringList values = log.keys;
    for (const QString& f : log.filter)
        if (Named(values, f).isEmpty())
            values << f;
    QStringList names, recorded; // log column, master column
    for (const QString& v : values) {
        const QString l = Named(logColumns, v), m = Named(masterColumns, v);
        if (!l.isEmpty() && !m.isEmpty()) {
            names << Name(l);
            recorded << Name(m);
        }
    }
    const QString rowidColumn = Named(logColumns, QStringLiteral("M_ROW$$"));
    const QString sequenceColumn = Named(logColumns, QStringLiteral("SEQUENCE$$"));
    if (!rowidColumn.isEmpty())
        names << Name(rowidColumn);
    if (!sequenceColumn.isEmpty())
        names << Name(sequenceColumn);
    names << QStringLiteral("\"SNAPTIME$$\"") << QStringLiteral("\"DMLTYPE$$\"") << QStringLiteral("\"OLD_NEW$$\"") << QStringLiteral("\"CHANGE_VECTOR$$\"");
    const QString logTable = Name(log.table);
    // The changed columns of an update, a bit each from bit 1 on, as the server's vector.
    QStringList changed;
    for (const QString& c : masterColumns)
        changed << QStringLiteral("OLD.%1 IS NOT NEW.%1").arg(Name(c));
    const auto row = [&](const char* side, const char* type, const char* oldNew, const QString& vector) {
        QStringList v;
        for (const QString& c : recorded)
            v << QStringLiteral("%1.%2").arg(QLatin1String(side), c);
        if (!rowidColumn.isEmpty())
            v << QStringLiteral("%1.rowid").arg(QLatin1String(side));
        if (!sequenceColumn.isEmpty())
            v << QStringLiteral("(SELECT coalesce(max(rowid), 0) + 1 FROM %1)").arg(logTable);
        v << QStringLiteral("'4000-01-01 00:00:00'") << Literal(QLatin1String(type)) << Literal(QLatin1String(oldNew)) << vector;
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3);").arg(logTable, names.join(QStringLiteral(", ")), v.join(QStringLiteral(", ")));
    };
    QStringList keyChanged;
    for (const QString& k : log.keys)
        if (const QString m = Named(masterColumns, k); !m.isEmpty())
            keyChanged << QStringLiteral("OLD.%1 IS NOT NEW.%1").arg(Name(m));
    const QString vector = QStringLiteral("tvk_change_vector(%1)").arg(changed.join(QStringLiteral(", ")));
    QString update = row("OLD", "U", log.newValues ? "O" : "U", vector);
    // The new row goes too when its values are kept, or when its key moved.
    if (log.newValues)
        update += row("NEW", "U", "N", vector);
    else if (!keyChanged.isEmpty())
        update += row("NEW", "U", "N", vector).replace(QStringLiteral("VALUES ("), QStringLiteral("SELECT ")).chopped(2)
                  + QStringLiteral(" WHERE %1;").arg(keyChanged.join(QStringLiteral(" OR ")));
    return {row("NEW", "I", "N", QStringLiteral("X'FE'")), update, row("OLD", "D", "O", QStringLiteral("X'00'"))};
}

void EmbeddedMviewLogs::Purge(sqlite3* db, const QString& database, const Log& log, const QString& refreshed, qint64 refreshedUpto)
{
    if (database.isEmpty())
        return;
    const QString master = u'|' + log.owner + u'.' + log.master.toUpper() + u'|';
    const auto least = Rows(db, QStringLiteral("SELECT min(CASE WHEN owner || '.' || name = ?2 THEN ?3 ELSE log_upto END) FROM tvkcat.mviews"
                                               " WHERE fast_ok = 1 AND instr(masters, ?1) > 0"),
                            {master, refreshed, QString::number(refreshedUpto)});
    const QString table = database + u'.' + Name(log.table);
    if (least.isEmpty() || least[0][0].isNull())
        EmbeddedSql::Exec(db, QStringLiteral("DELETE FROM %1").arg(table));
    else
        EmbeddedSql::Run(db, QStringLiteral("DELETE FROM %1 WHERE rowid <= ?1").arg(table), {least[0][0]});
    // Emptied, the log numbers its rows from 1 again: so do the views' marks.
    if (Rows(db, QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(table)).isEmpty())
        EmbeddedMviews::CatalogWrite(db, QStringLiteral("UPDATE tvkcat.mviews SET log_upto = 0 WHERE instr(masters, ?1) > 0 AND log_upto <> 0"), {master});
}

QString EmbeddedMviewLogs::Ddl(sqlite3* db, const QString& owner, const QString& name, bool terminator)
{
    Log log;
    const auto byTable = Rows(db, QStringLiteral("SELECT master FROM tvkcat.mview_logs WHERE owner = ?1"), {owner});
    bool found = false;
    for (const QStringList& r : byTable)
        if (LogTableName(r[0]).compare(name, Qt::CaseInsensitive) == 0 || r[0].compare(name, Qt::CaseInsensitive) == 0)
            found = Find(db, owner, r[0], log);
    if (!found)
        return QString();
    const auto seg = Rows(db, QStringLiteral("SELECT TABLESPACE_NAME, PCT_FREE, INI_TRANS, MAX_TRANS, LOGGING FROM temp.\"ALL_TABLES\""
                                             " WHERE OWNER = ?1 AND TABLE_NAME = tvk_name(?2)"),
                          {owner, log.table});
    QString out = QStringLiteral("\n  CREATE MATERIALIZED VIEW LOG ON %1\n").arg(Quoted(log.owner, log.master));
    if (!seg.isEmpty())
        out += QStringLiteral(" PCTFREE %1 PCTUSED 40 INITRANS %2 MAXTRANS %3 %4\n  TABLESPACE \"%5\"\n")
                   .arg(seg[0][1], seg[0][2], seg[0][3], seg[0][4] == QLatin1String("NO") ? QStringLiteral("NOLOGGING") : QStringLiteral("LOGGING"),
                        seg[0][0]);
    QStringList with;
    if (log.primaryKey)
        with << QStringLiteral("PRIMARY KEY");
    if (log.rowids)
        with << QStringLiteral("ROWID");
    if (log.sequence)
        with << QStringLiteral("SEQUENCE");
    QString list = with.join(QStringLiteral(", "));
    if (!log.filter.isEmpty()) {
        QStringList quoted;
        for (const QString& f : log.filter)
            quoted << u'"' + EmbeddedNames::Oracle(f) + u'"';
        list += QStringLiteral(" (") + quoted.join(QStringLiteral(", ")) + u')';
    }
    out += QStringLiteral("  WITH ") + list.trimmed() + (log.newValues ? QStringLiteral(" INCLUDING NEW VALUES") : QStringLiteral(" EXCLUDING NEW VALUES"));
    return out + (terminator ? QStringLiteral(";") : QString());
}
