#include "ora/OraDriverRouter.h"

#include "ora/embedded/EmbeddedDriver.h"
#include "ora/odbc/OdbcDriver.h"
#include "ora/core/TnsNames.h"
#include "ora/core/TnsNamesFile.h"

#include "ora/core/OraError.h"

#include <mutex>

namespace {
std::mutex g_mutex;
std::shared_ptr<OraDriver> g_override;
} // namespace

OraDriverRouter::Route OraDriverRouter::Resolve(const QString& connect)
{
    Route r;
    QString descriptor = connect.trimmed();
    auto o = Override();
    if (!descriptor.startsWith(QLatin1Char('('))) {
        const QString found = LookupAlias(descriptor);
        if (!found.isEmpty()) {
            descriptor = found;
        } else if (!o && !descriptor.contains(QLatin1Char('/')) && !descriptor.contains(QLatin1Char(':'))) {
            // A plain name that no tnsnames.ora knows; host:port/service forms go on.
            throw OraError::Server(12154, QStringLiteral("TNS:could not resolve the connect identifier specified"));
        }
    }
    r.descriptor = descriptor;
    if (o) {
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
    return TnsNames::Find(TnsNamesFile::Entries(TnsNamesFile::ChosenFile()), alias.trimmed()).simplified();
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
