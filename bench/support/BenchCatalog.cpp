#include "BenchCatalog.h"

#include "ora/OraSession.h"
#include "ora/embedded/EmbeddedInstance.h"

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
