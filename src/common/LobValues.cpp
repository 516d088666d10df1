#include "common/LobValues.h"

#include "common/MainOptions.h"
#include "common/ShellRoutines.h"
#include "ora/core/OraError.h"
#include "ora/core/OraLob.h"
#include "platform/Dialogs.h"
#include "platform/ProgramFolder.h"
#include "platform/WaitCursor.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {
QString Failure(const std::exception& e)
{
    const auto* ora = dynamic_cast<const OraError*>(&e);
    return ora ? ora->Description() : QString::fromLocal8Bit(e.what());
}

// The save and open prompts share the last file name, as one file dialog of the main window did.
QString& LastFileName()
{
    static QString name;
    return name;
}

// Null and empty values cannot be opened or saved; true when the value was refused.
bool Refused(const OraLob* lob, const QString& verb)
{
    if (!lob || lob->IsNull()) {
        MsgBox(QStringLiteral("Cannot %1 Null value.").arg(verb));
        return true;
    }
    if (lob->Size() == 0) {
        MsgBox(QStringLiteral("Cannot %1 Empty value.").arg(verb));
        return true;
    }
    return false;
}
} // namespace

bool LobValues::InsideFolder(const QString& file, const QString& folder)
{
    const QString dir = QFileInfo(folder).absoluteFilePath();
    return QFileInfo(QFileInfo(file).absolutePath()).absoluteFilePath() == dir;
}

QString LobValues::TempFolder()
{
    return gLobTempFolder.isEmpty() ? ProgramFolder::File(QStringLiteral("lobtemp")) : gLobTempFolder;
}

QString LobValues::SafeExtension(const QString& name)
{
    QString out;
    for (QChar c : name)
        if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
            (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_'))
            out += c;
    return out;
}

bool LobValues::OpensDirectly(const QString& extension)
{
    // Documents and pictures whose programs show content and run none of it. Office and
    // OpenDocument files are left out: they can carry macros.
    static const QSet<QString> kDocuments = {
        QStringLiteral("txt"), QStringLiteral("log"),  QStringLiteral("csv"),  QStringLiteral("tsv"),
        QStringLiteral("sql"), QStringLiteral("xml"),  QStringLiteral("json"), QStringLiteral("pdf"),
        QStringLiteral("png"), QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("gif"),
        QStringLiteral("bmp"), QStringLiteral("tif"),  QStringLiteral("tiff"), QStringLiteral("rtf"),
    };
    return kDocuments.contains(extension.toLower());
}

QString LobValues::CreateTempFile(const QString& folder, const QString& name, const QDateTime& at)
{
    const QString stamp = at.date().toString(QStringLiteral("MMdd")) + at.time().toString(QStringLiteral("HHmmss"));
    const QString ext = SafeExtension(name);
    const QDir dir(folder);
    for (int n = 1; n < 100000; ++n) {
        QString file = stamp;
        if (n > 1)
            file += QLatin1Char('v') + QString::number(n);
        if (!ext.isEmpty())
            file += QLatin1Char('.') + ext;
        // Creating the file claims the name, so a second open in the same second gets its own.
        QFile f(dir.filePath(file));
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return f.fileName();
        if (!f.exists())
            return QString();
    }
    return QString();
}

void LobValues::OpenLobValue(const OraLob* lob, const QString& name, int mode)
{
    try {
        if (Refused(lob, QStringLiteral("open")))
            return;
        // A type that could run the stored bytes is saved or handed to a chosen program, never run.
        const QString ext = SafeExtension(name);
        if (mode != 1 && !OpensDirectly(ext)) {
            const int answer = MsgBox(QStringLiteral("A file of type \"") + ext +
                                          QStringLiteral("\" may run a program when opened.\n"
                                                         "Save it with Save as... instead ?\n"
                                                         "(No: choose the program with Open with...)"),
                                      Mb::YesNoCancel | Mb::Exclamation, Dialogs::ProductName());
            if (answer == Mb::Yes)
                SaveLobToFile(lob);
            if (answer != Mb::No)
                return;
            mode = 1;
        }
        const QString folder = TempFolder();
        QDir().mkpath(folder);
        const QString file = CreateTempFile(folder, name, QDateTime::currentDateTime());
        if (file.isEmpty() || !InsideFolder(file, folder))
            throw OraError(0, QStringLiteral("Cannot create a file in ") + folder);
        {
            WaitCursor wait;
            lob->CopyToFile(file);
        }
        if (mode != 1)
            ShellRoutines::OpenDocument(file);
        else
            ShellRoutines::ShowOpenWithDialog(file);
    } catch (const std::exception& e) {
        MsgBox(Failure(e), Mb::Exclamation, Dialogs::ProductName());
    }
}

void LobValues::SaveLobToFile(const OraLob* lob)
{
    try {
        if (Refused(lob, QStringLiteral("save")))
            return;
        const QString file = AskSaveFileName();
        if (file.isEmpty())
            return;
        WaitCursor wait;
        lob->CopyToFile(file);
    } catch (const std::exception& e) {
        MsgBox(Failure(e), Mb::Exclamation, Dialogs::ProductName());
    }
}

QString LobValues::AskSaveFileName()
{
    const QString name =
        Dialogs::Get().SaveFileName(QStringLiteral("Save As"), LastFileName(), QStringLiteral("ALL (*.*)|*.*"));
    if (name.isEmpty())
        return QString();
    LastFileName() = name;
    // Any existing file is asked about, a hidden one too: saving over it loses it as well.
    if (!QFileInfo::exists(name))
        return name;
    if (MsgBox(QStringLiteral("Overwrite ") + name + QStringLiteral(" ?"), Mb::YesNo) == Mb::No)
        return QString();
    return name;
}

QString LobValues::AskOpenFileName()
{
    const QString name = Dialogs::Get().OpenFileName(QStringLiteral("Open"), QString(), QStringLiteral("ALL (*.*)|*.*"));
    if (name.isEmpty())
        return QString();
    LastFileName() = name;
    const QFileInfo fi(name);
    if (fi.isFile() && !fi.isHidden())
        return name;
    MsgBox(QStringLiteral("File ") + name + QStringLiteral(" not exists !"));
    return QString();
}
