#include "common/ScriptOptions.h"

#include "common/MainWindowHost.h"
#include "common/SetVal.h"
#include "platform/RegistryStore.h"

#include <limits>

QStringList ScriptOptions::Keys()
{
    return {QStringLiteral("script_schema"),     QStringLiteral("script_segment"),    QStringLiteral("script_storage"),
            QStringLiteral("script_tablespace"), QStringLiteral("script_terminator"), QStringLiteral("script_index"),
            QStringLiteral("script_constraint"), QStringLiteral("script_refconstraint"), QStringLiteral("script_trigger"),
            QStringLiteral("script_grant"),      QStringLiteral("script_comment")};
}

QString ScriptOptions::RegistryKey()
{
    const MainWindowHost* host = MainWindowHost::Get();
    return QStringLiteral("Software\\") + (host ? host->RegPath : QStringLiteral("tvk"));
}

int ScriptOptions::GetOption(const QString& name)
{
    const QString text = GetRegValue(HKEY_CURRENT_USER, RegistryKey(), name).trimmed();
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < std::numeric_limits<qint16>::min() || v > std::numeric_limits<qint16>::max())
        return 1;
    return v;
}

bool ScriptOptions::Save(const QVector<QPair<QString, int>>& values, QString* error)
{
    RegistryStore& store = RegistryStore::Instance();
    const QString key = RegistryKey();
    QStringList failed;
    for (const auto& [name, state] : values)
        if (!store.SetValue(key, name, QString::number(state)))
            failed << name;
    if (failed.isEmpty())
        return true;
    if (error)
        *error = QStringLiteral("The script options could not be saved in %1 (%2).").arg(store.FilePath(), failed.join(QStringLiteral(", ")));
    return false;
}
