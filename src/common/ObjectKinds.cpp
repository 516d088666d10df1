#include "common/ObjectKinds.h"

#include <QHash>

namespace {
const char* const kKinds[] = {
    "TABLE", "INDEX", "VIEW", "PROCEDURE", "FUNCTION", "PACKAGE", "TRIGGER",
    "CONSTRAINT", "SEQUENCE", "SYNONYM", "MATERIALIZED VIEW", "MATERIALIZED VIEW LOG", "TYPE",
};
constexpr int kKindCount = int(sizeof(kKinds) / sizeof(kKinds[0]));
} // namespace

QString GetObjectTypeName(int kindIndex)
{
    if (kindIndex < 0 || kindIndex >= kKindCount)
        return QString();
    return QString::fromLatin1(kKinds[kindIndex]);
}

int GetObjectTypeIndex(const QString& objectType)
{
    for (int i = 0; i < kKindCount; ++i)
        if (objectType == QLatin1String(kKinds[i]))
            return i;
    return -1;
}

int GetObjectTypeIcon(const QString& objectType)
{
    static const QHash<QString, int> icons = {
        {"DIRECTORY", 3}, {"FUNCTION", 4}, {"INDEXTYPE", 5}, {"JAVA CLASS", 6}, {"JAVA SOURCE", 7},
        {"MATERIALIZED VIEW", 8}, {"OPERATOR", 9}, {"PACKAGE", 10}, {"PACKAGE BODY", 10},
        {"PROCEDURE", 11}, {"QUEUE", 12}, {"SEQUENCE", 13}, {"TABLE", 14}, {"TYPE", 15},
        {"TYPE BODY", 15}, {"VIEW", 16}, {"LIBRARY", 17}, {"TRIGGER", 18},
    };
    return icons.value(objectType, 2);
}
