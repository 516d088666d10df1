#include "ora/core/OraReadOnlyLob.h"

#include "ora/core/OraError.h"

void OraReadOnlyLob::Write(qint64, const QByteArray&)
{
    throw OraError::Server(22920, QStringLiteral("row containing the LOB value is not locked"));
}

void OraReadOnlyLob::Trim(qint64)
{
    throw OraError::Server(22920, QStringLiteral("row containing the LOB value is not locked"));
}
