#include "common/RegConnectionMove.h"

#include "common/ColorThemes.h"
#include "common/TextFiles.h"
#include "common/TreeFile.h"
#include "platform/RegistryStore.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kConnections = QStringLiteral("Software\\tvk\\connections");
const QLatin1String kCrLf("\r\n");

QString UpToNul(const QString& text)
{
    const int nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

QString Escaped(const QString& text) { return text.toHtmlEscaped().replace(QLatin1String("&quot;"), QLatin1String("\"")); }

QString Element(int col, const QString& text)
{
    return QStringLiteral("<COL_%1>").arg(col) + Escaped(text) + QStringLiteral("</COL_%1>").arg(col) + kCrLf;
}

} // namespace

QString RegConnectionMove::GetRegConnectionXml(const QString& connectionName)
{
    const RegistryStore& store = RegistryStore::Instance();
    const QString key = kConnections + QLatin1Char('\\') + connectionName;
    if (!store.KeyExists(key))
        return {};
    // Value names match exactly, as the companion programs write them.
    QString user, database, theme, password, lastLogin;
    for (const QString& name : store.ValueNames(key)) {
        const QString value = UpToNul(store.Value(key, name));
        if (name == QLatin1String("username"))
            user = value;
        else if (name == QLatin1String("database"))
            database = value;
        else if (name == QLatin1String("color_theme"))
            theme = value;
        else if (name == QLatin1String("password"))
            password = value;
        else if (name == QLatin1String("last_login"))
            lastLogin = value;
    }
    if (user.isEmpty())
        return {};
    const QString col1 = database.isEmpty() ? user : user + QLatin1Char('@') + database;
    return Element(1, col1) + Element(2, theme) + Element(3, password) + Element(4, lastLogin);
}

void RegConnectionMove::MigrateRegConnections()
{
    const QString path = ColorThemes::ConnectionFilePath();
    if (QFileInfo::exists(path))
        return;
    const QStringList names = RegistryStore::Instance().SubKeys(kConnections);
    QString nodes;
    for (int i = 0; i < names.size(); ++i) {
        const QString columns = GetRegConnectionXml(UpToNul(names.at(i)));
        if (columns.isEmpty())
            continue;
        nodes += QStringLiteral("<NODE TYPE=\"FILE\" NODE_ID=\"%1\" NODE_LEVEL=\"1\" NODE_VISIBLE=\"True\">").arg(i + 1) +
                 columns + QStringLiteral("</NODE>") + kCrLf;
    }
    if (nodes.isEmpty())
        return;
    const QString text = TreeFile::Declaration() + QStringLiteral("<TREE><NODES SELECTED_NODE=\"1\" COLUMNS=\"4\">") +
                         kCrLf + nodes + QStringLiteral("</NODES></TREE>");
    QDir().mkpath(QFileInfo(path).absolutePath());
    WriteTextFile(path, text);
}
