#include "mainwindow/CompanionLauncher.h"

#include "common/ShellRoutines.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The companion reads its password from this pipe; the line is in the pipe before the
// program starts, so neither side waits for the other.
class PasswordPipe {
public:
    explicit PasswordPipe(const QString& password)
    {
        if (pipe2(m_fds, O_CLOEXEC) != 0) {
            m_fds[0] = m_fds[1] = -1;
            return;
        }
        fcntl(m_fds[1], F_SETFL, O_NONBLOCK);
        QByteArray line = password.toUtf8() + "\r\n";
        const ssize_t written = write(m_fds[1], line.constData(), size_t(line.size()));
        m_ok = written == line.size();
        line.fill('\0');
        close(m_fds[1]);
        m_fds[1] = -1;
    }
    ~PasswordPipe()
    {
        if (m_fds[0] >= 0)
            close(m_fds[0]);
    }
    PasswordPipe(const PasswordPipe&) = delete;
    PasswordPipe& operator=(const PasswordPipe&) = delete;
    bool Ok() const { return m_ok; }
    // The read end as a file the started program opens for its standard input.
    QString ReadEnd() const { return QStringLiteral("/dev/fd/%1").arg(m_fds[0]); }

private:
    int m_fds[2] = {-1, -1};
    bool m_ok = false;
};

QString Reason(const QString& program)
{
    const QFileInfo info(program);
    int code = 0;
    if (!info.dir().exists())
        code = 3;
    else if (!info.exists())
        code = 2;
    else if (!info.isExecutable() || info.isDir())
        code = 5;
    else
        code = 33; // no cause the shell names: its general text
    return ShellRoutines::FailureFor(code).message;
}

} // namespace

QStringList CompanionLauncher::Arguments(const QString& user, const QString& server, bool withCode, const QString& code,
                                         bool openAs)
{
    if (openAs || user.isEmpty())
        return {};
    QStringList args{user, server};
    if (withCode)
        args << code;
    return args;
}

QString CompanionLauncher::ProgramPath(const QString& name)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

bool CompanionLauncher::Start(const QString& program, const QStringList& arguments, const QString& password,
                              QString* failure)
{
    const QFileInfo info(program);
    if (!info.exists() || !info.isFile() || !info.isExecutable()) {
        if (failure)
            *failure = Reason(program);
        return false;
    }
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    std::unique_ptr<PasswordPipe> pipe;
    if (!arguments.isEmpty()) {
        pipe = std::make_unique<PasswordPipe>(password);
        if (!pipe->Ok()) {
            if (failure)
                *failure = ShellRoutines::FailureFor(0).message;
            return false;
        }
        process.setStandardInputFile(pipe->ReadEnd());
    } else {
        process.setStandardInputFile(QProcess::nullDevice());
    }
    if (!process.startDetached()) {
        if (failure)
            *failure = Reason(program);
        return false;
    }
    return true;
}

QString CompanionLauncher::FailureText(const QString& program, const QStringList& arguments, const QString& reason)
{
    return QStringLiteral("Error: ") + program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) +
           QStringLiteral(" \r\n") + reason;
}
