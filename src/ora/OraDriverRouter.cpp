#include "ora/OraDriverRouter.h"

#include "ora/embedded/EmbeddedDriver.h"
#include "ora/odbc/OdbcDriver.h"
#include "ora/core/TnsNames.h"
#include "platform/ProgramFolder.h"

#include <mutex>

namespace {
std::mutex g_mutex;
std::shared_ptr<OraDriver> g_override;
} // namespace

OraDriverRouter::Route OraDriverRouter::Resolve(const QString& connect)
{
    Route r;
    QString descriptor = connect.trimmed();
    if (!descriptor.startsWith(QLatin1Char('('))) {
        const QString found = LookupAlias(descriptor);
        if (!found.isEmpty())
            descriptor = found;
    }
    r.descriptor = descriptor;
    if (auto o = Override()) {
        r.driver = o;
        return r;
    }
    if (TnsNames::Protocol(descriptor).compare(QLatin1String("embedded"), Qt::CaseInsensitive) == 0)
        r.driver = Embedded();
    else
        r.driver = Odbc();
    return r;
}

QString OraDriverRouter::LookupAlias(const QString& alias)
{
    return TnsNames::Lookup(ProgramFolder::File(QStringLiteral("tnsnames.ora")), alias);
}

void OraDriverRouter::SetOverride(std::shared_ptr<OraDriver> driver)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_override = std::move(driver);
}

std::shared_ptr<OraDriver> OraDriverRouter::Override()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_override;
}

std::shared_ptr<OraDriver> OraDriverRouter::Embedded()
{
    static auto d = std::make_shared<EmbeddedDriver>();
    return d;
}

std::shared_ptr<OraDriver> OraDriverRouter::Odbc()
{
    static auto d = std::make_shared<OdbcDriver>();
    return d;
}
