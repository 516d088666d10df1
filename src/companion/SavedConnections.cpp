#include "companion/SavedConnections.h"

#include "common/SetVal.h"
#include "platform/LocaleInfo.h"
#include "platform/RegistryStore.h"

namespace {

QString Setting(const char* name) { return GetRegValue(HKEY_CURRENT_USER, kTvkKey, QLatin1String(name)); }

std::optional<int> Number(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

} // namespace

QString SavedConnections::ConnectionsKey() { return kTvkKey + QStringLiteral("\\connections"); }

QString SavedConnections::KeyName(const QString& user, const QString& server)
{
    return user.toUpper() + QLatin1Char('@') + server.toUpper();
}

bool SavedConnections::OptionsOpen() { return Setting("login_option") == QLatin1String("1"); }
QString SavedConnections::LastUsername() { return Setting("last_username"); }
QString SavedConnections::LastDatabase() { return Setting("last_database"); }

int SavedConnections::ViewFromText(const QString& text)
{
    // Any number but zero, a fraction too, is report view.
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok && v != 0 ? 3 : 0;
}

int SavedConnections::View() { return ViewFromText(Setting("login_view")); }

void SavedConnections::WriteView(int view)
{
    SetRegValue(HKEY_CURRENT_USER, kTvkKey, QStringLiteral("login_view"), QString::number(view));
}

std::optional<int> SavedConnections::SortKey() { return Number(Setting("login_sortkey")); }
std::optional<int> SavedConnections::SortOrder() { return Number(Setting("login_sortorder")); }

void SavedConnections::WriteSort(int key, int order)
{
    SetRegValue(HKEY_CURRENT_USER, kTvkKey, QStringLiteral("login_sortkey"), QString::number(key));
    SetRegValue(HKEY_CURRENT_USER, kTvkKey, QStringLiteral("login_sortorder"), QString::number(order));
}

QList<SavedConnections::Connection> SavedConnections::Load()
{
    const RegistryStore& store = RegistryStore::Instance();
    QList<Connection> out;
    for (const QString& name : store.SubKeys(ConnectionsKey())) {
        Connection c;
        c.name = name;
        const QString key = ConnectionsKey() + QLatin1Char('\\') + name;
        for (const QString& value : store.ValueNames(key)) {
            const QString v = GetRegValue(HKEY_CURRENT_USER, key, value);
            const QString n = value.toLower();
            if (n == QLatin1String("database"))
                c.database = v;
            else if (n == QLatin1String("username"))
                c.username = v;
            else if (n == QLatin1String("group"))
                c.group = v;
            else if (n == QLatin1String("type"))
                c.type = v;
            else if (n == QLatin1String("last_login"))
                c.lastLogin = v;
        }
        out << c;
    }
    return out;
}

void SavedConnections::Store(const QString& user, const QString& server, const QString& group, const QString& type,
                             const QDateTime& when)
{
    SetRegValue(HKEY_CURRENT_USER, kTvkKey, QStringLiteral("last_username"), user);
    SetRegValue(HKEY_CURRENT_USER, kTvkKey, QStringLiteral("last_database"), server);
    const QString key = ConnectionsKey() + QLatin1Char('\\') + KeyName(user, server);
    SetRegValue(HKEY_CURRENT_USER, key, QStringLiteral("database"), server);
    SetRegValue(HKEY_CURRENT_USER, key, QStringLiteral("username"), user);
    SetRegValue(HKEY_CURRENT_USER, key, QStringLiteral("group"), group.trimmed().toUpper());
    SetRegValue(HKEY_CURRENT_USER, key, QStringLiteral("type"), type.trimmed().toUpper());
    SetRegValue(HKEY_CURRENT_USER, key, QStringLiteral("last_login"), LastLoginText(when));
}

bool SavedConnections::Delete(const QString& name)
{
    return DeleteRegTree(HKEY_CURRENT_USER, ConnectionsKey() + QLatin1Char('\\') + name);
}

QString SavedConnections::LastLoginText(const QDateTime& when)
{
    const QString d = LocaleDateSeparator();
    const QString t = LocaleTimeSeparator();
    return when.toString(QStringLiteral("yyyy") + d + QStringLiteral("MM") + d + QStringLiteral("dd HH") + t
                         + QStringLiteral("mm") + t + QStringLiteral("ss"));
}
