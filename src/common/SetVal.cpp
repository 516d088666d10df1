#include "common/SetVal.h"

#include "platform/OsInfo.h"
#include "platform/RegistryStore.h"

const QString kTvkKey = QStringLiteral("Software\\tvk");

void SetRegValue(RegRoot root, const QString& subKey, const QString& name, const QString& text)
{
    if (root != RegRoot::CurrentUser)
        return; // machine-wide keys are read-only here
    RegistryStore::Instance().SetValue(subKey, name, text);
}

QString GetRegValue(RegRoot root, const QString& subKey, const QString& name)
{
    QString v = root == RegRoot::CurrentUser ? RegistryStore::Instance().Value(subKey, name)
                                             : OsInfo::MachineValue(subKey, name);
    int nul = v.indexOf(QChar(0));
    return nul >= 0 ? v.left(nul) : v;
}

bool DeleteRegTree(RegRoot parentKey, const QString& subKey)
{
    if (parentKey != RegRoot::CurrentUser)
        return false;
    RegistryStore& store = RegistryStore::Instance();
    if (!store.KeyExists(subKey))
        return false;
    store.DeleteTree(subKey);
    return !store.KeyExists(subKey);
}

void DeleteRegKey(RegRoot root, const QString& subKey)
{
    if (root == RegRoot::CurrentUser)
        RegistryStore::Instance().DeleteKey(subKey);
}

void ListRegSubKeys(const QString& section, QStringList& names, int& count)
{
    names = RegistryStore::Instance().SubKeys(kTvkKey + QLatin1Char('\\') + section);
    count = int(names.size());
}
