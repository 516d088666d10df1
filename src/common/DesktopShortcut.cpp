#include "common/DesktopShortcut.h"

#include "common/ChildWindow.h"
#include "common/ImageLists.h"
#include "platform/Dialogs.h"
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

struct Kind {
    const char* form;
    const char* code;
    const char* name;
};
const Kind kKinds[] = {
    {"frmViewData", "DatWin", "Data"},       {"frmViewObj", "ObjWin", "Objects"},
    {"frmProcBuilder", "ProWin", "PLSQL"},   {"frmViewSess", "SesWin", "Session"},
    {"frmViewAllObject", "SrhObj", "Search"}, {"frmDebug", "DebWin", "Debug"},
    {"frmParameter", "ParWin", "Parameter"}, {"frmRecycle", "BinWin", "Bin"},
    {"frmStorage", "Storage", "Storage"},    {"frmSecurity", "Security", "Security"},
    {"frmTopSQL", "TopSQL", "TopSQL"},
};

QString Location(QStandardPaths::StandardLocation where)
{
    return QStandardPaths::writableLocation(where);
}

} // namespace

QString DesktopShortcut::SpecialFolder(const QString& where)
{
    if (where == QLatin1String("program"))
        return Location(QStandardPaths::ApplicationsLocation) + QStringLiteral("/Trelvic");
    if (where == QLatin1String("startup"))
        return Location(QStandardPaths::ApplicationsLocation);
    if (where == QLatin1String("mydocuments"))
        return Location(QStandardPaths::DocumentsLocation);
    if (where == QLatin1String("favorites")) {
        // The desktop keeps no favourites folder of its own.
        const QString home = Location(QStandardPaths::HomeLocation);
        return home.isEmpty() ? QString() : home + QStringLiteral("/Favorites");
    }
    return Location(QStandardPaths::DesktopLocation);
}

QString DesktopShortcut::ExecArgument(const QString& argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool quote = argument.isEmpty();
    for (QChar c : argument)
        quote = quote || reserved.contains(c);
    QString out;
    for (QChar c : argument) {
        if (quote && (c == u'"' || c == u'`' || c == u'$' || c == u'\\'))
            out += u'\\';
        if (c == u'%')
            out += u'%';
        out += c;
    }
    if (quote)
        out = u'"' + out + u'"';
    return ValueText(out);
}

QString DesktopShortcut::ValueText(const QString& text)
{
    QString out;
    for (QChar c : text) {
        switch (c.unicode()) {
        case '\\': out += QStringLiteral("\\\\"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        default: out += c;
        }
    }
    return out;
}

bool DesktopShortcut::CreateShellLink(const QString& linkFile, const QString& name, const QString& program,
                                      const QStringList& arguments, const QString& iconFile, QString* error)
{
    if (linkFile.isEmpty() || program.isEmpty()) {
        if (error)
            *error = QStringLiteral("No shortcut file or program was given.");
        return false;
    }
    QStringList exec{ExecArgument(program)};
    for (const QString& a : arguments)
        exec << ExecArgument(a);
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=") + ValueText(name) +
                   QStringLiteral("\nComment=Access Shortcut\nExec=") + exec.join(u' ') + u'\n';
    if (!iconFile.isEmpty())
        text += QStringLiteral("Icon=") + ValueText(iconFile) + u'\n';
    text += QStringLiteral("Terminal=false\nCategories=Development;Database;\n");
    const QByteArray bytes = text.toUtf8();
    QSaveFile out(linkFile);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        if (error)
            *error = out.errorString();
        return false;
    }
    // Desktops start only entries their owner may run.
    QFile::setPermissions(linkFile, QFile::permissions(linkFile) | QFile::ExeOwner);
    return true;
}

void DesktopShortcut::GetWindowKind(QWidget* window, QString& code, QString& name)
{
    code = QStringLiteral("SqlWin");
    name = QStringLiteral("SQL");
    ChildWindow* child = ChildWindow::Of(window);
    if (!child)
        return;
    const QString type = child->FormType();
    for (const Kind& k : kKinds) {
        if (type == QLatin1String(k.form)) {
            code = QString::fromLatin1(k.code);
            name = QString::fromLatin1(k.name);
            return;
        }
    }
}

QString DesktopShortcut::ConnectionShortcutName(const QString& user, const QString& server, const QString& kindName)
{
    return user + u'@' + server + QStringLiteral(" (") + kindName + u')';
}

QString DesktopShortcut::ProgramFile() { return QCoreApplication::applicationFilePath(); }

QString DesktopShortcut::IconFile()
{
    // Drawn once from the program's own pictures: the desktop needs a file to show.
    const QString icon = ProgramFolder::File(QStringLiteral("trelvic.png"));
    if (!QFileInfo::exists(icon))
        ImageLists::Paint(QStringLiteral("SQLWIN"), QSize(48, 48)).save(icon, "PNG");
    return QFileInfo::exists(icon) ? icon : QString();
}

void DesktopShortcut::CreateConnectionShortcut(QWidget* window, const QString& where, const QString& user,
                                               const QString& server)
{
    QString code, kindName;
    GetWindowKind(window, code, kindName);
    const QString name = ConnectionShortcutName(user, server, kindName);
    QString folder;
    if (where == QLatin1String("other")) {
        folder = Dialogs::Get().FolderName(QStringLiteral("Select a folder where the shortcut is to be placed"),
                                           QString(), window);
        if (folder.isEmpty())
            return;
    } else {
        folder = SpecialFolder(where);
        if (folder.isEmpty() || !QDir().mkpath(folder))
            return;
    }
    // The name is used as it stands: one that no file can have fails and says so.
    const QString link = folder + u'/' + name + QStringLiteral(".desktop");
    const bool ok = !name.contains(u'/') &&
                    CreateShellLink(link, name, ProgramFile(), {user + u'/' + server + u'/' + code}, IconFile());
    if (ok)
        Dialogs::Get().MsgBox(QStringLiteral("Shortcut \"%1\" created.").arg(name), Mb::OKOnly, QString(), window);
    else
        Dialogs::Get().MsgBox(QStringLiteral("Fail to create shortcut \"%1\" at \"%2\" !").arg(name, folder), Mb::OKOnly,
                              QString(), window);
}
