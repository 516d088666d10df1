#include "ora/embedded/EmbeddedRecycleBin.h"

#include "ora/core/OraError.h"
#include "ora/core/SqlQuote.h"
#include "ora/embedded/EmbeddedLexer.h"
#include "ora/embedded/EmbeddedNames.h"
#include "ora/embedded/EmbeddedObjectTimes.h"
#include "ora/embedded/EmbeddedParameters.h"
#include "ora/embedded/EmbeddedSql.h"
#include "ora/embedded/EmbeddedTableKeys.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QUuid>

#include <sqlite3.h>

namespace {

using Token = EmbeddedLexer::Token;
using Kind = EmbeddedLexer::Kind;
using EmbeddedSql::Rows;

// A name as a statement writes it: quoted, in Oracle's form (the session's run turns it into
// the engine's again).
QString Q(const QString& engineName)
{
    return SqlQuote::Name(EmbeddedNames::Oracle(engineName));
}

QString Now()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd:HH:mm:ss"));
}

// The server's times in the bin read 2024-05-01:13:45:10.
QString BinTime(const QString& date)
{
    QString t = date.left(19);
    if (t.size() > 10)
        t[10] = u':';
    return t;
}

qint64 NextScn(sqlite3* db)
{
    EmbeddedSql::Exec(db, QStringLiteral("UPDATE tvkcat.recyclebin_scn SET last = last + 1 WHERE id = 1"));
    return Rows(db, QStringLiteral("SELECT last FROM tvkcat.recyclebin_scn WHERE id = 1")).value(0).value(0).toLongLong();
}

// The pages of one segment of a schema file, its blocks.
qint64 Blocks(sqlite3* db, const QString& database, const QString& engineName)
{
    return Rows(db, QStringLiteral("SELECT count(*) FROM dbstat(%1) WHERE name = ?1").arg(SqlQuote::Literal(database)), {engineName})
        .value(0)
        .value(0)
        .toLongLong();
}

QString DatabaseOf(sqlite3* db, const QString& owner, const QString& table)
{
    for (const QStringList& r : Rows(db, QStringLiteral("PRAGMA database_list")))
        if (!Rows(db, QStringLiteral("SELECT 1 FROM \"%1\".sqlite_master WHERE type = 'table' AND name = ?1").arg(r.value(1)), {table}).isEmpty()
            && (r.value(1) == QLatin1String("main") || r.value(1).compare(owner, Qt::CaseInsensitive) == 0))
            return r.value(1);
    return QStringLiteral("main");
}

void Record(sqlite3* db, const QString& owner, const QString& binName, const QString& original, const QString& type,
            const QString& tablespace, const QString& created, qint64 scn, qint64 base, qint64 own, qint64 space, const QString& droptime)
{
    EmbeddedSql::Run(db, QStringLiteral("INSERT INTO tvkcat.recyclebin(owner, object_name, original_name, type, ts_name, createtime,"
                                        " droptime, dropscn, related, base_object, purge_object, space)"
                                        " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?9, ?10, ?11)"),
                     {owner, binName, original, type, tablespace, BinTime(created), droptime, QString::number(scn), QString::number(base),
                      QString::number(own), QString::number(space)});
}

// Renames a trigger everywhere the catalog keeps it.
void RenameTrigger(sqlite3* db, const QString& owner, const QString& from, const QString& to)
{
    EmbeddedSql::Run(db, QStringLiteral("UPDATE tvkcat.trigger_parts SET name = ?3 WHERE owner = ?1 AND name = ?2"), {owner, from, to});
    for (const char* table : {"objects", "source", "errors", "dependencies", "plsql_settings"})
        EmbeddedSql::Run(db, QStringLiteral("UPDATE tvkcat.%1 SET name = ?3 WHERE owner = ?1 AND name = ?2 AND type = 'TRIGGER'")
                                 .arg(QLatin1String(table)),
                         {owner, from, to});
    EmbeddedSql::Run(db, QStringLiteral("UPDATE tvkcat.trigger_refs SET name = ?3 WHERE owner = ?1 AND name = ?2"), {owner, from, to});
    EmbeddedSql::Run(db, QStringLiteral("UPDATE tvkcat.trigger_cols SET trigger_name = ?3 WHERE trigger_owner = ?1 AND trigger_name = ?2"),
                     {owner, from, to});
    EmbeddedObjectTimes::Renamed(db, owner, QStringLiteral("TRIGGER"), from, to);
}

void TriggersMoveTo(sqlite3* db, const QString& owner, const QString& from, const QString& to)
{
    EmbeddedSql::Run(db, QStringLiteral("UPDATE tvkcat.trigger_parts SET table_name = ?3 WHERE table_owner = ?1 AND upper(table_name) = upper(?2)"),
                     {owner, from, to});
    EmbeddedSql::Run(db, QStringLiteral("UPDATE tvkcat.trigger_cols SET table_name = ?3 WHERE table_owner = ?1 AND upper(table_name) = upper(?2)"),
                     {owner, from, to});
}

// The engine's own triggers of a table (its identity columns', its masters' ...) carry the
// table's name in theirs: they take the table's new name, or the old one stays taken.
void EngineTriggersFollow(sqlite3* db, const QString& database, const QString& from, const QString& to)
{
    static const QRegularExpression head(QStringLiteral("^(\\s*CREATE\\s+TRIGGER\\s+)(?:\"[^\"]*\"|\\S+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QString marker = u'$' + from + u'$';
    for (const QStringList& r : Rows(db, QStringLiteral("SELECT name, sql FROM \"%1\".sqlite_master WHERE type = 'trigger'"
                                                        " AND upper(tbl_name) = upper(?1) AND name LIKE 'tvk$%'").arg(database),
                                     {to})) {
        const int at = int(r[0].indexOf(marker, 0, Qt::CaseInsensitive));
        const auto m = head.match(r[1]);
        if (at < 0 || !m.hasMatch())
            continue;
        const QString name = r[0].left(at) + u'$' + to + u'$' + r[0].mid(at + marker.size());
        EmbeddedSql::Exec(db, QStringLiteral("DROP TRIGGER \"%1\".%2").arg(database, SqlQuote::Name(r[0])));
        EmbeddedSql::Exec(db, m.captured(1) + QStringLiteral("\"%1\".").arg(database) + SqlQuote::Name(name) + r[1].mid(m.capturedEnd()));
    }
}

// Runs the steps as one change, or not at all.
template <class Steps>
void AsOne(sqlite3* db, Steps steps)
{
    EmbeddedSql::Exec(db, QStringLiteral("SAVEPOINT tvk_bin"));
    try {
        steps();
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK TO tvk_bin; RELEASE tvk_bin", nullptr, nullptr, nullptr);
        throw;
    }
    EmbeddedSql::Exec(db, QStringLiteral("RELEASE tvk_bin"));
}

[[noreturn]] void NotInBin()
{
    throw OraError::Server(38305, QStringLiteral("object not in RECYCLE BIN"));
}

[[noreturn]] void NothingToPurge()
{
    throw OraError::Server(38307, QStringLiteral("object not in RECYCLE BIN"));
}

// [owner.]name from t[at]; at moves past it.
bool ReadName(const QVector<Token>& t, int& at, const QString& schema, QString& owner, QString& name)
{
    if (at >= t.size() || !EmbeddedLexer::IsName(t[at]))
        return false;
    name = t[at].text;
    owner = schema;
    if (EmbeddedLexer::IsPunctAt(t, at + 1, ".") && at + 2 < t.size() && EmbeddedLexer::IsName(t[at + 2])) {
        owner = name;
        name = t[at + 2].text;
        at += 2;
    }
    ++at;
    return true;
}

void End(const QVector<Token>& t, int at)
{
    while (EmbeddedLexer::IsPunctAt(t, at, ";"))
        ++at;
    if (at < t.size())
        throw OraError::Server(933, QStringLiteral("SQL command not properly ended"), t[at].pos);
}

// The table's version in the bin a name means: its name there, else the latest drop of that
// original name.
QStringList FindTable(sqlite3* db, const QString& owner, const QString& name, bool latest)
{
    const auto r = Rows(db, QStringLiteral("SELECT object_name, original_name, base_object FROM tvkcat.recyclebin WHERE owner = ?1"
                                           " AND type = 'TABLE' AND (object_name = ?2 OR upper(original_name) = upper(?2))"
                                           " ORDER BY object_name = ?2 DESC, dropscn %1 LIMIT 1")
                                .arg(latest ? QStringLiteral("DESC") : QStringLiteral("ASC")),
                        {owner, name});
    return r.value(0);
}

void CheckOwner(const EmbeddedRecycleBin::Session& s, const QString& owner)
{
    if (owner != s.user && !s.dba)
        throw OraError::Server(1031, QStringLiteral("insufficient privileges"));
}

void PurgeTable(const EmbeddedRecycleBin::Session& s, const QString& owner, const QString& binName, const QString& base)
{
    s.run(QStringLiteral("DROP TABLE %1.%2 CASCADE CONSTRAINTS PURGE").arg(Q(owner), Q(binName)));
    EmbeddedSql::Run(s.db, QStringLiteral("DELETE FROM tvkcat.recyclebin WHERE owner = ?1 AND base_object = ?2"), {owner, base});
}

void Flashback(const EmbeddedRecycleBin::Session& s, const QVector<Token>& t, int at)
{
    QString owner, name;
    if (!ReadName(t, at, s.schema, owner, name))
        throw OraError::Server(903, QStringLiteral("invalid table name"));
    if (!EmbeddedLexer::IsWordAt(t, at, "TO"))
        throw OraError::Server(905, QStringLiteral("missing keyword"), at < t.size() ? t[at].pos : -1);
    if (!EmbeddedLexer::IsWordAt(t, at + 1, "BEFORE") || !EmbeddedLexer::IsWordAt(t, at + 2, "DROP"))
        throw OraError::Server(3001, QStringLiteral("unimplemented feature (FLASHBACK TABLE to a time or SCN in the demo instance)"));
    at += 3;
    QString renamed;
    if (EmbeddedLexer::IsWordAt(t, at, "RENAME")) {
        if (!EmbeddedLexer::IsWordAt(t, at + 1, "TO") || at + 2 >= t.size() || !EmbeddedLexer::IsName(t[at + 2]))
            throw OraError::Server(946, QStringLiteral("missing TO keyword"));
        renamed = t[at + 2].text;
        at += 3;
    }
    End(t, at);
    CheckOwner(s, owner);
    const QStringList found = FindTable(s.db, owner, name, true);
    if (found.isEmpty())
        NotInBin();
    const QString binName = found[0], target = renamed.isEmpty() ? found[1] : renamed;
    if (!s.holder(owner, target).isEmpty())
        throw renamed.isEmpty() ? OraError::Server(38312, QStringLiteral("original name is used by an existing object"))
                                : OraError::Server(955, QStringLiteral("name is already used by an existing object"));
    AsOne(s.db, [&] {
        EmbeddedSql::Run(s.db, QStringLiteral("DELETE FROM tvkcat.recyclebin WHERE owner = ?1 AND base_object = ?2"), {owner, found[2]});
        s.run(QStringLiteral("ALTER TABLE %1.%2 RENAME TO %3").arg(Q(owner), Q(binName), Q(target)));
        TriggersMoveTo(s.db, owner, binName, target);
        EngineTriggersFollow(s.db, DatabaseOf(s.db, owner, target), binName, target);
    });
    s.hooks(owner, target, true);
}

void Purge(const EmbeddedRecycleBin::Session& s, const QVector<Token>& t, int at)
{
    if (EmbeddedLexer::IsWordAt(t, at, "RECYCLEBIN") || EmbeddedLexer::IsWordAt(t, at, "DBA_RECYCLEBIN")) {
        const bool all = t[at].text == QLatin1String("DBA_RECYCLEBIN");
        End(t, at + 1);
        if (all && !s.dba)
            throw OraError::Server(1031, QStringLiteral("insufficient privileges"));
        const auto tables = Rows(s.db, QStringLiteral("SELECT owner, object_name, base_object FROM tvkcat.recyclebin WHERE type = 'TABLE'%1"
                                                      " ORDER BY dropscn")
                                           .arg(all ? QString() : QStringLiteral(" AND owner = ?1")),
                                 all ? QStringList() : QStringList{s.user});
        for (const QStringList& r : tables)
            PurgeTable(s, r[0], r[1], r[2]);
        return;
    }
    const bool table = EmbeddedLexer::IsWordAt(t, at, "TABLE"), index = EmbeddedLexer::IsWordAt(t, at, "INDEX");
    if (!table && !index) {
        if (EmbeddedLexer::IsWordAt(t, at, "TABLESPACE") || EmbeddedLexer::IsWordAt(t, at, "USER_RECYCLEBIN"))
            throw OraError::Server(3001, QStringLiteral("unimplemented feature (PURGE %1 in the demo instance)").arg(t[at].text));
        throw OraError::Server(38302, QStringLiteral("invalid PURGE option"));
    }
    ++at;
    QString owner, name;
    if (!ReadName(t, at, s.schema, owner, name))
        throw OraError::Server(table ? 903 : 953, table ? QStringLiteral("invalid table name") : QStringLiteral("missing or invalid index name"));
    End(t, at);
    CheckOwner(s, owner);
    if (table) {
        // A name dropped more than once purges its oldest version.
        const QStringList found = FindTable(s.db, owner, name, false);
        if (found.isEmpty())
            NothingToPurge();
        AsOne(s.db, [&] { PurgeTable(s, owner, found[0], found[2]); });
        return;
    }
    const auto r = Rows(s.db, QStringLiteral("SELECT object_name, key_index FROM tvkcat.recyclebin WHERE owner = ?1 AND type = 'INDEX'"
                                             " AND (object_name = ?2 OR upper(original_name) = upper(?2))"
                                             " ORDER BY object_name = ?2 DESC, dropscn LIMIT 1"),
                        {owner, name});
    if (r.isEmpty())
        NothingToPurge();
    if (r[0][1] == QLatin1String("1"))
        throw OraError::Server(3001, QStringLiteral("unimplemented feature (PURGE INDEX of a key's index in the demo instance)"));
    AsOne(s.db, [&] {
        s.run(QStringLiteral("DROP INDEX %1.%2").arg(Q(owner), Q(r[0][0])));
        EmbeddedSql::Run(s.db, QStringLiteral("DELETE FROM tvkcat.recyclebin WHERE owner = ?1 AND object_name = ?2"), {owner, r[0][0]});
    });
}

} // namespace

const char* EmbeddedRecycleBin::CatalogTables()
{
    return "CREATE TABLE IF NOT EXISTS recyclebin(owner TEXT NOT NULL, object_name TEXT NOT NULL, original_name TEXT, type TEXT,"
           " ts_name TEXT, createtime TEXT, droptime TEXT, dropscn INTEGER, related INTEGER, base_object INTEGER,"
           " purge_object INTEGER, space INTEGER, key_index INTEGER NOT NULL DEFAULT 0, PRIMARY KEY(owner, object_name));"
           "CREATE TABLE IF NOT EXISTS recyclebin_scn(id INTEGER PRIMARY KEY CHECK (id = 1), last INTEGER NOT NULL);"
           "INSERT OR IGNORE INTO recyclebin_scn VALUES (1, 2400000);";
}

QStringList EmbeddedRecycleBin::Views(const QString& user, bool dba)
{
    const QString columns = QStringLiteral(
        "tvk_text(object_name) AS OBJECT_NAME, tvk_text(original_name) AS ORIGINAL_NAME, 'DROP' AS OPERATION, type AS TYPE,"
        " ts_name AS TS_NAME, createtime AS CREATETIME, droptime AS DROPTIME, dropscn AS DROPSCN, NULL AS PARTITION_NAME,"
        " CASE type WHEN 'TABLE' THEN 'YES' ELSE 'NO' END AS CAN_UNDROP,"
        " CASE type WHEN 'TRIGGER' THEN 'NO' ELSE 'YES' END AS CAN_PURGE,"
        " related AS RELATED, base_object AS BASE_OBJECT, purge_object AS PURGE_OBJECT, space AS SPACE FROM tvkcat.recyclebin");
    QStringList out;
    out << QStringLiteral("CREATE TEMP VIEW \"USER_RECYCLEBIN\" AS SELECT %1 WHERE owner = %2").arg(columns, SqlQuote::Literal(user));
    out << QStringLiteral("CREATE TEMP VIEW \"RECYCLEBIN\" AS SELECT * FROM \"USER_RECYCLEBIN\"");
    if (dba)
        out << QStringLiteral("CREATE TEMP VIEW \"DBA_RECYCLEBIN\" AS SELECT owner AS OWNER, %1"
                              " WHERE owner IN (SELECT name FROM tvkcat.users)").arg(columns); // a dropped user's bin went with the user
    return out;
}

QString EmbeddedRecycleBin::NewName()
{
    return QStringLiteral("BIN$") + QString::fromLatin1(QUuid::createUuid().toRfc4122().toBase64()) + QStringLiteral("$0");
}

bool EmbeddedRecycleBin::On(sqlite3* db)
{
    return EmbeddedParameters::Value(db, QStringLiteral("recyclebin")).compare(QLatin1String("ON"), Qt::CaseInsensitive) == 0;
}

void EmbeddedRecycleBin::CheckStatement(sqlite3* db, const QString& sql)
{
    const QVector<Token> t = EmbeddedLexer::Tokens(sql);
    if (t.isEmpty() || t[0].kind != Kind::Word)
        return;
    static const QStringList changes{QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE"), QStringLiteral("MERGE"),
                                     QStringLiteral("ALTER"), QStringLiteral("DROP"), QStringLiteral("TRUNCATE"), QStringLiteral("COMMENT"),
                                     QStringLiteral("RENAME"), QStringLiteral("GRANT"), QStringLiteral("REVOKE"), QStringLiteral("CREATE"),
                                     QStringLiteral("LOCK"), QStringLiteral("ANALYZE")};
    if (!changes.contains(t[0].text))
        return;
    for (const Token& k : t)
        if (k.kind == Kind::Quoted && k.text.startsWith(QLatin1String("BIN$"))
            && !Rows(db, QStringLiteral("SELECT 1 FROM tvkcat.recyclebin WHERE object_name = ?1"), {k.text}).isEmpty())
            throw OraError::Server(38301, QStringLiteral("can not perform DDL/DML over objects in Recycle Bin"));
}

void EmbeddedRecycleBin::Drop(const Session& s, const QString& owner, const QString& table)
{
    const QString oracle = EmbeddedNames::Oracle(table);
    const auto obj = Rows(s.db, QStringLiteral("SELECT OBJECT_ID, CREATED FROM temp.\"ALL_OBJECTS\" WHERE OWNER = ?1 AND OBJECT_NAME = ?2"
                                               " AND OBJECT_TYPE = 'TABLE'"),
                          {owner, oracle});
    if (obj.isEmpty())
        throw OraError::Server(942, QStringLiteral("table or view does not exist"));
    const QString base = obj[0][0];
    const auto names = [&](const QString& sql) {
        QStringList out;
        for (const QStringList& r : Rows(s.db, sql, {owner, oracle}))
            out << EmbeddedNames::Engine(r.value(0));
        return out;
    };
    const QStringList foreignKeys = names(QStringLiteral("SELECT CONSTRAINT_NAME FROM temp.\"ALL_CONSTRAINTS\" WHERE OWNER = ?1"
                                                         " AND TABLE_NAME = ?2 AND CONSTRAINT_TYPE = 'R'"));
    // The unnamed ones keep their SYS_C names, which no other object takes.
    const auto named = Rows(s.db, QStringLiteral("SELECT CONSTRAINT_NAME, CONSTRAINT_TYPE, INDEX_NAME FROM temp.\"ALL_CONSTRAINTS\""
                                                 " WHERE OWNER = ?1 AND TABLE_NAME = ?2 AND CONSTRAINT_TYPE IN ('P', 'U', 'C')"
                                                 " AND \"GENERATED\" = 'USER NAME'"),
                            {owner, oracle});
    const auto indexes = Rows(s.db, QStringLiteral("SELECT i.INDEX_NAME, EXISTS (SELECT 1 FROM temp.\"ALL_CONSTRAINTS\" c WHERE c.OWNER = i.OWNER"
                                                   " AND c.INDEX_NAME = i.INDEX_NAME AND c.CONSTRAINT_TYPE IN ('P', 'U'))"
                                                   " FROM temp.\"ALL_INDEXES\" i WHERE i.TABLE_OWNER = ?1 AND i.TABLE_NAME = ?2"),
                              {owner, oracle});
    const QStringList triggers = names(QStringLiteral("SELECT TRIGGER_NAME FROM temp.\"ALL_TRIGGERS\" WHERE TABLE_OWNER = ?1 AND TABLE_NAME = ?2"));
    const QString binTable = EmbeddedNames::Engine(NewName());
    const QString droptime = Now();
    s.hooks(owner, table, false);
    AsOne(s.db, [&] {
        for (const QString& fk : foreignKeys)
            s.run(QStringLiteral("ALTER TABLE %1.%2 DROP CONSTRAINT %3").arg(Q(owner), Q(table), Q(fk)));
        s.run(QStringLiteral("ALTER TABLE %1.%2 RENAME TO %3").arg(Q(owner), Q(table), Q(binTable)));
        TriggersMoveTo(s.db, owner, table, binTable);
        const qint64 scn = NextScn(s.db);
        const QString database = DatabaseOf(s.db, owner, binTable);
        EngineTriggersFollow(s.db, database, table, binTable);
        const auto tablespace = [&](const QString& name, const char* type) {
            const auto r = Rows(s.db, QStringLiteral("SELECT tablespace FROM tvkcat.segments WHERE owner = ?1 AND name = upper(?2) AND type = ?3"),
                                {owner, name, QLatin1String(type)});
            return r.isEmpty() || r[0][0].isEmpty() ? QStringLiteral("USERS") : r[0][0];
        };
        Record(s.db, owner, binTable, table, QStringLiteral("TABLE"), tablespace(binTable, "TABLE"), obj[0][1], scn, base.toLongLong(),
               base.toLongLong(), Blocks(s.db, database, binTable), droptime);
        // A key's index is named by its key's record; the engine's index behind it keeps its own name.
        QHash<QString, QString> keyIndexes; // the index's name in the dictionary -> its name in the bin
        for (const QStringList& c : named) {
            const QString binName = EmbeddedNames::Engine(NewName());
            s.run(QStringLiteral("ALTER TABLE %1.%2 RENAME CONSTRAINT %3 TO %4").arg(Q(owner), Q(binTable), SqlQuote::Name(c[0]), Q(binName)));
            if (c[1] != QLatin1String("C") && !c[2].isEmpty()) {
                const QString binIndex = EmbeddedNames::Engine(NewName());
                // A deferrable key's index is one of the engine's own, named as the dictionary names it.
                const bool plain = !Rows(s.db, QStringLiteral("SELECT 1 FROM \"%1\".sqlite_master WHERE type = 'index' AND upper(name) = upper(?1)")
                                                   .arg(DatabaseOf(s.db, owner, binTable)),
                                         {EmbeddedNames::Engine(c[2])})
                                        .isEmpty();
                if (plain)
                    s.run(QStringLiteral("ALTER INDEX %1.%2 RENAME TO %3").arg(Q(owner), SqlQuote::Name(c[2]), Q(binIndex)));
                EmbeddedSql::Run(s.db, QStringLiteral("UPDATE tvkcat.constraint_states SET index_name = ?3 WHERE owner = ?1 AND name = ?2"),
                                 {owner, binName, binIndex});
                if (!plain)
                    EmbeddedObjectTimes::Renamed(s.db, owner, QStringLiteral("INDEX"), EmbeddedNames::Engine(c[2]), binIndex);
                keyIndexes.insert(c[2], binIndex);
            }
        }
        // Each index's segment: the engine's index, found by the name the dictionary gives it.
        QHash<QString, QString> engineIndexes;
        for (const QStringList& r : Rows(s.db, QStringLiteral("SELECT %1, il.name FROM \"%2\".sqlite_master m JOIN pragma_index_list(m.name, %3) il"
                                                              " WHERE m.type = 'table' AND m.name = ?1")
                                                   .arg(EmbeddedTableKeys::IndexName(SqlQuote::Literal(owner)), database,
                                                        SqlQuote::Literal(database)),
                                         {binTable}))
            engineIndexes.insert(EmbeddedNames::Oracle(r.value(0)), r.value(1));
        for (const QStringList& i : indexes) {
            const bool key = i[1] == QLatin1String("1");
            QString binIndex = keyIndexes.value(i[0]);
            if (binIndex.isEmpty() && key) {
                // an unnamed key's index keeps its name, as its key does
                binIndex = EmbeddedNames::Engine(i[0]);
            } else if (binIndex.isEmpty()) {
                binIndex = EmbeddedNames::Engine(NewName());
                s.run(QStringLiteral("ALTER INDEX %1.%2 RENAME TO %3").arg(Q(owner), SqlQuote::Name(i[0]), Q(binIndex)));
            }
            const QString shown = EmbeddedNames::Oracle(binIndex);
            const QStringList made = Rows(s.db, QStringLiteral("SELECT OBJECT_ID, CREATED FROM temp.\"ALL_OBJECTS\" WHERE OWNER = ?1"
                                                               " AND OBJECT_NAME = ?2 AND OBJECT_TYPE = 'INDEX'"),
                                          {owner, shown}).value(0);
            const QString id = made.value(0), created = made.value(1);
            Record(s.db, owner, binIndex, EmbeddedNames::Engine(i[0]), QStringLiteral("INDEX"), tablespace(binIndex, "INDEX"),
                   created.isEmpty() ? obj[0][1] : created, scn, base.toLongLong(), id.toLongLong(),
                   Blocks(s.db, database, engineIndexes.value(shown, engineIndexes.value(i[0]))), droptime);
            if (key)
                EmbeddedSql::Run(s.db, QStringLiteral("UPDATE tvkcat.recyclebin SET key_index = 1 WHERE owner = ?1 AND object_name = ?2"),
                                 {owner, binIndex});
        }
        for (const QString& trigger : triggers) {
            const QString binTrigger = EmbeddedNames::Engine(NewName());
            const QString created = Rows(s.db, QStringLiteral("SELECT CREATED FROM temp.\"ALL_OBJECTS\" WHERE OWNER = ?1 AND OBJECT_NAME = ?2"
                                                              " AND OBJECT_TYPE = 'TRIGGER'"),
                                         {owner, EmbeddedNames::Oracle(trigger)}).value(0).value(0);
            RenameTrigger(s.db, owner, trigger, binTrigger);
            const QString id = Rows(s.db, QStringLiteral("SELECT OBJECT_ID FROM temp.\"ALL_OBJECTS\" WHERE OWNER = ?1 AND OBJECT_NAME = ?2"
                                                         " AND OBJECT_TYPE = 'TRIGGER'"),
                                    {owner, EmbeddedNames::Oracle(binTrigger)}).value(0).value(0);
            Record(s.db, owner, binTrigger, trigger, QStringLiteral("TRIGGER"), QString(), created.isEmpty() ? obj[0][1] : created, scn,
                   base.toLongLong(), id.toLongLong(), 0, droptime);
        }
        // A nested table's storage is a table of the schema, and goes into the bin with it.
        for (const QStringList& n : Rows(s.db, QStringLiteral("SELECT storage_name, created, object_id FROM tvkcat.nested_tables"
                                                              " WHERE owner = ?1 AND table_name = ?2"),
                                         {owner, binTable})) {
            const QString binStorage = EmbeddedNames::Engine(NewName());
            EmbeddedSql::Run(s.db, QStringLiteral("UPDATE tvkcat.nested_tables SET storage_name = ?3 WHERE owner = ?1 AND storage_name = ?2"),
                             {owner, n[0], binStorage});
            Record(s.db, owner, binStorage, n[0], QStringLiteral("NESTED TABLE"), tablespace(binTable, "TABLE"),
                   n[1].isEmpty() ? obj[0][1] : n[1], scn, base.toLongLong(), n[2].toLongLong(), 0, droptime);
        }
    });
}

void EmbeddedRecycleBin::PurgeUsing(const Session& s, const QString& owner, const QString& database, const QString& type)
{
    for (const QStringList& r : Rows(s.db, QStringLiteral("SELECT DISTINCT b.object_name, b.base_object FROM tvkcat.recyclebin b"
                                                          " JOIN \"%1\".sqlite_master m ON m.name = b.object_name"
                                                          " JOIN pragma_table_info(m.name, %2) p"
                                                          " WHERE b.owner = ?1 AND b.type = 'TABLE' AND upper(p.type) = upper(?2)")
                                               .arg(database, SqlQuote::Literal(database)),
                                     {owner, type}))
        PurgeTable(s, owner, r[0], r[1]);
}

bool EmbeddedRecycleBin::Run(const Session& s, const QString& sql)
{
    const QVector<Token> t = EmbeddedLexer::Tokens(sql);
    if (EmbeddedLexer::IsWordAt(t, 0, "FLASHBACK") && EmbeddedLexer::IsWordAt(t, 1, "TABLE")) {
        Flashback(s, t, 2);
        return true;
    }
    if (EmbeddedLexer::IsWordAt(t, 0, "PURGE")) {
        Purge(s, t, 1);
        return true;
    }
    return false;
}
