#include "import/ScratchQuery.h"

#include "import/SqliteRecordset.h"
#include "ora/core/OraError.h"

#include <sqlite3.h>

namespace {

QString Quoted(const QString& name) { return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'); }

void Exec(sqlite3* db, const QString& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString text = QString::fromUtf8(error ? error : sqlite3_errmsg(db));
        sqlite3_free(error);
        throw OraError::Program(text);
    }
}

void Copy(sqlite3* db, const QString& table, ImportRecordset& rows)
{
    const QStringList fields = rows.FieldNames();
    QStringList columns, marks;
    for (const QString& f : fields) {
        columns << Quoted(f);
        marks << QStringLiteral("?");
    }
    // Columns without a type keep each value as the file gave it.
    Exec(db, QStringLiteral("CREATE TABLE %1 (%2)").arg(Quoted(table), columns.join(QStringLiteral(", "))));
    const QByteArray insert = QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(Quoted(table), marks.join(QStringLiteral(", "))).toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, insert.constData(), int(insert.size()), &st, nullptr) != SQLITE_OK)
        throw OraError::Program(QString::fromUtf8(sqlite3_errmsg(db)));
    struct Finalize {
        sqlite3_stmt* st;
        ~Finalize() { sqlite3_finalize(st); }
    } finalize{st};
    for (rows.MoveFirst(); !rows.IsEOF(); rows.MoveNext()) {
        sqlite3_reset(st);
        for (int i = 0; i < fields.size(); ++i) {
            const OraValue v = rows.Value(i);
            switch (v.GetKind()) {
            case OraValue::Kind::Null:
                sqlite3_bind_null(st, i + 1);
                break;
            case OraValue::Kind::Integer:
                sqlite3_bind_int64(st, i + 1, v.ToInt64());
                break;
            case OraValue::Kind::Double:
                sqlite3_bind_double(st, i + 1, v.ToDouble());
                break;
            default: {
                const QByteArray text = v.ToInvariantString().toUtf8();
                sqlite3_bind_text(st, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            }
            }
        }
        if (sqlite3_step(st) != SQLITE_DONE)
            throw OraError::Program(QString::fromUtf8(sqlite3_errmsg(db)));
    }
}

} // namespace

std::unique_ptr<ImportRecordset> ScratchQuery::Open(const QString& query, const QStringList& tables, const TableOpener& open)
{
    sqlite3* db = nullptr;
    // An unnamed database lives in a temporary file, so a large file does not fill memory.
    if (sqlite3_open_v2("", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        throw OraError::Program(QStringLiteral("The scratch database cannot be opened."));
    }
    try {
        Exec(db, QStringLiteral("BEGIN"));
        for (const QString& t : tables)
            if (query.contains(t, Qt::CaseInsensitive))
                if (auto rows = open(t))
                    Copy(db, t, *rows);
        Exec(db, QStringLiteral("COMMIT"));
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    return std::make_unique<SqliteRecordset>(db, query);
}
