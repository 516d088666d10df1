#include "common/DebugLog.h"

#include "common/PasswordMask.h"
#include "common/ProgramState.h"
#include "common/SetVal.h"
#include "platform/Dialogs.h"
#include "platform/LocaleInfo.h"
#include "platform/ProgramFolder.h"

#include <QDateTime>
#include <QFile>

const QString kProgramVersion = QStringLiteral("9.1.0.0");
const int kProgramBuild = 1;

QString DebugLogPath() { return ProgramFolder::File(QStringLiteral("Trelvic_debug.log")); }

bool IsDebugCommandLine(const QString& commandLine)
{
    if (commandLine.isEmpty())
        return false;
    if (commandLine.toUpper() == QLatin1String("DEBUG"))
        return true;
    QStringList fields = commandLine.split(QLatin1Char('/'));
    return fields.size() >= 4 && fields[3].toUpper() == QLatin1String("DEBUG");
}

void CheckDebugMode() { gDebugMode = IsDebugCommandLine(gCommandLine); }

void WriteDebugLog(const QString& text)
{
    if (!gDebugMode)
        return;
    QFile f(DebugLogPath());
    if (!f.open(QIODevice::Append) || f.write(PasswordMask::Mask(text).toUtf8() + "\r\n") < 0) {
        Dialogs::Get().MsgBox(QStringLiteral("Cannot write to log file.\r\n") + f.errorString());
    }
}

void LogSystemInfo()
{
    const QString key = QStringLiteral("SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion");
    WriteDebugLog(QStringLiteral("<<<<< SYSTEM INFORMATION >>>>>"));
    WriteDebugLog(QStringLiteral("Product Name: ") + GetRegValue(HKEY_LOCAL_MACHINE, key, QStringLiteral("ProductName")));
    WriteDebugLog(QStringLiteral("Current Version: ") + GetRegValue(HKEY_LOCAL_MACHINE, key, QStringLiteral("CurrentVersion")));
    WriteDebugLog(QStringLiteral("Current Build Number: ")
                  + GetRegValue(HKEY_LOCAL_MACHINE, key, QStringLiteral("CurrentBuildNumber")));
    WriteDebugLog(QStringLiteral("CSD Version: ") + GetRegValue(HKEY_LOCAL_MACHINE, key, QStringLiteral("CSDVersion")));
    WriteDebugLog(QStringLiteral("Language: ") + GetUserLanguage());
    WriteDebugLog(QStringLiteral("Country: ") + GetUserCountry());
    WriteDebugLog(QStringLiteral("\r\n"));
}

void WriteDebugHeader(const QString& clientVersion)
{
    const QString rule(68, QLatin1Char('='));
    WriteDebugLog(QStringLiteral("\r\n\r\n"));
    WriteDebugLog(rule);
    WriteDebugLog(QStringLiteral("===== Start Debug Session: ")
                  + QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")));
    WriteDebugLog(QStringLiteral("===== Trelvic Version: ") + kProgramVersion);
    WriteDebugLog(QStringLiteral("===== Trelvic Build: ") + QString::number(kProgramBuild));
    WriteDebugLog(QStringLiteral("===== Oracle Client: ") + clientVersion);
    WriteDebugLog(rule);
    LogSystemInfo();
}
