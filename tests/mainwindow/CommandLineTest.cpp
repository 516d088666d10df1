#include "mainwindow/CommandLine.h"

#include <gtest/gtest.h>

namespace {
struct Case {
    const char* line;
    const char* user;
    const char* server;
    const char* type;
    bool debug;
};

const Case kCases[] = {
    {"", "", "", "", false},
    {"DEBUG", "", "", "", true},
    // Debug mode is decided once, with letter case ignored, and "debug" is never a user.
    {"debug", "", "", "", true},
    {"Debug", "", "", "", true},
    {"scott/DEMO/SqlWin", "scott", "DEMO", "SqlWin", false},
    {"scott/DEMO/SqlWin/DEBUG", "scott", "DEMO", "SqlWin", true},
    {"scott/DEMO/SqlWin/debug", "scott", "DEMO", "SqlWin", true},
    {"scott/DEMO/SqlWin/DEBUG/x", "scott", "DEMO", "SqlWin", true},
    {"scott/DEMO/SqlWin/other", "scott", "DEMO", "SqlWin", false},
    {"scott/DEMO/SqlWin/", "scott", "DEMO", "SqlWin", false},
    {"scott", "scott", "", "", false},
    {"/DEMO/SqlWin", "", "DEMO", "SqlWin", false},
    {" DEBUG", " DEBUG", "", "", false},
    {"DEBUG/x", "DEBUG", "x", "", false},
    // Fields are taken as written: blanks and letter case stay.
    {" scott / host:1521/orcl /ObjWin", " scott ", " host:1521", "orcl ", false},
};
} // namespace

TEST(CommandLine, ParsesFieldsAndDebugMode)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.line);
        const CommandLine cmd = CommandLine::Parse(QString::fromLatin1(c.line));
        EXPECT_EQ(cmd.user, QString::fromLatin1(c.user));
        EXPECT_EQ(cmd.server, QString::fromLatin1(c.server));
        EXPECT_EQ(cmd.type, QString::fromLatin1(c.type));
        EXPECT_EQ(cmd.debug, c.debug);
        EXPECT_EQ(cmd.AutoLogon(), !QString::fromLatin1(c.user).isEmpty());
    }
}
