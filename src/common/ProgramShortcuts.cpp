#include "common/ProgramShortcuts.h"

#include "common/DebugLog.h"
#include "common/DesktopShortcut.h"
#include "platform/Dialogs.h"

#include <QDir>
#include <QFile>

namespace ProgramShortcuts {

namespace {
const QString kName = QStringLiteral("Trelvic for Oracle");
}

QString Folder(const QString& where)
{
    if (where == QLatin1String("other"))
        return QString();
    // The program shortcut knows no documents or favourites folder: they count as the desktop.
    const bool known = where == QLatin1String("program") || where == QLatin1String("startup");
    return DesktopShortcut::SpecialFolder(known ? where : QStringLiteral("desktop"));
}

QString File(const QString& where)
{
    const QString folder = Folder(where);
    return folder.isEmpty() ? QString() : QDir(folder).filePath(kName + QStringLiteral(".desktop"));
}

bool ProgramShortcutExists(const QString& where)
{
    const QString f = File(where);
    return !f.isEmpty() && QFile::exists(f);
}

void CreateProgramShortcut(const QString& where)
{
    const QString f = File(where);
    if (f.isEmpty())
        return;
    QDir().mkpath(Folder(where));
    QString error;
    // Not told to the user: the General page shows the box unchecked when next loaded.
    if (!DesktopShortcut::CreateShellLink(f, kName, DesktopShortcut::ProgramFile(), {}, DesktopShortcut::IconFile(),
                                          &error))
        WriteDebugLog(QStringLiteral("Program shortcut ") + f + QStringLiteral(" not written: ") + error);
}

void DeleteProgramShortcut(const QString& where)
{
    const QString f = File(where);
    if (f.isEmpty() || !QFile::exists(f))
        return;
    QFile file(f);
    if (!file.remove())
        Dialogs::Get().MsgBox(QStringLiteral("The shortcut %1 could not be deleted: %2").arg(f, file.errorString()), Mb::OKOnly);
}

} // namespace ProgramShortcuts
