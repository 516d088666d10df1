#include "ora/embedded/EmbeddedSqlTree.h"

QString EmbeddedSqlTree::TypeName(Type t)
{
    switch (t) {
    case Type::Number:
        return QStringLiteral("NUMBER");
    case Type::Text:
        return QStringLiteral("CHAR");
    case Type::Date:
        return QStringLiteral("DATE");
    case Type::Timestamp:
        return QStringLiteral("TIMESTAMP");
    case Type::Interval:
        return QStringLiteral("INTERVAL");
    case Type::Clob:
        return QStringLiteral("CLOB");
    case Type::Blob:
        return QStringLiteral("BLOB");
    case Type::Raw:
        return QStringLiteral("BINARY");
    case Type::RowId:
        return QStringLiteral("ROWID");
    default:
        return QStringLiteral("-");
    }
}

bool EmbeddedSqlTree::SameFamily(Type a, Type b)
{
    if (a == Type::Unknown || b == Type::Unknown || a == Type::Null || b == Type::Null || a == b)
        return true;
    const auto family = [](Type t) {
        switch (t) {
        case Type::Text:
        case Type::Clob:
            return 1; // character data mixes in a CASE or a set operator
        case Type::Date:
        case Type::Timestamp:
            return 2;
        default:
            return 10 + int(t);
        }
    };
    return family(a) == family(b);
}
