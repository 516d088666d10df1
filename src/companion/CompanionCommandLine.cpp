#include "companion/CompanionCommandLine.h"

#include <QByteArray>

#include <termios.h>
#include <unistd.h>

namespace {

// Turns off a terminal's echo for its lifetime; does nothing on a pipe or file.
class NoEcho {
public:
    explicit NoEcho(int fd) : m_fd(fd)
    {
        if (isatty(fd) && tcgetattr(fd, &m_saved) == 0) {
            termios quiet = m_saved;
            quiet.c_lflag &= ~tcflag_t(ECHO);
            m_active = tcsetattr(fd, TCSAFLUSH, &quiet) == 0;
        }
    }
    ~NoEcho()
    {
        if (m_active)
            tcsetattr(m_fd, TCSAFLUSH, &m_saved);
    }
    NoEcho(const NoEcho&) = delete;
    NoEcho& operator=(const NoEcho&) = delete;

private:
    int m_fd;
    termios m_saved{};
    bool m_active = false;
};

} // namespace

CompanionCommandLine CompanionCommandLine::Read(const QStringList& arguments, FILE* in)
{
    CompanionCommandLine c;
    c.m_tokens = arguments;
    if (c.HasConnection() && in)
        c.m_password = ReadPasswordLine(in);
    return c;
}

bool CompanionCommandLine::HasConnection() const
{
    return !m_tokens.isEmpty() && !(m_tokens.size() == 1 && m_tokens.first() == QLatin1String("DEBUG"));
}

QString CompanionCommandLine::ReadPasswordLine(FILE* in)
{
    NoEcho quiet(fileno(in));
    QByteArray line;
    for (int ch = std::fgetc(in); ch != EOF && ch != '\n'; ch = std::fgetc(in))
        line.append(char(ch));
    if (line.endsWith('\r'))
        line.chop(1);
    QString password = QString::fromUtf8(line);
    line.fill('\0');
    return password;
}
