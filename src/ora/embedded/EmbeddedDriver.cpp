#include "ora/embedded/EmbeddedDriver.h"

#include "ora/core/OraError.h"

EmbeddedDriver::EmbeddedDriver() = default;
EmbeddedDriver::~EmbeddedDriver() = default;

std::unique_ptr<OraConnection> EmbeddedDriver::Connect(const QString&, const QString&, const QString&)
{
    throw OraError::Server(12541, QStringLiteral("TNS:no listener"));
}

void EmbeddedDriver::ChangePassword(const QString&, const QString&, const QString&, const QString&)
{
    throw OraError::Server(12541, QStringLiteral("TNS:no listener"));
}
