#include "ora/embedded/EmbeddedIdentityColumns.h"

#include "ora/core/OraError.h"
#include "ora/core/SqlQuote.h"
#include "ora/embedded/EmbeddedLexer.h"
#include "ora/embedded/EmbeddedSequenceOptions.h"
#include "ora/embedded/EmbeddedSql.h"
#include "ora/embedded/EmbeddedTableConstraints.h"
#include "ora/embedded/EmbeddedTableText.h"

#include <QVector>

#include <sqlite3.h>

namespace {
using Token = EmbeddedLexer::Token;

constexpr auto IsWord = &EmbeddedLexer::IsWordAt;
constexpr auto IsPunct = &EmbeddedLexer::IsPunctAt;

QString Quote(const QString& s)
{
    return SqlQuote::Literal(s);
}

using EmbeddedSql::Exec;
using EmbeddedSql::Rows;

// An identity clause in tokens: GENERATED [ALWAYS | BY DEFAULT [ON NULL]] AS IDENTITY [(...)].
struct Clause {
    int first = -1, last = -1; // tokens
    bool always = true, onNull = false;
    QString options;
};

std::optional<Clause> ClauseAt(const QString& sql, const QVector<Token>& t, int i)
{
    if (!IsWord(t, i, "GENERATED"))
        return std::nullopt;
    Clause c;
    c.first = i;
    int at = i + 1;
    if (IsWord(t, at, "ALWAYS")) {
        ++at;
    } else if (IsWord(t, at, "BY") && IsWord(t, at + 1, "DEFAULT")) {
        c.always = false;
        at += 2;
        if (IsWord(t, at, "ON") && IsWord(t, at + 1, "NULL")) {
            c.onNull = true;
            at += 2;
        }
    }
    if (!IsWord(t, at, "AS") || !IsWord(t, at + 1, "IDENTITY"))
        return std::nullopt; // a virtual column
    at += 1;
    if (IsPunct(t, at + 1, "(")) {
        const int close = EmbeddedLexer::Closing(t, at + 1);
        if (close >= t.size())
            throw OraError::Server(907, QStringLiteral("missing right parenthesis"), int(sql.size()));
        c.options = sql.mid(t[at + 1].pos + 1, t[close].pos - t[at + 1].pos - 1).toUpper().simplified();
        at = close;
    }
    c.last = at;
    return c;
}

int TokenEnd(const QString& sql, const QVector<Token>& t, int i)
{
    return i + 1 < t.size() ? t[i + 1].pos : int(sql.size());
}

bool IsNumeric(const QString& declared)
{
    const QString base = declared.toUpper().section(u'(', 0, 0).simplified();
    for (const char* n : {"NUMBER", "INTEGER", "INT", "SMALLINT", "DECIMAL", "DEC", "NUMERIC", "FLOAT", "REAL", "DOUBLE PRECISION"})
        if (base == QLatin1String(n))
            return true;
    return false;
}

QString NextSequence(sqlite3* db)
{
    const auto r = Rows(db, QStringLiteral("SELECT coalesce(max(CAST(substr(name, 8) AS INTEGER)), 70000) + 1 FROM tvkcat.sequences"
                                           " WHERE name GLOB 'ISEQ$$_[0-9]*'"));
    return QStringLiteral("ISEQ$$_%1").arg(r.value(0).value(0, QStringLiteral("70001")));
}

// The engine's clause that stands for the identity clause.
QString EngineClause(const QString& owner, const QString& sequence, bool onNull)
{
    return QStringLiteral("NOT NULL%1 DEFAULT (tvk_identity(%2, %3))")
        .arg(onNull ? QStringLiteral(" ON CONFLICT REPLACE") : QString(), Quote(owner), Quote(sequence));
}

// The column's name and declared type in the definition around token i.
QStringList ColumnAround(const QString& sql, const QVector<Token>& t, int i, int* firstToken = nullptr)
{
    int start = i;
    int depth = 0;
    while (start > 0) {
        depth -= EmbeddedLexer::Nesting(t[start - 1].text);
        if (depth < 0 || (depth == 0 && IsPunct(t, start - 1, ",")) || (depth == 0 && IsWord(t, start - 1, "ADD")))
            break;
        --start;
    }
    if (firstToken)
        *firstToken = start;
    if (start >= i || !EmbeddedLexer::IsName(t[start]))
        return {};
    const QString type = start + 1 < i ? sql.mid(t[start + 1].pos, t[i].pos - t[start + 1].pos).trimmed() : QString();
    return {t[start].text, type};
}
} // namespace

const char* EmbeddedIdentityColumns::CatalogTables()
{
    return "CREATE TABLE IF NOT EXISTS identity_columns(owner TEXT, table_name TEXT, column_name TEXT, generation_type TEXT,"
           " on_null INTEGER, sequence_name TEXT, PRIMARY KEY(owner, table_name, column_name));";
}

QStringList EmbeddedIdentityColumns::Views(const QString& user, bool dba)
{
    const QString all = QStringLiteral(
        "SELECT i.owner AS OWNER, tvk_text(i.table_name) AS TABLE_NAME, tvk_text(i.column_name) AS COLUMN_NAME, i.generation_type AS GENERATION_TYPE,"
        " tvk_text(i.sequence_name) AS SEQUENCE_NAME, 'START WITH: ' || s.start_with || ', INCREMENT BY: ' || s.increment_by"
        " || ', MAX_VALUE: ' || s.max_value || ', MIN_VALUE: ' || s.min_value || ', CYCLE_FLAG: ' || s.cycle_flag"
        " || ', CACHE_SIZE: ' || s.cache_size || ', ORDER_FLAG: ' || s.order_flag"
        " || ', SCALE_FLAG: N, EXTEND_FLAG: N, SESSION_FLAG: N, KEEP_VALUE: N' AS IDENTITY_OPTIONS"
        " FROM tvkcat.identity_columns i LEFT JOIN tvkcat.sequences s ON s.owner = i.owner AND s.name = i.sequence_name");
    QStringList out{QStringLiteral("CREATE TEMP VIEW \"ALL_TAB_IDENTITY_COLS\" AS ") + all,
                    QStringLiteral("CREATE TEMP VIEW \"USER_TAB_IDENTITY_COLS\" AS SELECT TABLE_NAME, COLUMN_NAME, GENERATION_TYPE,"
                                   " SEQUENCE_NAME, IDENTITY_OPTIONS FROM \"ALL_TAB_IDENTITY_COLS\" WHERE OWNER = %1")
                        .arg(Quote(user))};
    if (dba)
        out << QStringLiteral("CREATE TEMP VIEW \"DBA_TAB_IDENTITY_COLS\" AS SELECT * FROM \"ALL_TAB_IDENTITY_COLS\"");
    return out;
}

std::optional<EmbeddedIdentityColumns::Plan> EmbeddedIdentityColumns::ForCreate(sqlite3* db, const QString& schema, const QString& sql)
{
    const QVector<Token> t = EmbeddedLexer::Tokens(sql);
    if (!IsWord(t, 0, "CREATE") || !IsWord(t, 1, "TABLE") || t.size() < 4 || !EmbeddedLexer::IsName(t[2]))
        return std::nullopt;
    Plan p;
    p.owner = schema;
    p.table = t[2].text;
    if (IsPunct(t, 3, ".") && t.size() > 4 && EmbeddedLexer::IsName(t[4])) {
        p.owner = t[2].text;
        p.table = t[4].text;
    }
    std::optional<Clause> found;
    int depth = 0;
    for (int i = 0; i < t.size(); ++i) {
        depth += EmbeddedLexer::Nesting(t[i].text);
        if (depth != 1)
            continue;
        const auto c = ClauseAt(sql, t, i);
        if (!c)
            continue;
        if (found)
            throw OraError::Server(30669, QStringLiteral("table can have only one identity column"), t[i].pos);
        found = c;
        const QStringList column = ColumnAround(sql, t, i);
        if (column.isEmpty() || !IsNumeric(column[1]))
            throw OraError::Server(30675, QStringLiteral("identity column must be a numeric type"), t[i].pos);
        p.column = column[0];
        i = c->last;
    }
    if (!found)
        return std::nullopt;
    p.always = found->always;
    p.onNull = found->onNull;
    p.options = found->options;
    EmbeddedSequenceOptions::Parse(p.options); // its errors before anything is made
    p.sequence = NextSequence(db);
    p.sql = sql.left(t[found->first].pos) + EngineClause(p.owner, p.sequence, p.onNull) + u' ' + sql.mid(TokenEnd(sql, t, found->last));
    return p;
}

void EmbeddedIdentityColumns::Made(sqlite3* db, const QString& database, const Plan& p, qint64 taken)
{
    Exec(db, EmbeddedSequenceOptions::Parse(p.options).CreateStatements(p.owner, p.sequence, taken));
    Exec(db, QStringLiteral("INSERT OR REPLACE INTO tvkcat.identity_columns VALUES (%1, %2, %3, %4, %5, %6)")
                 .arg(Quote(p.owner), Quote(p.table.toUpper()), Quote(p.column.toUpper()),
                      Quote(p.always ? QStringLiteral("ALWAYS") : QStringLiteral("BY DEFAULT")))
                 .arg(p.onNull ? 1 : 0)
                 .arg(Quote(p.sequence)));
    const auto table = Rows(db, QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table' AND upper(name) = ?1").arg(database),
                            {p.table.toUpper()});
    if (table.isEmpty())
        throw OraError::Server(942, QStringLiteral("table or view does not exist"));
    const QString name = table[0][0];
    const QString column = SqlQuote::Name(p.column);
    const auto trigger = [&](const char* event) {
        return database + u'.' + SqlQuote::Name(QStringLiteral("tvk$identity$%1$%2").arg(name, QLatin1String(event)));
    };
    if (p.always) {
        Exec(db, QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 BEGIN SELECT RAISE(ABORT, %3) WHERE NOT tvk_identity_made(%4, %5, NEW.%6); END")
                     .arg(trigger("INSERT"), SqlQuote::Name(name),
                          Quote(QStringLiteral("ORA-32795: cannot insert into a generated always identity column")), Quote(p.owner),
                          Quote(p.sequence), column));
        Exec(db, QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE OF %2 ON %3 BEGIN SELECT RAISE(ABORT, %4); END")
                     .arg(trigger("UPDATE"), column, SqlQuote::Name(name),
                          Quote(QStringLiteral("ORA-32796: cannot update a generated always identity column"))));
    } else if (p.onNull) {
        // ON NULL is the insert's: an update to NULL is refused.
        Exec(db, QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE OF %2 ON %3 BEGIN SELECT RAISE(ABORT, %4) WHERE NEW.%2 IS NULL; END")
                     .arg(trigger("UPDATE"), column, SqlQuote::Name(name),
                          Quote(QStringLiteral("ORA-01407: cannot update (\"%1\".\"%2\".\"%3\") to NULL")
                                    .arg(p.owner, p.table.toUpper(), p.column.toUpper()))));
    }
}

bool EmbeddedIdentityColumns::AlterAdd(sqlite3* db, const QString& user, bool dba, const QString& sql,
                                       const std::function<void(const QString&)>& run)
{
    const QVector<Token> t = EmbeddedLexer::Tokens(sql);
    if (!IsWord(t, 0, "ALTER") || !IsWord(t, 1, "TABLE") || t.size() < 5 || !EmbeddedLexer::IsName(t[2]))
        return false;
    int at = 3;
    Plan p;
    p.owner = user;
    p.table = t[2].text;
    if (IsPunct(t, at, ".") && EmbeddedLexer::IsName(t.value(at + 1))) {
        p.owner = t[2].text;
        p.table = t[at + 1].text;
        at += 2;
    }
    const bool modify = IsWord(t, at, "MODIFY");
    if (!IsWord(t, at, "ADD") && !modify)
        return false;
    std::optional<Clause> clause;
    int clauseAt = -1;
    for (int i = at + 1; i < t.size() && !clause; ++i)
        if ((clause = ClauseAt(sql, t, i)))
            clauseAt = i;
    if (!clause)
        return false;
    if (modify)
        throw OraError::Server(3001, QStringLiteral("unimplemented feature (MODIFY of an identity column in the demo instance)"));
    int first = 0;
    const QStringList column = ColumnAround(sql, t, clauseAt, &first);
    // One column alone, and nothing after its identity clause.
    int end = clause->last + 1;
    const bool listed = IsPunct(t, at + 1, "(");
    if (listed && IsPunct(t, end, ")"))
        ++end;
    while (IsPunct(t, end, ";"))
        ++end;
    if (end < t.size() || (listed ? first != at + 2 : first != at + 1))
        throw OraError::Server(3001, QStringLiteral("unimplemented feature (an identity column added beside other columns or constraints"
                                                    " in the demo instance)"));
    if (p.owner != user && !dba)
        throw OraError::Server(1031, QStringLiteral("insufficient privileges"));
    if (column.isEmpty() || !IsNumeric(column[1]))
        throw OraError::Server(30675, QStringLiteral("identity column must be a numeric type"));
    if (!Rows(db, QStringLiteral("SELECT 1 FROM tvkcat.identity_columns WHERE owner = ?1 AND table_name = ?2"), {p.owner, p.table.toUpper()})
             .isEmpty())
        throw OraError::Server(30669, QStringLiteral("table can have only one identity column"));
    p.column = column[0];
    p.always = clause->always;
    p.onNull = clause->onNull;
    p.options = clause->options;
    const EmbeddedSequenceOptions options = EmbeddedSequenceOptions::Parse(p.options);
    const QString database = p.owner == user ? QStringLiteral("main") : SqlQuote::Name(p.owner);
    Exec(db, QStringLiteral("SAVEPOINT tvk_identity"));
    try {
        const QString tableText = sql.mid(t[2].pos, t[at].pos - t[2].pos).trimmed();
        run(QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(tableText, SqlQuote::Name(p.column), column[1]));
        p.sequence = NextSequence(db);
        const auto table = Rows(db, QStringLiteral("SELECT name, sql FROM %1.sqlite_master WHERE type = 'table' AND upper(name) = ?1").arg(database),
                                {p.table.toUpper()});
        if (table.isEmpty())
            throw OraError::Server(942, QStringLiteral("table or view does not exist"));
        const QString name = SqlQuote::Name(table[0][0]);
        // The rows there take the first values, in their order.
        const qint64 rows = Rows(db, QStringLiteral("SELECT count(*) FROM %1.%2").arg(database, name)).value(0).value(0).toLongLong();
        Exec(db, QStringLiteral("UPDATE %1.%2 AS tvk_t SET %3 = %4 + %5 * (n.i - 1) FROM (SELECT rowid AS r, row_number() OVER (ORDER BY rowid) AS i"
                                " FROM %1.%2) n WHERE n.r = tvk_t.rowid")
                     .arg(database, name, SqlQuote::Name(p.column), options.start.ToString())
                     .arg(options.increment));
        const auto text = EmbeddedTableText::Read(table[0][1]);
        const int col = text ? text->ColumnIndex(p.column) : -1;
        if (col < 0)
            throw OraError::Server(600, QStringLiteral("internal error code, arguments: [identity], [%1]").arg(p.column));
        EmbeddedTableConstraints::StoreTableText(
            db, database, table[0][0], EmbeddedTableText::Apply(table[0][1], {text->AddedToColumn(col, EngineClause(p.owner, p.sequence, p.onNull))}));
        Made(db, database, p, rows);
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK TO tvk_identity; RELEASE tvk_identity", nullptr, nullptr, nullptr);
        throw;
    }
    Exec(db, QStringLiteral("RELEASE tvk_identity"));
    return true;
}

bool EmbeddedIdentityColumns::OwnsSequence(sqlite3* db, const QString& owner, const QString& sequence)
{
    return !Rows(db, QStringLiteral("SELECT 1 FROM tvkcat.identity_columns WHERE owner = ?1 AND sequence_name = ?2"), {owner, sequence}).isEmpty();
}

namespace {
void Forget(sqlite3* db, const QString& where, const QStringList& binds)
{
    for (const QStringList& r : Rows(db, QStringLiteral("SELECT owner, sequence_name FROM tvkcat.identity_columns WHERE ") + where, binds)) {
        Rows(db, QStringLiteral("DELETE FROM tvkcat.sequences WHERE owner = ?1 AND name = ?2"), r);
        Rows(db, QStringLiteral("DELETE FROM tvkcat.objects WHERE owner = ?1 AND name = ?2 AND type = 'SEQUENCE'"), r);
    }
    Rows(db, QStringLiteral("DELETE FROM tvkcat.identity_columns WHERE ") + where, binds);
}
} // namespace

void EmbeddedIdentityColumns::TableDropped(sqlite3* db, const QString& owner, const QString& table)
{
    Forget(db, QStringLiteral("owner = ?1 AND table_name = ?2"), {owner, table.toUpper()});
}

void EmbeddedIdentityColumns::TableRenamed(sqlite3* db, const QString& owner, const QString& from, const QString& to)
{
    Rows(db, QStringLiteral("UPDATE tvkcat.identity_columns SET table_name = ?3 WHERE owner = ?1 AND table_name = ?2"),
         {owner, from.toUpper(), to.toUpper()});
}

void EmbeddedIdentityColumns::ColumnDropping(sqlite3* db, const QString& database, const QString& owner, const QString& table,
                                             const QString& column)
{
    if (Rows(db, QStringLiteral("SELECT 1 FROM tvkcat.identity_columns WHERE owner = ?1 AND table_name = ?2 AND column_name = ?3"),
             {owner, table.toUpper(), column.toUpper()})
            .isEmpty())
        return;
    // Its triggers name the column: they go first.
    for (const QStringList& t : Rows(db, QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'trigger' AND upper(tbl_name) = ?1"
                                                        " AND name LIKE 'tvk$identity$%'").arg(database), {table.toUpper()}))
        Exec(db, QStringLiteral("DROP TRIGGER %1.%2").arg(database, SqlQuote::Name(t[0])));
    Forget(db, QStringLiteral("owner = ?1 AND table_name = ?2 AND column_name = ?3"), {owner, table.toUpper(), column.toUpper()});
}
