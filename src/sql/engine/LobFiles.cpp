#include "sql/engine/LobFiles.h"

#include "ora/core/OraError.h"
#include "ora/core/OraLob.h"
#include "platform/Dialogs.h"
#include "platform/ProgramFolder.h"
#include "platform/WaitCursor.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QProcess>
#include <QUrl>

namespace {
QString Failure(const std::exception& e)
{
    const auto* ora = dynamic_cast<const OraError*>(&e);
    return ora ? ora->Description() : QString::fromLocal8Bit(e.what());
}
} // namespace

QString LobFiles::TempFileName(const QString& extension, const QDateTime& at)
{
    return at.toString(QStringLiteral("MMdd")) + at.toString(QStringLiteral("HHmmss")) + QLatin1Char('.') + extension;
}

void LobFiles::OpenLobValue(const OraLob* lob, const QString& extension, int openWith)
{
    try {
        if (!lob || lob->IsNull()) {
            MsgBox(QStringLiteral("Cannot open Null value."));
            return;
        }
        if (lob->Size() == 0) {
            MsgBox(QStringLiteral("Cannot open Empty value."));
            return;
        }
        const QString folder = ProgramFolder::File(QStringLiteral("lobtemp"));
        QDir().mkpath(folder);
        const QString file = QDir(folder).filePath(TempFileName(extension, QDateTime::currentDateTime()));
        {
            WaitCursor wait;
            lob->CopyToFile(file);
        }
        if (openWith == 1) {
            const QString program =
                Dialogs::Get().OpenFileName(QStringLiteral("Open With"), QStringLiteral("/usr/bin"), QString());
            if (!program.isEmpty())
                QProcess::startDetached(program, {file});
        } else {
            QDesktopServices::openUrl(QUrl::fromLocalFile(file));
        }
    } catch (const std::exception& e) {
        MsgBox(Failure(e), Mb::Exclamation, Dialogs::ProductName());
    }
}

void LobFiles::SaveLobToFile(const OraLob* lob)
{
    try {
        if (!lob || lob->IsNull()) {
            MsgBox(QStringLiteral("Cannot save Null value."));
            return;
        }
        if (lob->Size() == 0) {
            MsgBox(QStringLiteral("Cannot save Empty value."));
            return;
        }
        const QString file = Dialogs::Get().SaveFileName(QStringLiteral("Save As"), QString(),
                                                         QStringLiteral("All Files (*.*)|*.*"));
        if (file.isEmpty())
            return;
        WaitCursor wait;
        lob->CopyToFile(file);
    } catch (const std::exception& e) {
        MsgBox(Failure(e), Mb::Exclamation, Dialogs::ProductName());
    }
}
