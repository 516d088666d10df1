#include "schema/batch/BatchOptionSet.h"

namespace {
const char* const kCaptions[BatchOptionSet::kCount] = {
    "FORCE",
    "CASCADE",
    "CASCADE CONSTRAINTS",
    "INCLUDING CONTENTS CASCADE CONSTRAINTS",
    "INCLUDING CONTENTS AND DATAFILES CASCADE CONSTRAINTS",
    "VALIDATE ",
    "INCLUDE PACKAGE BODY",
    "PURGE",
};
} // namespace

QString BatchOptionSet::Caption(int index)
{
    return index >= 0 && index < kCount ? QString::fromLatin1(kCaptions[index]) : QString();
}

QString BatchOptionSet::Words(int index)
{
    return index == 6 ? QString() : Caption(index);
}

QVector<int> BatchOptionSet::Offered(const QString& type, int majorVersion)
{
    const QString t = type.toUpper();
    if (t == QLatin1String("INDEX") || t == QLatin1String("INDEXTYPE") || t == QLatin1String("OPERATOR")
        || t == QLatin1String("SYNONYM"))
        return {0};
    if (t == QLatin1String("PROFILE") || t == QLatin1String("USER"))
        return {1};
    if (t == QLatin1String("TABLE"))
        return majorVersion >= 10 ? QVector<int>{2, 7} : QVector<int>{2};
    if (t == QLatin1String("VIEW"))
        return {2};
    if (t == QLatin1String("TABLESPACE"))
        return majorVersion >= 9 ? QVector<int>{3, 4} : QVector<int>{3};
    if (t == QLatin1String("TYPE"))
        return {0, 5};
    return {};
}

int BatchOptionSet::Ticked(const QString& type, int majorVersion)
{
    const QVector<int> offered = Offered(type, majorVersion);
    return offered.isEmpty() || offered.first() == 0 ? -1 : offered.first();
}
