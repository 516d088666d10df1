#include "companion/CompanionCommandLine.h"

#include <QStringList>

#include <cstdio>

// Writes each token and then the password line it read, one per line, as UTF-8.
int main(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const CompanionCommandLine line = CompanionCommandLine::Read(args);
    std::printf("connection=%d\n", line.HasConnection() ? 1 : 0);
    for (const QString& t : line.Tokens())
        std::printf("token=[%s]\n", t.toUtf8().constData());
    std::printf("password=[%s]\n", line.Password().toUtf8().constData());
    return 0;
}
