#include "companion/CompanionCommandLine.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

QString ReadFrom(const QByteArray& input)
{
    FILE* f = std::tmpfile();
    std::fwrite(input.constData(), 1, size_t(input.size()), f);
    std::rewind(f);
    const QString line = CompanionCommandLine::ReadPasswordLine(f);
    std::fclose(f);
    return line;
}

// Starts the probe as the main program starts a companion: one argument per token and
// the password line on a pipe that is closed after writing.
QStringList RunProbe(const QStringList& args, const QByteArray& input, bool writeInput = true)
{
    QProcess p;
    p.start(QStringLiteral(TVK_CMDLINE_PROBE), args);
    EXPECT_TRUE(p.waitForStarted(10000));
    if (writeInput)
        p.write(input);
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(20000));
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

TEST(CompanionCommandLine, PasswordLineEndsAreDroppedAndTheRestKept)
{
    struct Case { QByteArray input; QString expected; };
    const Case cases[] = {
        {"tiger\r\n", "tiger"},
        {"tiger\n", "tiger"},
        {"tiger", "tiger"},
        {"\r\n", ""},
        {"", ""},
        {" two words / and@at \r\nnext line\r\n", " two words / and@at "},
        {"p\xC3\xA4ss\r\n", QString::fromUtf8("p\xC3\xA4ss")},
        {"a\rb\r\n", "a\rb"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadFrom(c.input), c.expected) << c.input.toStdString();
}

TEST(CompanionCommandLine, TokensAreTakenWholeAndAnEmptyCodeIsNoCode)
{
    const CompanionCommandLine withCode = CompanionCommandLine::Read({"scott", "my db/orcl", "HIT_RATIO"}, nullptr);
    EXPECT_TRUE(withCode.HasConnection());
    EXPECT_EQ(withCode.User(), "scott");
    EXPECT_EQ(withCode.Server(), "my db/orcl");
    EXPECT_EQ(withCode.Code(), "HIT_RATIO");

    const CompanionCommandLine emptyCode = CompanionCommandLine::Read({"scott", "db", ""}, nullptr);
    EXPECT_TRUE(emptyCode.Code().isEmpty());
    EXPECT_EQ(emptyCode.Tokens().size(), 3);

    EXPECT_FALSE(CompanionCommandLine::Read({}, nullptr).HasConnection());
    const CompanionCommandLine debug = CompanionCommandLine::Read({"DEBUG"}, nullptr);
    EXPECT_FALSE(debug.HasConnection());
    EXPECT_EQ(debug.Tokens(), QStringList{"DEBUG"});
    // The launcher's empty user and server still bring a connection to log on with.
    EXPECT_TRUE(CompanionCommandLine::Read({"", ""}, nullptr).HasConnection());
}

TEST(CompanionCommandLine, StartedProgramReadsThePasswordFromItsPipe)
{
    const QStringList out = RunProbe({"app user", "host:1521/orcl svc", ""},
                                     QByteArray("pass word/with@signs \r\n"));
    EXPECT_EQ(out, (QStringList{"connection=1", "token=[app user]", "token=[host:1521/orcl svc]", "token=[]",
                                "password=[pass word/with@signs ]"}));
}

TEST(CompanionCommandLine, StartedWithoutArgumentsReadsNoPassword)
{
    // Nothing is written and the pipe stays open: a reader would hang until the timeout.
    QProcess p;
    p.start(QStringLiteral(TVK_CMDLINE_PROBE), QStringList());
    ASSERT_TRUE(p.waitForStarted(10000));
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()), "connection=0\npassword=[]\n");
}
