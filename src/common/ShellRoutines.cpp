#include "common/ShellRoutines.h"

#include "common/ShellService.h"
#include "platform/Dialogs.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>
#include <QAbstractItemView>

const QString ShellRoutines::kNoAssociation = QStringLiteral("No application is associated with this file type.");

namespace {
constexpr int kOk = 42;
// Shell failure codes.
constexpr int kFileNotFound = 2, kPathNotFound = 3, kAccessDenied = 5, kBadExecutable = 11, kNoAssoc = 31;

// A file to start rather than open: executable, and of a program's type, so a document on a
// disk that marks every file executable still opens in its viewer.
bool IsProgram(const QFileInfo& fi)
{
    if (!fi.isFile() || !fi.isExecutable())
        return false;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(fi);
    for (const char* program : {"application/x-executable", "application/x-pie-executable", "application/x-sharedlib",
                                "application/x-shellscript", "application/x-perl", "application/x-python",
                                "text/x-python", "text/x-python3"})
        if (type.inherits(QLatin1String(program)))
            return true;
    return false;
}

bool IsAddress(const QString& file)
{
    const QUrl url(file);
    // A scheme of one letter is a drive, not an address.
    return url.isValid() && url.scheme().size() > 1 && !QFileInfo(file).isAbsolute();
}
} // namespace

ShellFailure ShellRoutines::FailureFor(int code)
{
    struct Entry {
        int code;
        qint64 number; // 0: the default base plus the code
        const char* message;
    };
    static const Entry kTable[] = {
        {0, 7, "Out of memory"},
        {8, 7, "Out of memory"},
        {2, 53, "File not found"},
        {3, 76, "Path not found"},
        {5, 75, "Path/file access error"},
        {11, 0, "The executable file is invalid or corrupt"},
        {26, 75, "A sharing violation occurred."},
        {27, 0, "This file type does not have a valid file association."},
        {28, 286, "The file could not be opened due to time out. Please try again in a moment."},
        {29, 285, "The file could not be opened because the DDE transaction failed. Please try again in a moment."},
        {30, 285, "The file could not be opened because the target application is busy. Please try again in a moment."},
        {31, 0, "No application is associated with this file type."},
        {32, 48, "The specified dynamic-link library was not found."},
    };
    ShellFailure f;
    f.source = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    f.number = kDefaultErrorBase + code;
    f.message = QStringLiteral("An error occurred occurred whilst trying to open or print the selected file.");
    for (const Entry& e : kTable) {
        if (e.code == code) {
            f.number = e.number ? e.number : kDefaultErrorBase + code;
            f.message = QString::fromLatin1(e.message);
        }
    }
    return f;
}

int ShellRoutines::Execute(const QString& file, const QString& parameters, const QString& folder)
{
    ShellService& shell = ShellService::Get();
    if (file.isEmpty())
        return kFileNotFound;
    if (IsAddress(file))
        return shell.OpenUrl(QUrl(file)) ? kOk : kNoAssoc;
    QString path = file;
    if (QFileInfo(path).isRelative() && !folder.isEmpty())
        path = QDir(folder).filePath(path);
    QFileInfo fi(path);
    if (!fi.exists()) {
        // A bare program name is looked up on the search path, as the shell does.
        const QString program = file.contains(QLatin1Char('/')) ? QString() : QStandardPaths::findExecutable(file);
        if (program.isEmpty())
            return fi.absoluteDir().exists() ? kFileNotFound : kPathNotFound;
        fi = QFileInfo(program);
    }
    if (!fi.isReadable() && !fi.isExecutable())
        return kAccessDenied;
    if (IsProgram(fi)) {
        const QStringList args = QProcess::splitCommand(parameters);
        return shell.StartProgram(fi.absoluteFilePath(), args, folder) ? kOk : kBadExecutable;
    }
    return shell.OpenUrl(QUrl::fromLocalFile(fi.absoluteFilePath())) ? kOk : kNoAssoc;
}

bool ShellRoutines::ShellExecuteFile(const QString& file, int showCode, const QString& parameters,
                                     const QString& folder, const QString& verb, QWidget* owner, ShellFailure* failure)
{
    Q_UNUSED(showCode);
    Q_UNUSED(verb);
    Q_UNUSED(owner);
    const int result = Execute(file, parameters, folder);
    if (result > 32 || result < 0)
        return true;
    if (failure)
        *failure = FailureFor(result);
    return false;
}

bool ShellRoutines::RunFile(const QString& file, int showCode, const QString& verb)
{
    Q_UNUSED(showCode);
    Q_UNUSED(verb);
    return Execute(file, QString(), QString()) > 32;
}

void ShellRoutines::OpenDocument(const QString& file)
{
    ShellFailure failure;
    if (ShellExecuteFile(file, 10, QString(), QString(), QStringLiteral("open"), nullptr, &failure))
        return;
    if (failure.message == kNoAssociation) {
        ShowOpenWithDialog(file);
        return;
    }
    MsgBox(QStringLiteral("OpenDoc - ") + failure.message, Mb::OKOnly);
}

void ShellRoutines::ShowOpenWithDialog(const QString& file)
{
    const QString program = Dialogs::Get().OpenFileName(QStringLiteral("Open With"), QStringLiteral("/usr/bin"),
                                                        QStringLiteral("All Files (*.*)|*.*"));
    if (program.isEmpty())
        return;
    // The choice is the user's, so nothing else is asked; a program that will not start is said.
    if (!ShellService::Get().StartProgram(program, {file}, QFileInfo(file).absolutePath()))
        MsgBox(QStringLiteral("Cannot start ") + program, Mb::OKOnly);
}

bool ShellRoutines::CopyFileTo(const QString& source, const QString& target, bool failIfExists)
{
    if (failIfExists && QFileInfo::exists(target))
        return false;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    char buf[65536];
    for (;;) {
        const qint64 n = in.read(buf, sizeof buf);
        if (n < 0) {
            out.cancelWriting();
            return false;
        }
        if (n == 0)
            break;
        if (out.write(buf, n) != n) {
            out.cancelWriting();
            return false;
        }
    }
    return out.commit();
}

void ShellRoutines::RemoveCloseMenu(QWidget* form)
{
    if (!form)
        return;
    const bool shown = form->isVisible();
    form->setWindowFlags((form->windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) &
                         ~Qt::WindowCloseButtonHint);
    // Changing the flags hides a shown window.
    if (shown)
        form->show();
}

void ShellRoutines::SetComboDropHeight(QWidget* container, QComboBox* combo, int height)
{
    Q_UNUSED(container);
    if (!combo)
        return;
    int item = combo->count() > 0 && combo->view() ? combo->view()->sizeHintForRow(0) : 0;
    if (item <= 0)
        item = combo->fontMetrics().height();
    if (item <= 0)
        return;
    const int total = height > 0 ? height : (30 + 2) * item;
    combo->setMaxVisibleItems(qMax(1, (total - combo->sizeHint().height()) / item));
}
