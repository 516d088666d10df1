#include "BenchCatalog.h"

#include "ora/OraSession.h"
#include "ora/embedded/EmbeddedInstance.h"

#include <QByteArray>

#include <sqlite3.h>

OraDatabasePtr BenchCatalog::Fill(const std::function<void(sqlite3*)>& fill)
{
    // The instance exists once a session has opened it.
    (void)OraSession::Create()->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("demo/demo"));
    sqlite3* cat = nullptr;
    if (sqlite3_open(EmbeddedInstance::Get().CatalogFile().toUtf8().constData(), &cat) != SQLITE_OK) {
        sqlite3_close(cat);
        return nullptr;
    }
    sqlite3_busy_timeout(cat, 10000);
    sqlite3_exec(cat, "BEGIN", nullptr, nullptr, nullptr);
    fill(cat);
    const bool committed = sqlite3_exec(cat, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(cat);
    if (!committed)
        return nullptr;
    return OraSession::Create()->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("demo/demo"));
}

OraDatabasePtr BenchCatalog::Sequences(const char* prefix, int count)
{
    return Fill([&](sqlite3* cat) {
        sqlite3_stmt* seq = nullptr;
        sqlite3_stmt* obj = nullptr;
        sqlite3_prepare_v2(cat, "INSERT INTO sequences VALUES ('DEMO', ?1, 1, 999999999999, 1, 'N', 0)", -1, &seq, nullptr);
        sqlite3_prepare_v2(cat, "INSERT INTO objects VALUES ('DEMO', ?1, 'SEQUENCE', 'VALID', datetime('now','localtime'))",
                           -1, &obj, nullptr);
        for (int i = 1; i <= count; ++i) {
            const QByteArray name = QByteArray(prefix) + QByteArray::number(i);
            for (sqlite3_stmt* st : {seq, obj}) {
                sqlite3_bind_text(st, 1, name.constData(), name.size(), SQLITE_TRANSIENT);
                sqlite3_step(st);
                sqlite3_reset(st);
            }
        }
        sqlite3_finalize(seq);
        sqlite3_finalize(obj);
    });
}

OraDatabasePtr BenchCatalog::PackageBody(const char* name, int lines)
{
    const QByteArray n(name);
    return Fill([&](sqlite3* cat) {
        const QByteArray head = "INSERT INTO objects VALUES ('DEMO', '" + n + "', 'PACKAGE', 'VALID', datetime('now','localtime'));"
            "INSERT INTO objects VALUES ('DEMO', '" + n + "', 'PACKAGE BODY', 'VALID', datetime('now','localtime'));"
            "INSERT INTO source VALUES ('DEMO', '" + n + "', 'PACKAGE', 1, 'PACKAGE " + n + " IS\n');"
            "INSERT INTO source VALUES ('DEMO', '" + n + "', 'PACKAGE', 2, 'END " + n + ";\n');";
        sqlite3_exec(cat, head.constData(), nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        const QByteArray insert = "INSERT INTO source VALUES ('DEMO', '" + n + "', 'PACKAGE BODY', ?1, ?2)";
        sqlite3_prepare_v2(cat, insert.constData(), -1, &st, nullptr);
        for (int i = 1; i <= lines; ++i) {
            const QByteArray text = i == 1       ? "PACKAGE BODY " + n + " IS\n"
                                    : i == lines ? "END " + n + ";\n"
                                                 : "  -- line " + QByteArray::number(i) + ": v := v + " + QByteArray::number(i) + ";\n";
            sqlite3_bind_int(st, 1, i);
            sqlite3_bind_text(st, 2, text.constData(), text.size(), SQLITE_TRANSIENT);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    });
}
