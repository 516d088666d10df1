#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The companions' logon settings and saved connections in the settings store, under
// "Software\tvk" and one key per connection under its "connections". No password is ever
// written here.
class SavedConnections {
public:
    struct Connection {
        QString name; // the key's name, normally USER@SERVER
        QString database, username, group, type, lastLogin;
    };

    static QString ConnectionsKey();
    // The key name of a connection: both texts upper-cased, neither trimmed.
    static QString KeyName(const QString& user, const QString& server);

    // "login_option" is "1".
    static bool OptionsOpen();
    static QString LastUsername();
    static QString LastDatabase();
    // 0 icon view or 3 report view, by the rule for "login_view".
    static int View();
    static int ViewFromText(const QString& text);
    static void WriteView(int view);
    // The stored sort column and order when they are numbers; nothing otherwise.
    static std::optional<int> SortKey();
    static std::optional<int> SortOrder();
    static void WriteSort(int key, int order);

    // Every saved connection, in the store's key order. Values with other names are passed over.
    static QList<Connection> Load();
    // Remembers the typed texts as the last user and server and writes the connection's
    // key; group and type are trimmed and upper-cased.
    static void Store(const QString& user, const QString& server, const QString& group, const QString& type,
                      const QDateTime& when);
    // Removes a connection's key with everything under it; true when it is gone.
    static bool Delete(const QString& name);
    // "yyyy/mm/dd hh:mm:ss".
    static QString LastLoginText(const QDateTime& when);
};
