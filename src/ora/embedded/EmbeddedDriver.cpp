#include "ora/embedded/EmbeddedDriver.h"

#include "ora/core/OraError.h"
#include "ora/core/TnsNames.h"
#include "ora/embedded/EmbeddedConnection.h"
#include "ora/embedded/EmbeddedInstance.h"

namespace {
void CheckService(const QString& descriptor)
{
    const QString service = TnsNames::Service(descriptor);
    if (!service.isEmpty() && service.compare(QLatin1String("DEMO"), Qt::CaseInsensitive) != 0)
        throw OraError::Server(12514, QStringLiteral("TNS:listener does not currently know of service requested in connect descriptor"));
}
} // namespace

EmbeddedDriver::EmbeddedDriver() = default;
EmbeddedDriver::~EmbeddedDriver() = default;

std::unique_ptr<OraConnection> EmbeddedDriver::Connect(const QString& descriptor, const QString& user,
                                                       const QString& password)
{
    CheckService(descriptor);
    if (user.trimmed().isEmpty() || password.isEmpty())
        throw OraError::Server(1005, QStringLiteral("null password given; logon denied"));
    return std::make_unique<EmbeddedConnection>(user, password);
}

void EmbeddedDriver::ChangePassword(const QString& descriptor, const QString& user, const QString& oldPassword,
                                    const QString& newPassword)
{
    CheckService(descriptor);
    EmbeddedInstance::Get().EnsureCreated();
    EmbeddedInstance::Get().ChangePassword(user, oldPassword, newPassword);
}
