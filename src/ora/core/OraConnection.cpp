#include "ora/core/OraConnection.h"

OraTypeDescPtr OraConnection::DescribeType(const QString& name)
{
    throw OraError::Server(4043, QStringLiteral("object %1 does not exist").arg(name.toUpper()));
}
