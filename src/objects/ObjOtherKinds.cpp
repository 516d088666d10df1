#include "objects/ObjOtherKinds.h"

#include <QHash>

QString ObjOtherKinds::TypeWord(int kind)
{
    static const char* const words[] = {"PROCEDURE", "FUNCTION", "PACKAGE", "TRIGGER", "CONSTRAINT", "SEQUENCE", "SYNONYM"};
    return kind >= 3 && kind <= 9 ? QString::fromLatin1(words[kind - 3]) : QString();
}

QStringList ObjOtherKinds::Tabs(int kind)
{
    switch (kind) {
    case 3:
    case 4:
        return {QStringLiteral("Arguments"), QStringLiteral("Code"), QStringLiteral("Grants"), QStringLiteral("Dependencies"),
                QStringLiteral("Synonyms")};
    case 5:
        return {QStringLiteral("Arguments"), QStringLiteral("Package Specification"), QStringLiteral("Package Body"),
                QStringLiteral("Grants"), QStringLiteral("Dependencies"), QStringLiteral("Synonyms")};
    case 6:
        return {QStringLiteral("Info"), QStringLiteral("Columns"), QStringLiteral("Code"), QStringLiteral("Dependencies")};
    case 7:
        return {QStringLiteral("General"), QStringLiteral("Info"), QStringLiteral("Columns")};
    case 8:
    case 9:
        return {QStringLiteral("Info"), QStringLiteral("Grants"), QStringLiteral("Dependencies"), QStringLiteral("Script")};
    default:
        return {};
    }
}

bool ObjOtherKinds::IsSourceTab(const QString& key)
{
    return key == QLatin1String("Code") || key == QLatin1String("Package Specification")
           || key == QLatin1String("Package Body");
}

bool ObjOtherKinds::IsEditorTab(const QString& key)
{
    return IsSourceTab(key) || key == QLatin1String("Script");
}

QStringList ObjOtherKinds::ToolbarKeys()
{
    return {QStringLiteral("revoke"), QStringLiteral("revokeall"), QStringLiteral("sep01"), QStringLiteral("grant"),
            QStringLiteral("prop"),   QStringLiteral("copy"),      QStringLiteral("exp"),   QStringLiteral("col"),
            QStringLiteral("compile"), QStringLiteral("Error"),    QStringLiteral("sep04"), QStringLiteral("save")};
}

QString ObjOtherKinds::ToolTip(const QString& key)
{
    static const QHash<QString, QString> tips{
        {QStringLiteral("revoke"), QStringLiteral("Revoke the current privilege")},
        {QStringLiteral("revokeall"), QStringLiteral("Revoke all privileges")},
        {QStringLiteral("grant"), QStringLiteral("Grant privileges")},
        {QStringLiteral("prop"), QStringLiteral("Edit script options")},
        {QStringLiteral("copy"), QStringLiteral("Copy all text")},
        {QStringLiteral("exp"), QStringLiteral("Show all parameters")},
        {QStringLiteral("col"), QStringLiteral("Hide all parameters")},
        {QStringLiteral("compile"), QStringLiteral("Compile")},
        {QStringLiteral("Error"), QStringLiteral("Show/Hide Error Message Box")},
        {QStringLiteral("save"), QStringLiteral("Save to File")}};
    return tips.value(key);
}

ObjOtherKinds::Layout ObjOtherKinds::For(const QString& key, int kind, bool errorPressed)
{
    Layout l;
    const QString type = TypeWord(kind);
    if (key == QLatin1String("Grants")) {
        l = {true, {QStringLiteral("revoke"), QStringLiteral("revokeall"), QStringLiteral("sep01"), QStringLiteral("grant")}, Main::Grid};
    } else if (key == QLatin1String("Script")) {
        l = {true, {QStringLiteral("prop"), QStringLiteral("copy")}, Main::Editor};
    } else if (key == QLatin1String("Arguments")) {
        l.main = Main::Grid;
        if (kind == 5)
            l = {true, {QStringLiteral("exp"), QStringLiteral("col")}, Main::Grid};
    } else if (IsSourceTab(key)) {
        l = {true, {QStringLiteral("compile"), QStringLiteral("Error"), QStringLiteral("sep04"), QStringLiteral("save")},
             Main::Editor, errorPressed};
    } else if (key == QLatin1String("Dependencies")) {
        l.main = Main::References;
    } else if (key == QLatin1String("General")) {
        l.main = type == QLatin1String("CONSTRAINT") ? Main::Constraint : Main::None;
    } else if (key == QLatin1String("Info")) {
        l.main = type == QLatin1String("SYNONYM") ? Main::SplitInfo : Main::Grid;
    }
    return l;
}

QString ObjOtherKinds::FileExtension(const QString& key)
{
    if (key == QLatin1String("Package Specification"))
        return QStringLiteral(".pks");
    if (key == QLatin1String("Package Body"))
        return QStringLiteral(".pkb");
    return QStringLiteral(".sql");
}
