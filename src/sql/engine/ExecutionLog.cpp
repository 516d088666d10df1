#include "sql/engine/ExecutionLog.h"

#include "common/ExecutionLogFile.h"
#include "common/TextFiles.h"
#include "platform/LocaleInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QStringEncoder>

namespace {
const QString kCrLf = QStringLiteral("\r\n");

QString Header(const char* key, const QString& value)
{
    return QString::fromLatin1(key).leftJustified(19, QLatin1Char(' ')) + QStringLiteral(": ") + value + kCrLf;
}
} // namespace

QString ExecutionLog::DateTimeText(const QDateTime& at)
{
    const QLocale loc = QLocale::system();
    return loc.toString(at.date(), QLocale::ShortFormat) + QLatin1Char(' ') + loc.toString(at.time(), LongTimeFormat(loc));
}

QString ExecutionLog::EntryText(const Entry& e)
{
    QString out = Header("SQLWorkspace", e.workspace) + Header("StartTime", DateTimeText(e.start)) +
                  Header("EndTime", DateTimeText(e.end)) + Header("Username", e.username) +
                  Header("Servername", e.servername);
    out += QStringLiteral("-- Statement") + kCrLf + e.statement + kCrLf + kCrLf;
    if (e.hasVariables) {
        QString vars;
        for (const auto& v : e.variables)
            vars += v.first + QStringLiteral(" = ") + v.second + kCrLf;
        if (!vars.isEmpty())
            out += QStringLiteral("-- Variables") + kCrLf + vars + kCrLf;
    }
    out += QStringLiteral("-- Result") + kCrLf + e.result + kCrLf + kCrLf;
    return out;
}

QString ExecutionLog::CurrentFile(const QString& folder) { return ExecutionLogFile::CurrentFile(folder); }

QString ExecutionLog::ClosedFileName(const QDateTime& at) { return ExecutionLogFile::ClosedFileName(at); }

void ExecutionLog::CloseCurrentFile(const QString& folder) { ExecutionLogFile::CloseCurrentFile(folder); }

void ExecutionLog::Write(const QString& folder, const Entry& e, bool unicode)
{
    const QString text = EntryText(e);
    QDir().mkpath(folder);
    const QString current = CurrentFile(folder);
    const QFileInfo info(current);
    if (info.exists() && info.size() >= RollOverBytes)
        CloseCurrentFile(folder);
    if (unicode) {
        const QString whole = (QFileInfo::exists(current) ? ReadTextFile(current) : QString()) + text;
        QSaveFile f(current);
        if (!f.open(QIODevice::WriteOnly))
            return;
        QStringEncoder enc(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        const QByteArray bytes = enc(whole);
        f.write(bytes);
        f.commit();
        return;
    }
    QFile f(current);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    // One write per entry, so entries of several windows never interleave.
    f.write((text + kCrLf).toUtf8());
}
