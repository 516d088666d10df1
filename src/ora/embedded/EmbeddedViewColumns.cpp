#include "ora/embedded/EmbeddedViewColumns.h"

#include "ora/core/OraError.h"
#include "ora/embedded/EmbeddedSql.h"
#include "ora/embedded/EmbeddedSqlTranslator.h"

#include <QHash>
#include <QMutex>

#include <sqlite3.h>

namespace {
struct Described {
    bool valid = false;
    QVector<EmbeddedSqlTranslator::QueryColumn> columns;
};

// Per connection: the views described in the statement that runs.
struct Cache {
    QMutex lock;
    QHash<const sqlite3*, QHash<QString, Described>> views;
};

Cache& TheCache()
{
    static Cache cache;
    return cache;
}

QString Text(sqlite3_value* v)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

Described Describe(sqlite3* db, const QString& user, const QString& owner, const QString& view)
{
    Described d;
    const auto text = EmbeddedSql::Rows(db, QStringLiteral("SELECT text FROM tvkcat.view_texts WHERE owner = ?1 AND upper(name) = upper(?2)"),
                                        {owner, view});
    if (text.isEmpty() || text[0].value(0).isEmpty())
        return d;
    // Names in the view's query resolve in its owner's schema; the engine's main is the user's.
    QStringList schemas;
    for (const QStringList& r : EmbeddedSql::Rows(db, QStringLiteral("SELECT name FROM pragma_database_list")))
        if (r.value(0) != QLatin1String("main") && r.value(0) != QLatin1String("temp"))
            schemas << r.value(0);
    try {
        EmbeddedSqlTranslator translator(db);
        translator.Resolve(user, schemas, owner);
        d.columns = translator.QueryColumns(text[0][0]);
        d.valid = true;
    } catch (const OraError&) {
        // an invalid view: nothing to say
    }
    return d;
}

void ViewColumn(sqlite3_context* c, int, sqlite3_value** a)
{
    sqlite3* db = sqlite3_context_db_handle(c);
    const QString owner = Text(a[0]), view = Text(a[1]);
    const int column = sqlite3_value_int(a[2]);
    const int part = sqlite3_value_int(a[3]);
    const QString key = owner + QLatin1Char('.') + view.toUpper();
    Described d;
    bool found = false;
    {
        Cache& cache = TheCache();
        QMutexLocker hold(&cache.lock);
        const auto& views = cache.views[db];
        const auto it = views.constFind(key);
        if ((found = it != views.constEnd()))
            d = *it;
    }
    if (!found) {
        d = Describe(db, *static_cast<const QString*>(sqlite3_user_data(c)), owner, view);
        Cache& cache = TheCache();
        QMutexLocker hold(&cache.lock);
        cache.views[db].insert(key, d);
    }
    if (!d.valid || column < 0 || column >= d.columns.size()) {
        sqlite3_result_null(c);
        return;
    }
    const EmbeddedSqlTranslator::QueryColumn& q = d.columns[column];
    const QByteArray out = part == 1 ? QByteArray(q.column.notNull ? "N" : "Y") : q.column.declared.toUtf8();
    if (out.isEmpty())
        sqlite3_result_null(c);
    else
        sqlite3_result_text(c, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}
} // namespace

void EmbeddedViewColumns::Register(sqlite3* db, const QString& user)
{
    sqlite3_create_function_v2(db, "tvk_view_column", 4, SQLITE_UTF8, new QString(user.toUpper()), ViewColumn, nullptr, nullptr,
                               [](void* p) { delete static_cast<QString*>(p); });
}

void EmbeddedViewColumns::StartStatement(sqlite3* db)
{
    Cache& cache = TheCache();
    QMutexLocker hold(&cache.lock);
    cache.views.remove(db);
}
