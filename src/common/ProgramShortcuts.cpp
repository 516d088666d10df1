#include "common/ProgramShortcuts.h"

#include "platform/Dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace ProgramShortcuts {

namespace {
const QString kName = QStringLiteral("Trelvic for Oracle.desktop");
}

QString Folder(const QString& where)
{
    if (where == QLatin1String("desktop"))
        return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (where == QLatin1String("startup"))
        return QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    if (where == QLatin1String("program"))
        return QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation) + QStringLiteral("/Trelvic");
    return QString();
}

QString File(const QString& where)
{
    const QString folder = Folder(where);
    return folder.isEmpty() ? QString() : QDir(folder).filePath(kName);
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
    QString program = QCoreApplication::applicationFilePath();
    program.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    const QByteArray text = QStringLiteral("[Desktop Entry]\nType=Application\nName=Trelvic for Oracle\nExec=\"%1\"\n"
                                           "Terminal=false\nCategories=Development;Database;\n")
                                .arg(program)
                                .toUtf8();
    QDir().mkpath(Folder(where));
    QSaveFile out(f);
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit()) {
        Dialogs::Get().MsgBox(QStringLiteral("The shortcut %1 could not be written: %2").arg(f, out.errorString()), Mb::OKOnly);
        return;
    }
    QFile::setPermissions(f, QFile::permissions(f) | QFile::ExeOwner);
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
