#include "ora/embedded/EmbeddedTableConstraints.h"

#include "ora/core/OraError.h"
#include "ora/core/SqlQuote.h"
#include "ora/embedded/EmbeddedCheckConditions.h"
#include "ora/embedded/EmbeddedLexer.h"

#include <QRegularExpression>

#include <sqlite3.h>

namespace {

void Exec(sqlite3* db, const QString& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString why = QString::fromUtf8(error ? error : "");
        sqlite3_free(error);
        throw OraError::Server(3001, QStringLiteral("unimplemented feature (%1)").arg(why));
    }
}

// The first row's values of an engine query; empty when it gives none.
QStringList FirstRow(sqlite3* db, const QString& sql)
{
    sqlite3_stmt* st = nullptr;
    QStringList out;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        const QString why = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(st);
        throw OraError::Server(3001, QStringLiteral("unimplemented feature (%1)").arg(why));
    }
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW)
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
    const QString why = rc == SQLITE_ROW || rc == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(st);
    if (!why.isEmpty()) {
        // An error a function of the instance raised carries its ORA- text.
        static const QRegularExpression ora(QStringLiteral("ORA-(\\d{5}): (.*)"));
        const auto m = ora.match(why);
        if (m.hasMatch())
            throw OraError::Server(m.captured(1).toInt(), m.captured(2));
        throw OraError::Server(3001, QStringLiteral("unimplemented feature (%1)").arg(why));
    }
    return out;
}

QString Name(const QString& token)
{
    return token.startsWith(u'"') ? token.mid(1, token.size() - 2) : token.toUpper();
}
// A table's rowid, name and stored definition in `database`.
QStringList StoredTable(sqlite3* db, const QString& database, const QString& table)
{
    const QStringList found = FirstRow(db, QStringLiteral("SELECT rowid, name, sql FROM %1.sqlite_master WHERE type = 'table' AND upper(name) = %2")
                                               .arg(database, SqlQuote::Literal(table)));
    if (found.isEmpty())
        throw OraError::Server(942, QStringLiteral("table or view does not exist"));
    return found;
}

} // namespace

bool EmbeddedTableConstraints::AddCheck(sqlite3* db, const QString& ddl, const QString& ownSchema, const Translate& translate,
                                        const Conditions& conditions, bool validate)
{
    static const QRegularExpression re(QStringLiteral(
        "^\\s*ALTER\\s+TABLE\\s+(\"[^\"]+\"|[A-Za-z][\\w$#]*)(?:\\s*\\.\\s*(\"[^\"]+\"|[A-Za-z][\\w$#]*))?\\s+ADD\\s*(\\(\\s*)?"
        "(?:CONSTRAINT\\s+(\"[^\"]+\"|[A-Za-z][\\w$#]*)\\s+)?CHECK\\s*\\((.*)\\)\\s*(?(3)\\)\\s*);?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto m = re.match(ddl);
    if (!m.hasMatch())
        return false;
    const QString condition = m.captured(5).trimmed();
    // The condition's parentheses close within it, or the statement is another.
    int depth = 0;
    for (const auto& t : EmbeddedLexer::Tokens(condition)) {
        depth += EmbeddedLexer::Nesting(t.text);
        if (depth < 0)
            return false;
    }
    if (depth != 0 || condition.isEmpty())
        return false;
    const QString owner = m.captured(2).isEmpty() ? ownSchema.toUpper() : Name(m.captured(1));
    const QString table = Name(m.captured(2).isEmpty() ? m.captured(1) : m.captured(2));
    const QString tableText = ddl.mid(m.capturedStart(1), (m.captured(2).isEmpty() ? m.capturedEnd(1) : m.capturedEnd(2)) - m.capturedStart(1));
    const QString database = owner == ownSchema.toUpper() ? QStringLiteral("main") : QLatin1Char('"') + owner + QLatin1Char('"');

    const QStringList found = StoredTable(db, database, table);
    const QString stored = found[2];

    // The condition as a CHECK of CREATE TABLE keeps it, bound to this table's columns.
    const QString made = conditions(QStringLiteral("CREATE TABLE %1 (CHECK (%2))").arg(tableText, condition));
    const auto checks = EmbeddedCheckConditions::Find(made);
    if (checks.isEmpty())
        return false;
    const QString kept = made.mid(checks.back().from, checks.back().to - checks.back().from);

    // Rows already there that break it: a name it does not know fails here with its own error.
    const QString violations = translate(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE NOT (%2)").arg(tableText, condition));
    const int close = int(stored.lastIndexOf(u')'));
    if (close < 0)
        throw OraError::Server(3001, QStringLiteral("unimplemented feature (a table definition the demo instance cannot read)"));
    QString name = m.captured(4).isEmpty() ? QString() : Name(m.captured(4));
    const QString changed = stored.left(close).trimmed()
                            + (name.isEmpty() ? QString() : QStringLiteral(", CONSTRAINT ") + SqlQuote::Name(name))
                            + (name.isEmpty() ? QStringLiteral(", CHECK (") : QStringLiteral(" CHECK (")) + kept + QStringLiteral(")")
                            + stored.mid(close);
    if (name.isEmpty())
        name = QStringLiteral("SYS_C%1").arg(found[0].toLongLong() * 1000 + 500 + EmbeddedCheckConditions::Find(changed).size(), 7, 10,
                                             QLatin1Char('0'));
    if (validate && FirstRow(db, violations).value(0).toLongLong() > 0)
        throw OraError::Server(2293, QStringLiteral("cannot validate (%1.%2) - check constraint violated").arg(owner, name));
    StoreTableText(db, database, found[1], changed);
    return true;
}

bool EmbeddedTableConstraints::DropCheck(sqlite3* db, const QString& ddl, const QString& ownSchema)
{
    static const QRegularExpression re(QStringLiteral(
        "^\\s*ALTER\\s+TABLE\\s+(\"[^\"]+\"|[A-Za-z][\\w$#]*)(?:\\s*\\.\\s*(\"[^\"]+\"|[A-Za-z][\\w$#]*))?\\s+DROP\\s+"
        "CONSTRAINT\\s+(\"[^\"]+\"|[A-Za-z][\\w$#]*)\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(ddl);
    if (!m.hasMatch())
        return false;
    const QString owner = m.captured(2).isEmpty() ? ownSchema.toUpper() : Name(m.captured(1));
    const QString table = Name(m.captured(2).isEmpty() ? m.captured(1) : m.captured(2));
    const QString name = Name(m.captured(3));
    const QString database = owner == ownSchema.toUpper() ? QStringLiteral("main") : QLatin1Char('"') + owner + QLatin1Char('"');
    const QStringList found = StoredTable(db, database, table);
    const QString stored = found[2];
    const auto checks = EmbeddedCheckConditions::Find(stored);
    const auto madeUp = [&](int i) {
        return QStringLiteral("SYS_C%1").arg(found[0].toLongLong() * 1000 + 500 + i + 1, 7, 10, QLatin1Char('0'));
    };
    int which = -1;
    for (int i = 0; i < checks.size() && which < 0; ++i)
        if ((checks[i].name.isEmpty() ? madeUp(i) : Name(checks[i].name)) == name)
            which = i;
    if (which < 0) {
        // A key or NOT NULL of that name is another statement's matter.
        const QStringList other = FirstRow(db, QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type = 'index' AND tbl_name = %2"
                                                              " AND upper(name) = %3").arg(database, SqlQuote::Literal(found[1]), SqlQuote::Literal(name)));
        if (!other.isEmpty() || name.startsWith(QLatin1String("SYS_C")))
            return false;
        throw OraError::Server(2443, QStringLiteral("Cannot drop constraint - nonexistent constraint"));
    }
    // From the end, so that the places found stay right: each later CHECK without a name takes
    // the one it is shown with, then the dropped one goes with its CONSTRAINT and comma.
    static const QRegularExpression head(QStringLiteral("(,\\s*)?(?:CONSTRAINT\\s+(?:\"[^\"]+\"|[A-Za-z][\\w$#]*)\\s+)?CHECK\\s*\\($"),
                                         QRegularExpression::CaseInsensitiveOption);
    QString changed = stored;
    for (int i = int(checks.size()) - 1; i >= which; --i) {
        const auto h = head.match(changed.left(checks[i].from));
        if (!h.hasMatch())
            throw OraError::Server(3001, QStringLiteral("unimplemented feature (a table definition the demo instance cannot read)"));
        if (i > which) {
            if (checks[i].name.isEmpty())
                changed.insert(h.capturedStart(0) + h.capturedLength(1), QStringLiteral("CONSTRAINT \"%1\" ").arg(madeUp(i)));
            continue;
        }
        const int to = checks[i].to + 1; // its closing parenthesis
        // A table's CHECK goes with the comma before it; a column's has none.
        changed.remove(h.capturedStart(0), to - h.capturedStart(0));
    }
    StoreTableText(db, database, found[1], changed);
    return true;
}

void EmbeddedTableConstraints::StoreTableText(sqlite3* db, const QString& database, const QString& table, const QString& text)
{
    EditSchema(db, database, {QStringLiteral("UPDATE %1.sqlite_master SET sql = %2 WHERE type = 'table' AND name = %3")
                                  .arg(database, SqlQuote::Literal(text), SqlQuote::Literal(table))});
}

void EmbeddedTableConstraints::EditSchema(sqlite3* db, const QString& database, const QStringList& updates)
{
    sqlite3_stmt* version = nullptr;
    int current = 0;
    if (sqlite3_prepare_v2(db, QStringLiteral("PRAGMA %1.schema_version").arg(database).toUtf8().constData(), -1, &version, nullptr) == SQLITE_OK
        && sqlite3_step(version) == SQLITE_ROW)
        current = sqlite3_column_int(version, 0);
    sqlite3_finalize(version);
    Exec(db, QStringLiteral("PRAGMA writable_schema = ON"));
    try {
        for (const QString& update : updates)
            Exec(db, update);
        Exec(db, QStringLiteral("PRAGMA %1.schema_version = %2").arg(database).arg(current + 1));
    } catch (...) {
        sqlite3_exec(db, "PRAGMA writable_schema = OFF", nullptr, nullptr, nullptr);
        throw;
    }
    Exec(db, QStringLiteral("PRAGMA writable_schema = OFF"));
}
