#include "ora/embedded/EmbeddedProgram.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace {

// /proc/<pid>/stat: "pid (comm) state ppid ...", the start time is field 22. The name may
// hold blanks and parentheses, so the fields are counted from its last ')'.
bool ReadStat(qint64 pid, char& state, qint64& started)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = f.readAll();
    const int close = line.lastIndexOf(')');
    if (close < 0)
        return false;
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    // fields[0] is field 3 (state), so field 22 is fields[19].
    if (fields.size() < 20 || fields[0].isEmpty())
        return false;
    state = fields[0][0];
    started = fields[19].toLongLong();
    return true;
}

QString ProgramName()
{
    // The executable's own name, as the server shows a client program's.
    const QString app = QCoreApplication::instance() ? QFileInfo(QCoreApplication::applicationFilePath()).fileName()
                                                     : QString();
    if (!app.isEmpty())
        return app;
    QFile f(QStringLiteral("/proc/self/comm"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()).trimmed() : QStringLiteral("trelvic");
}

} // namespace

const EmbeddedProgram::Identity& EmbeddedProgram::Self()
{
    static const Identity self = [] {
        Identity id;
        id.pid = qint64(::getpid());
        id.started = StartTime(id.pid);
        id.program = ProgramName();
        id.machine = QSysInfo::machineHostName();
        if (const passwd* pw = ::getpwuid(::geteuid()))
            id.osuser = QString::fromLocal8Bit(pw->pw_name);
        else
            id.osuser = QString::fromLocal8Bit(qgetenv("USER"));
        const char* tty = ::isatty(0) ? ::ttyname(0) : nullptr;
        id.terminal = tty ? QFileInfo(QString::fromLocal8Bit(tty)).fileName() : QStringLiteral("unknown");
        return id;
    }();
    return self;
}

qint64 EmbeddedProgram::StartTime(qint64 pid)
{
    char state = 0;
    qint64 started = 0;
    if (!ReadStat(pid, state, started) || state == 'Z' || state == 'X')
        return 0;
    return started;
}

bool EmbeddedProgram::Alive(qint64 pid, qint64 started)
{
    if (pid <= 0)
        return false;
    if (::kill(pid_t(pid), 0) != 0 && errno != EPERM)
        return false;
    const qint64 now = StartTime(pid);
    // Without /proc the signal's answer stands.
    if (now == 0)
        return !QFile::exists(QStringLiteral("/proc/self/stat"));
    return now == started;
}
