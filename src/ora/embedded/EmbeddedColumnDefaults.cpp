#include "ora/embedded/EmbeddedColumnDefaults.h"
#include "ora/embedded/EmbeddedColumnModify.h"

#include "ora/core/OraError.h"
#include "ora/core/SqlQuote.h"
#include "ora/embedded/EmbeddedColumnRules.h"
#include "ora/embedded/EmbeddedDefaultOnNull.h"
#include "ora/embedded/EmbeddedInstantOrder.h"
#include "ora/embedded/EmbeddedLexer.h"
#include "ora/embedded/EmbeddedNumber.h"
#include "ora/embedded/EmbeddedSql.h"
#include "ora/embedded/EmbeddedTableConstraints.h"
#include "ora/embedded/EmbeddedTableKeys.h"
#include "ora/embedded/EmbeddedWordSet.h"

#include <QRegularExpression>
#include <QVector>

#include <sqlite3.h>

namespace {
using Token = EmbeddedLexer::Token;
using Kind = EmbeddedLexer::Kind;

struct Span {
    int from = -1, to = -1; // of the text, to exclusive
    bool IsEmpty() const { return from < 0; }
};

// A column definition's parts: its name, the DEFAULT clause and its expression, NOT NULL.
struct Definition {
    Span whole, name, clause, expression;
    QString column; // as the dictionary holds it
    bool notNull = false;
};

// The words that end a DEFAULT's expression in a column definition.
const EmbeddedWordSet& Ends()
{
    static const EmbeddedWordSet words{"NOT", "CONSTRAINT", "PRIMARY", "UNIQUE", "CHECK", "REFERENCES", "ENABLE", "DISABLE", "COLLATE"};
    return words;
}

// The definitions between tokens [first, last) at the depth they start at, split at commas.
QVector<Definition> Definitions(const QString& text, const QVector<Token>& t, int first, int last)
{
    QVector<Definition> out;
    int depth = 0;
    int start = first;
    const auto close = [&](int end) {
        if (start >= end)
            return;
        Definition d;
        d.whole = {t[start].pos, end < t.size() ? t[end].pos : int(text.size())};
        d.name = {t[start].pos, start + 1 < end ? t[start + 1].pos : d.whole.to};
        d.column = t[start].text;
        for (int i = start + 1; i < end; ++i) {
            if (t[i].kind == Kind::Word && t[i].text == QLatin1String("NOT") && i + 1 < end && EmbeddedLexer::Is(t[i + 1], "NULL"))
                d.notNull = true;
            if (!d.clause.IsEmpty() || t[i].kind != Kind::Word || t[i].text != QLatin1String("DEFAULT") || i + 1 >= end)
                continue;
            // The expression: its first token, then up to the next word that starts a constraint.
            int k = i + 2, inner = EmbeddedLexer::Nesting(t[i + 1].text);
            while (k < end && !(inner == 0 && t[k].kind == Kind::Word && Ends().contains(t[k].text))) {
                inner += EmbeddedLexer::Nesting(t[k].text);
                ++k;
            }
            const int to = k < end ? t[k].pos : d.whole.to;
            d.clause = {t[i].pos, to};
            d.expression = {t[i + 1].pos, to};
        }
        out << d;
    };
    for (int i = first; i < last; ++i) {
        if (depth == 0 && t[i].text == QLatin1String(",")) {
            close(i);
            start = i + 1;
            continue;
        }
        depth += EmbeddedLexer::Nesting(t[i].text);
    }
    close(last);
    return out;
}

QString Text(const QString& s, const Span& span)
{
    return s.mid(span.from, span.to - span.from).trimmed();
}

bool IsLiteral(const QString& expression)
{
    static const QRegularExpression literal(QStringLiteral("^(?:[-+]?\\s*(?:\\d+(?:\\.\\d*)?|\\.\\d+)(?:[eE][-+]?\\d+)?|'(?:[^']|'')*'|NULL)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return literal.match(expression).hasMatch();
}

// A number literal the engine would read as a double: the instance's own NUMBER of its digits,
// whose text the dictionary shows as written.
QString LongNumber(const QString& expression)
{
    const QString compact = QString(expression).remove(QRegularExpression(QStringLiteral("\\s")));
    const auto n = EmbeddedNumber::Parse(compact);
    if (!n || (n->IsIntegral() && n->ToInt64()) || n->SignificantDigits() <= 15)
        return QString();
    return QStringLiteral("(ora_num('%1'))").arg(compact);
}

// Whether the engine keeps a DEFAULT fitted to its column: rounded or padded, or a number in a
// VARCHAR2 as Oracle prints it.
bool Fitted(const QString& expression, const QString& declared)
{
    if (EmbeddedColumnRules::Fits(declared))
        return true;
    const QString e = expression.trimmed();
    return EmbeddedColumnRules::IsVaryingText(declared) && !e.startsWith(u'\'') && e.compare(QLatin1String("NULL"), Qt::CaseInsensitive);
}

// A literal the engine keeps as written: one the column of the declared type keeps unchanged.
bool Kept(const QString& expression, const QString& declared)
{
    return IsLiteral(expression) && LongNumber(expression).isEmpty() && !Fitted(expression, declared);
}


// The DEFAULT as the engine keeps it: a literal as written, else the translation in parentheses;
// fitted to the column as a written value is (rounded to its scale, padded, ORA-01438).
QString EngineDefault(const QString& expression, const QString& declared, const EmbeddedColumnDefaults::Translate& translate)
{
    QString value = expression;
    if (!IsLiteral(expression))
        value = QLatin1Char('(') + translate(expression) + QLatin1Char(')');
    else if (const QString number = LongNumber(expression); !number.isEmpty())
        value = number;
    if (!Fitted(expression, declared))
        return value;
    return QStringLiteral("(ora_fit(%1, %2))").arg(value, SqlQuote::Literal(declared.simplified()));
}

// The declared type of a table's column; empty when there is no such column.
QString DeclaredType(sqlite3* db, const QString& database, const QString& table, const QString& column)
{
    sqlite3_stmt* st = nullptr;
    const QString sql = QStringLiteral("SELECT p.type FROM %1.sqlite_master m JOIN pragma_table_info(m.name, %2) p"
                                       " WHERE m.type = 'table' AND %3 AND upper(p.name) = upper(?)")
                            .arg(database, SqlQuote::Literal(QString(database).remove(QLatin1Char('"'))),
                                 QStringLiteral("upper(m.name) = upper(?)"));
    QString type;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK) {
        const QByteArray t = table.toUtf8(), c = column.toUtf8();
        sqlite3_bind_text(st, 1, t.constData(), t.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, c.constData(), c.size(), SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW)
            type = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    }
    sqlite3_finalize(st);
    return type;
}

// The token after the parenthesis that closes the one at `open`.
int AfterClose(const QVector<Token>& t, int open)
{
    int depth = 0;
    for (int i = open; i < t.size(); ++i) {
        depth += EmbeddedLexer::Nesting(t[i].text);
        if (depth == 0)
            return i;
    }
    return -1;
}


// A table's stored CREATE TABLE text with the span of its column list.
struct StoredTable {
    QString name, sql;
    QVector<Token> tokens;
    int open = 0, close = -1;
    QVector<Definition> Columns() const { return Definitions(sql, tokens, open + 1, close); }
};

StoredTable ReadStoredTable(sqlite3* db, const QString& database, const QString& table)
{
    StoredTable out;
    const QStringList found = EmbeddedSql::Rows(db, QStringLiteral("SELECT name, sql FROM %1.sqlite_master WHERE type = 'table'"
                                                                   " AND upper(name) = ?1").arg(database),
                                                {table.toUpper()})
                                  .value(0);
    out.name = found.value(0);
    out.sql = found.value(1);
    if (out.sql.isEmpty())
        throw OraError::Server(942, QStringLiteral("table or view does not exist"));
    out.tokens = EmbeddedLexer::Tokens(out.sql);
    while (out.open < out.tokens.size() && out.tokens[out.open].text != QLatin1String("("))
        ++out.open;
    out.close = out.open < out.tokens.size() ? AfterClose(out.tokens, out.open) : -1;
    if (out.close < 0)
        throw OraError::Server(3001, QStringLiteral("unimplemented feature (a table definition the demo instance cannot read)"));
    return out;
}

// Sets the column's default in the table's stored definition: the one change to a table the
// engine lets a schema edit make (the rows stay as they are).
void StoreDefault(sqlite3* db, const QString& database, const QString& table, const QString& column,
                  const QString& value, bool notNull)
{
    const StoredTable stored = ReadStoredTable(db, database, table);
    const QString &name = stored.name, &sql = stored.sql;
    for (const Definition& d : stored.Columns()) {
        // A quoted name's lower-case letters are the engine's own (EmbeddedNames): ASCII case
        // means nothing here, quoted or not.
        if (d.column.compare(column, Qt::CaseInsensitive) != 0)
            continue;
        QString def = sql.mid(d.whole.from, d.whole.to - d.whole.from);
        if (value.isEmpty()) { // NOT NULL alone
            if (d.notNull)
                throw OraError::Server(1442, QStringLiteral("column to be modified to NOT NULL is already NOT NULL"));
            def = def.trimmed() + QStringLiteral(" NOT NULL");
        } else {
            if (!d.clause.IsEmpty())
                def.remove(d.clause.from - d.whole.from, d.clause.to - d.clause.from);
            def = def.trimmed() + QStringLiteral(" DEFAULT ") + value + QLatin1String(notNull && !d.notNull ? " NOT NULL" : "");
        }
        EmbeddedTableConstraints::StoreTableText(db, database, name, sql.left(d.whole.from) + def + sql.mid(d.whole.to));
        return;
    }
    throw OraError::Server(904, QStringLiteral("\"%1\": invalid identifier").arg(column));
}

// Gives the column a new declared type in the table's stored definition, after the server's
// checks of the values it holds; the rows, indexes, keys, triggers, comments and grants stay
// the table's. Values a CHAR now pads are fitted again.
void StoreType(sqlite3* db, const QString& database, const QString& owner, const QString& table, const QString& column,
               const QString& newType)
{
    const StoredTable stored = ReadStoredTable(db, database, table);
    const QString &name = stored.name, &sql = stored.sql;
    const QVector<Token>& t = stored.tokens;
    static const EmbeddedWordSet stops{"DEFAULT", "NOT", "NULL", "CONSTRAINT", "PRIMARY", "UNIQUE", "CHECK", "REFERENCES",
                                       "ENABLE", "DISABLE", "COLLATE", "GENERATED", "AS"};
    for (const Definition& d : stored.Columns()) {
        if (d.column.compare(column, Qt::CaseInsensitive) != 0)
            continue;
        int end = d.whole.to;
        for (int i = 0, depth = 0; i < t.size(); ++i) {
            if (t[i].pos < d.name.to || t[i].pos >= d.whole.to)
                continue;
            if (depth == 0 && t[i].kind == Kind::Word && stops.contains(t[i].text)) {
                end = t[i].pos;
                break;
            }
            depth += EmbeddedLexer::Nesting(t[i].text);
        }
        const QString declared = sql.mid(d.name.to, end - d.name.to).trimmed();
        const QString columnRef = sql.mid(d.name.from, d.name.to - d.name.from).trimmed();
        const QString tableRef = database + u'.' + SqlQuote::Name(name);
        EmbeddedColumnModify::Values values;
        const QStringList held =
            EmbeddedSql::Rows(db, QStringLiteral("SELECT count(%1), coalesce(max(length(%1)), 0) FROM %2").arg(columnRef, tableRef), {})
                .value(0);
        values.nonNull = held.value(0).toLongLong();
        values.longest = held.value(1).toLongLong();
        using Change = EmbeddedColumnModify::Change;
        const Change change = EmbeddedColumnModify::Check(declared, newType, values);
        EmbeddedColumnRules::Remove(db, database, name);
        // A column of values with a zone keeps them in their instant's order.
        const bool instants = newType.contains(QLatin1String("TIME ZONE"), Qt::CaseInsensitive)
                              && !QStringView(sql).mid(end).trimmed().startsWith(QLatin1String("COLLATE"), Qt::CaseInsensitive);
        EmbeddedTableConstraints::StoreTableText(db, database, name,
                                                 sql.left(d.name.to) + u' ' + newType
                                                     + (instants ? QStringLiteral(" COLLATE ") + QLatin1String(EmbeddedInstantOrder::kCollation) : QString())
                                                     + u' ' + sql.mid(end));
        if (change != Change::None) {
            char* error = nullptr;
            // a DATE is kept as "YYYY-MM-DD HH24:MI:SS", a timestamp as that with nine fraction digits
            const QString value = change == Change::Refit ? QStringLiteral("ora_fit(%1, %2)").arg(columnRef, SqlQuote::Literal(newType.simplified()))
                                  : change == Change::DateToTimestamp ? QStringLiteral("substr(%1, 1, 19) || '.000000000'").arg(columnRef)
                                                                      : QStringLiteral("substr(%1, 1, 19)").arg(columnRef);
            const QString fit = QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %2 IS NOT NULL").arg(tableRef, columnRef, value);
            if (sqlite3_exec(db, fit.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
                const QString text = QString::fromUtf8(error ? error : "");
                sqlite3_free(error);
                throw OraError::Server(3001, QStringLiteral("unimplemented feature (%1 in the demo instance)").arg(text));
            }
        }
        EmbeddedColumnRules::Install(db, database, owner, name);
        return;
    }
    throw OraError::Server(904, QStringLiteral("\"%1\": invalid identifier").arg(column));
}
} // namespace

QString EmbeddedColumnDefaults::CreateTable(const QString& written, const Translate& translate)
{
    const QString ddl = EmbeddedDefaultOnNull::CreateTable(written);
    const QVector<Token> t = EmbeddedLexer::Tokens(ddl);
    if (t.size() < 4 || !EmbeddedLexer::Is(t[0], "CREATE") || !EmbeddedLexer::Is(t[1], "TABLE"))
        return ddl;
    int open = 2;
    while (open < t.size() && t[open].text != QLatin1String("(") && !EmbeddedLexer::Is(t[open], "AS"))
        ++open;
    if (open >= t.size() || t[open].text != QLatin1String("("))
        return ddl;
    const int close = AfterClose(t, open);
    if (close < 0)
        return ddl;
    QString out = ddl;
    const QVector<Definition> defs = Definitions(ddl, t, open + 1, close);
    for (int i = defs.size() - 1; i >= 0; --i) {
        const Definition& d = defs[i];
        if (d.expression.IsEmpty())
            continue;
        const QString expression = Text(ddl, d.expression);
        const QString declared = Text(ddl, {d.name.to, d.clause.from});
        if (expression.startsWith(QLatin1String("(tvk_identity(")))
            continue; // an identity column's, the engine's already
        if (!Kept(expression, declared))
            out.replace(d.expression.from, d.expression.to - d.expression.from,
                        EngineDefault(expression, declared, translate) + QLatin1Char(' '));
    }
    return out;
}

namespace {
// MODIFY column NOT NULL or MODIFY column NULL: a definition of a name and those words alone.
bool Alone(const QString& ddl, const Definition& d, const char* words)
{
    return d.expression.IsEmpty() && Text(ddl, {d.name.to, d.whole.to}).simplified().compare(QLatin1String(words), Qt::CaseInsensitive) == 0;
}
// The changes of ALTER TABLE ... ADD | MODIFY, column by column.
void AlterEach(sqlite3* db, const QString& ddl, const QVector<Definition>& defs, bool modify, const QString& database,
               const QString& owner, const QString& ownSchema, const QString& table, bool quotedTable, const QString& tableText,
               const EmbeddedColumnDefaults::Translate& translate, const EmbeddedColumnDefaults::Run& run);
} // namespace

bool EmbeddedColumnDefaults::Alter(sqlite3* db, const QString& ddl, const QString& ownSchema, const Translate& translate, const Run& run)
{
    const QVector<Token> t = EmbeddedLexer::Tokens(ddl);
    if (t.size() < 5 || !EmbeddedLexer::Is(t[0], "ALTER") || !EmbeddedLexer::Is(t[1], "TABLE") || !EmbeddedLexer::IsName(t[2]))
        return false;
    int at = 3;
    QString owner, table = t[2].text;
    bool quotedTable = t[2].kind == Kind::Quoted;
    if (t[at].text == QLatin1String(".") && at + 1 < t.size() && EmbeddedLexer::IsName(t[at + 1])) {
        owner = table;
        table = t[at + 1].text;
        quotedTable = t[at + 1].kind == Kind::Quoted;
        at += 2;
    }
    const bool add = EmbeddedLexer::Is(t.value(at), "ADD"), modify = EmbeddedLexer::Is(t.value(at), "MODIFY");
    if ((!add && !modify) || at + 1 >= t.size())
        return false;
    const QString tableText = ddl.mid(t[2].pos, t[at].pos - t[2].pos).trimmed();
    const QString database = owner.isEmpty() || owner == ownSchema.toUpper() ? QStringLiteral("main") : QLatin1Char('"') + owner + QLatin1Char('"');
    QString plain = ddl;
    if (const QStringList onNull = EmbeddedDefaultOnNull::TakeFromAlter(plain); !onNull.isEmpty()) {
        sqlite3_exec(db, "SAVEPOINT tvk_on_null", nullptr, nullptr, nullptr);
        try {
            if (!Alter(db, plain, ownSchema, translate, run))
                throw OraError::Server(3001, QStringLiteral("unimplemented feature (DEFAULT ON NULL in this ALTER TABLE in the demo instance)"));
            EmbeddedDefaultOnNull::AlterMade(db, database, owner.isEmpty() ? ownSchema.toUpper() : owner, table, onNull);
        } catch (...) {
            sqlite3_exec(db, "ROLLBACK TO tvk_on_null; RELEASE tvk_on_null", nullptr, nullptr, nullptr);
            throw;
        }
        sqlite3_exec(db, "RELEASE tvk_on_null", nullptr, nullptr, nullptr);
        return true;
    }
    int first = at + 1, last = t.size();
    if (t[first].text == QLatin1String("(")) {
        last = AfterClose(t, first);
        if (last < 0 || last + 1 < t.size())
            return false;
        ++first;
    }
    static const EmbeddedWordSet constraint{"CONSTRAINT", "PRIMARY", "UNIQUE", "CHECK", "FOREIGN"};
    const QVector<Definition> defs = Definitions(ddl, t, first, last);
    const auto notNullAlone = [&](const Definition& d) { return modify && Alone(ddl, d, "NOT NULL"); };
    const auto nullAlone = [&](const Definition& d) { return modify && Alone(ddl, d, "NULL"); };
    for (const Definition& d : defs) {
        if (ddl.at(d.name.from) != QLatin1Char('"') && constraint.contains(d.column))
            return false;
        // a MODIFY that names no type nor any of these is another statement's
        if (modify && d.expression.IsEmpty() && !notNullAlone(d) && !nullAlone(d) && Text(ddl, {d.name.to, d.whole.to}).isEmpty())
            return false;
    }
    if (defs.isEmpty())
        return false;
    // All of the statement's columns change, or none.
    sqlite3_exec(db, "SAVEPOINT tvk_columns", nullptr, nullptr, nullptr);
    try {
        AlterEach(db, ddl, defs, modify, database, owner.isEmpty() ? ownSchema.toUpper() : owner, ownSchema, table, quotedTable, tableText,
                  translate, run);
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK TO tvk_columns; RELEASE tvk_columns", nullptr, nullptr, nullptr);
        throw;
    }
    sqlite3_exec(db, "RELEASE tvk_columns", nullptr, nullptr, nullptr);
    return true;
}

namespace {
void AlterEach(sqlite3* db, const QString& ddl, const QVector<Definition>& defs, bool modify, const QString& database,
               const QString& owner, const QString& ownSchema, const QString& table, bool quotedTable, const QString& tableText,
               const EmbeddedColumnDefaults::Translate& translate, const EmbeddedColumnDefaults::Run& run)
{
    const auto notNullAlone = [&](const Definition& d) { return modify && Alone(ddl, d, "NOT NULL"); };
    const auto nullAlone = [&](const Definition& d) { return modify && Alone(ddl, d, "NULL"); };
    const QString tableRef = database + u'.' + (quotedTable ? u'"' + table + u'"' : table);
    // NOT NULL: the rows there hold a value first.
    const auto makeNotNull = [&](const Definition& d) {
        if (!EmbeddedSql::Rows(db, QStringLiteral("SELECT 1 FROM %1 WHERE %2 IS NULL LIMIT 1").arg(tableRef, Text(ddl, d.name))).isEmpty())
            throw OraError::Server(2296, QStringLiteral("cannot enable (%1.) - null values found").arg(owner));
        StoreDefault(db, database, table, d.column, QString(), true);
    };
    for (const Definition& d : defs) {
        const QString column = d.column;
        const QString def = Text(ddl, d.whole);
        if (nullAlone(d)) {
            EmbeddedDefaultOnNull::CheckNullable(db, database, table, column);
            EmbeddedTableKeys::DropNotNull(db, ownSchema.toUpper(), owner, table, column);
            continue;
        }
        if (notNullAlone(d)) {
            makeNotNull(d);
            continue;
        }
        if (modify) {
            // [type] [DEFAULT expression] [NOT NULL | NULL], in this order
            QString type = Text(ddl, {d.name.to, d.clause.IsEmpty() ? d.whole.to : d.clause.from});
            QString rest = d.clause.IsEmpty() ? QString() : Text(ddl, {d.clause.to, d.whole.to});
            static const QRegularExpression nullity(QStringLiteral("(?:^|\\s)(NOT\\s+NULL|NULL)$"), QRegularExpression::CaseInsensitiveOption);
            std::optional<bool> notNull;
            QString& last = d.clause.IsEmpty() ? type : rest;
            if (const QRegularExpressionMatch m = nullity.match(last); m.hasMatch()) {
                notNull = m.captured(1).size() > 4;
                last = last.left(m.capturedStart()).trimmed();
            }
            if (!rest.isEmpty())
                throw OraError::Server(3001, QStringLiteral("unimplemented feature (a constraint in MODIFY in the demo instance)"));
            if (!type.isEmpty())
                StoreType(db, database, owner, table, column, type);
            if (!d.expression.IsEmpty()) {
                const QString declared = DeclaredType(db, database, table, column);
                StoreDefault(db, database, table, column, EngineDefault(Text(ddl, d.expression), declared, translate), false);
                EmbeddedDefaultOnNull::PlainDefault(db, database, table, column);
            }
            if (notNull && !*notNull) {
                EmbeddedDefaultOnNull::CheckNullable(db, database, table, column);
                EmbeddedTableKeys::DropNotNull(db, ownSchema.toUpper(), owner, table, column);
            } else if (notNull) {
                makeNotNull(d);
            }
            continue;
        }
        if (d.notNull && d.expression.IsEmpty()) {
            // a mandatory column without a default has no value for the rows there
            if (!EmbeddedSql::Rows(db, QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(tableRef)).isEmpty())
                throw OraError::Server(1758, QStringLiteral("table must be empty to add mandatory (NOT NULL) column"));
            QString bare = def;
            bare.replace(QRegularExpression(QStringLiteral("\\bNOT\\s+NULL\\b"), QRegularExpression::CaseInsensitiveOption), QString());
            run(QStringLiteral("ALTER TABLE %1 ADD %2").arg(tableText, bare.trimmed()));
            StoreDefault(db, database, table, column, QString(), true);
            continue;
        }
        const QString expression = d.expression.IsEmpty() ? QString() : Text(ddl, d.expression);
        const QString declared = d.expression.IsEmpty() ? QString() : Text(ddl, {d.name.to, d.clause.from});
        if (expression.isEmpty() || Kept(expression, declared)) {
            run(QStringLiteral("ALTER TABLE %1 ADD %2").arg(tableText, def));
            continue;
        }
        // The engine adds a column with a constant default only: the rows there take the
        // value once, the definition the expression after.
        const QString value = EngineDefault(expression, declared, translate);
        QString bare = ddl.mid(d.whole.from, d.clause.from - d.whole.from) + ddl.mid(d.clause.to, d.whole.to - d.clause.to);
        bare.replace(QRegularExpression(QStringLiteral("\\bNOT\\s+NULL\\b"), QRegularExpression::CaseInsensitiveOption), QString());
        run(QStringLiteral("ALTER TABLE %1 ADD %2").arg(tableText, bare.trimmed()));
        run(QStringLiteral("UPDATE %1 SET %2 = %3").arg(tableText, Text(ddl, d.name), expression));
        StoreDefault(db, database, table, column, value, d.notNull);
    }
}
} // namespace
