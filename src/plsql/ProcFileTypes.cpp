#include "plsql/ProcFileTypes.h"

QString ProcFileTypes::GetFileExtension(const QString& objectType)
{
    static const QPair<const char*, const char*> kTable[] = {
        {"FUNCTION", ".fun"}, {"PROCEDURE", ".pro"}, {"PACKAGE", ".pks"}, {"PACKAGE BODY", ".pkb"},
        {"TRIGGER", ".tgr"},  {"TYPE", ".tys"},      {"TYPE BODY", ".tyb"},
    };
    for (const auto& [type, ext] : kTable)
        if (objectType == QLatin1String(type))
            return QLatin1String(ext);
    return QStringLiteral(".sql");
}

QString ProcFileTypes::DialogPattern(const QString& fileName)
{
    return QStringLiteral("*.") + fileName.right(3).toLower();
}

QString ProcFileTypes::FileNameOf(const QString& path)
{
    const qsizetype at = qMax(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return at < 0 ? path : path.mid(at + 1);
}
