#include "ora/embedded/EmbeddedCrossKeys.h"

#include "ora/core/SqlQuote.h"
#include "ora/embedded/EmbeddedSql.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

#include <sqlite3.h>

namespace {
QString Name(const QString& s)
{
    return SqlQuote::Name(s);
}

QString Quote(const QString& s)
{
    return SqlQuote::Literal(s);
}

QStringList FromJson(const QString& text)
{
    QStringList out;
    for (const auto& v : QJsonDocument::fromJson(text.toUtf8()).array())
        out << v.toString();
    return out;
}

// tvk_xk(sql, value...): runs sql with the values bound in order; the first column of its
// first row, NULL when it has none. A failure is the statement's.
void RunStatement(sqlite3_context* c, int n, sqlite3_value** v)
{
    sqlite3* db = sqlite3_context_db_handle(c);
    sqlite3_stmt* st = nullptr;
    const char* sql = reinterpret_cast<const char*>(sqlite3_value_text(v[0]));
    if (!sql || sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_result_error(c, sqlite3_errmsg(db), -1);
        sqlite3_finalize(st);
        return;
    }
    for (int i = 1; i < n; ++i)
        sqlite3_bind_value(st, i, v[i]);
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW)
        sqlite3_result_value(c, sqlite3_column_value(st, 0));
    else if (rc == SQLITE_DONE)
        sqlite3_result_null(c);
    else
        sqlite3_result_error(c, sqlite3_errmsg(db), -1);
    sqlite3_finalize(st);
}

void Exec(sqlite3* db, const QString& sql)
{
    EmbeddedSql::Exec(db, sql);
}

QString TriggerPrefix(const QString& owner, const QString& name)
{
    return QStringLiteral("tvk$xk$%1$%2").arg(owner, name);
}

const char* const kTriggers[] = {"$CI", "$CU", "$PD", "$PU"};
} // namespace

void EmbeddedCrossKeys::Register(sqlite3* db)
{
    sqlite3_create_function_v2(db, "tvk_xk", -1, SQLITE_UTF8, nullptr, RunStatement, nullptr, nullptr, nullptr);
}

void EmbeddedCrossKeys::Forget(sqlite3* db, const QString& owner, const QString& name)
{
    for (const char* t : kTriggers)
        Exec(db, QStringLiteral("DROP TRIGGER IF EXISTS temp.%1").arg(Name(TriggerPrefix(owner, name) + QLatin1String(t))));
}

QString EmbeddedCrossKeys::Stamp(sqlite3* db)
{
    return EmbeddedSql::Rows(db, QStringLiteral("SELECT (SELECT count(*) || '/' || coalesce(group_concat(rowid || '.' || owner || '.' || name || '.' || table_name || '.'"
                                                " || columns || '.' || r_owner || '.' || r_name || '.' || coalesce(delete_rule, ''), '|'), '')"
                                                " FROM tvkcat.constraint_states WHERE type = 'R' AND status = 'ENABLED')"
                                                // a rollback takes the triggers made in its transaction
                                                " || '#' || (SELECT count(*) FROM temp.sqlite_master WHERE type = 'trigger' AND name LIKE 'tvk$xk$%')"))
        .value(0)
        .value(0);
}

void EmbeddedCrossKeys::Refresh(sqlite3* db, const std::function<QString(const QString& owner)>& database)
{
    for (const QStringList& r : EmbeddedSql::Rows(db, QStringLiteral("SELECT name FROM temp.sqlite_master WHERE type = 'trigger'"
                                                                     " AND name LIKE 'tvk$xk$%'")))
        Exec(db, QStringLiteral("DROP TRIGGER temp.%1").arg(Name(r.value(0))));
    const auto keys = EmbeddedSql::Rows(db, QStringLiteral("SELECT s.owner, s.name, s.table_name, s.columns, s.r_owner, s.r_name, s.delete_rule,"
                                                           " (SELECT tvk_engine(p.TABLE_NAME) FROM temp.\"ALL_CONSTRAINTS\" p WHERE p.OWNER = s.r_owner"
                                                           " AND p.CONSTRAINT_NAME = tvk_name(s.r_name))"
                                                           " FROM tvkcat.constraint_states s WHERE s.type = 'R' AND s.status = 'ENABLED'"
                                                           " ORDER BY s.owner, s.name"));
    for (const QStringList& k : keys) {
        const QString owner = k[0], name = k[1], parentOwner = k[4], parentKey = k[5], rule = k[6], parentTable = k[7];
        const QStringList columns = FromJson(k[3]);
        QStringList parentColumns;
        for (const QStringList& c : EmbeddedSql::Rows(db, QStringLiteral("SELECT COLUMN_NAME FROM temp.\"ALL_CONS_COLUMNS\" WHERE OWNER = ?1"
                                                                         " AND CONSTRAINT_NAME = tvk_name(?2) ORDER BY POSITION"),
                                                      {parentOwner, parentKey}))
            parentColumns << c.value(0);
        if (parentTable.isEmpty() || parentColumns.size() != columns.size())
            continue; // its parent key went with its table; DROP TABLE takes the key too
        const QString childDatabase = database(owner);
        if (EmbeddedSql::Rows(db, QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type = 'table' AND upper(name) = ?1").arg(childDatabase), {k[2]})
                .isEmpty())
            continue; // the table went, and the key with it
        const QString child = childDatabase + u'.' + Name(k[2]);
        const QString parent = database(parentOwner) + u'.' + Name(parentTable);
        const QString prefix = TriggerPrefix(owner, name);
        QStringList newPresent, oldPresent, parentMatch, childMatch, newValues, oldValues, changed, setNull;
        for (int i = 0; i < columns.size(); ++i) {
            newPresent << QStringLiteral("NEW.%1 IS NOT NULL").arg(Name(columns[i]));
            newValues << QStringLiteral("NEW.%1").arg(Name(columns[i]));
            parentMatch << QStringLiteral("%1 = ?%2").arg(Name(parentColumns[i])).arg(i + 1);
            childMatch << QStringLiteral("%1 = ?%2").arg(Name(columns[i])).arg(i + 1);
            oldValues << QStringLiteral("OLD.%1").arg(Name(parentColumns[i]));
            oldPresent << QStringLiteral("OLD.%1 IS NOT NULL").arg(Name(parentColumns[i]));
            changed << QStringLiteral("OLD.%1 IS NOT NEW.%1").arg(Name(parentColumns[i]));
            setNull << QStringLiteral("%1 = NULL").arg(Name(columns[i]));
        }
        const QString and_ = QStringLiteral(" AND ");
        const QString constraint = QStringLiteral("%1.%2").arg(owner, name);
        // The child's rows: each one's parent is there.
        const QString findParent = Quote(QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1").arg(parent, parentMatch.join(and_)));
        const QString noParent = QStringLiteral("SELECT RAISE(ABORT, %1) WHERE %2 AND tvk_xk(%3, %4) IS NULL; ")
                                     .arg(Quote(QStringLiteral("ORA-02291: integrity constraint (%1) violated - parent key not found").arg(constraint)),
                                          newPresent.join(and_), findParent, newValues.join(QStringLiteral(", ")));
        QStringList quoted;
        for (const QString& c : columns)
            quoted << Name(c);
        Exec(db, QStringLiteral("CREATE TEMP TRIGGER %1 AFTER INSERT ON %2 BEGIN %3END").arg(Name(prefix + QStringLiteral("$CI")), child, noParent));
        Exec(db, QStringLiteral("CREATE TEMP TRIGGER %1 AFTER UPDATE OF %2 ON %3 BEGIN %4END")
                     .arg(Name(prefix + QStringLiteral("$CU")), quoted.join(QStringLiteral(", ")), child, noParent));
        // The parent's rows: those children refer to stay, or take the children along.
        const QString findChild = Quote(QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1").arg(child, childMatch.join(and_)));
        const auto childFound = [&](const QString& when) {
            return QStringLiteral("SELECT RAISE(ABORT, %1) WHERE %2 AND tvk_xk(%3, %4) IS NOT NULL; ")
                .arg(Quote(QStringLiteral("ORA-02292: integrity constraint (%1) violated - child record found").arg(constraint)), when,
                     findChild, oldValues.join(QStringLiteral(", ")));
        };
        QStringList parentQuoted;
        for (const QString& c : parentColumns)
            parentQuoted << Name(c);
        QString onDelete;
        if (rule == QLatin1String("CASCADE"))
            onDelete = QStringLiteral("SELECT tvk_xk(%1, %2) WHERE %3; ")
                           .arg(Quote(QStringLiteral("DELETE FROM %1 WHERE %2").arg(child, childMatch.join(and_))), oldValues.join(QStringLiteral(", ")),
                                oldPresent.join(and_));
        else if (rule == QLatin1String("SET NULL"))
            onDelete = QStringLiteral("SELECT tvk_xk(%1, %2) WHERE %3; ")
                           .arg(Quote(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(child, setNull.join(QStringLiteral(", ")), childMatch.join(and_))),
                                oldValues.join(QStringLiteral(", ")), oldPresent.join(and_));
        else
            onDelete = childFound(oldPresent.join(and_));
        Exec(db, QStringLiteral("CREATE TEMP TRIGGER %1 AFTER DELETE ON %2 BEGIN %3END").arg(Name(prefix + QStringLiteral("$PD")), parent, onDelete));
        Exec(db, QStringLiteral("CREATE TEMP TRIGGER %1 AFTER UPDATE OF %2 ON %3 BEGIN %4END")
                     .arg(Name(prefix + QStringLiteral("$PU")), parentQuoted.join(QStringLiteral(", ")), parent,
                          childFound(QStringLiteral("(%1) AND %2").arg(changed.join(QStringLiteral(" OR ")), oldPresent.join(and_)))));
    }
}
