#include "common/DebugLog.h"
#include "common/ProgramState.h"

#include "support/RecordingDialogs.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {
QString ReadLog()
{
    QFile f(DebugLogPath());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

struct DebugOn : ::testing::Test {
    void SetUp() override { gDebugMode = true; }
    void TearDown() override { gDebugMode = false; }
};
using DebugLog = DebugOn;
} // namespace

TEST(DebugMode, CommandLines)
{
    struct Case { const char* line; bool on; };
    const Case cases[] = {
        {"DEBUG", true}, {"debug", true}, {"DeBuG", true},
        {"user/server/SqlWin/debug", true}, {"user/server/SqlWin/DEBUG/x", true},
        {"user/server/SqlWin", false}, {"user/server/SqlWin/", false}, {" DEBUG", false},
        {"DEBUG/x", false}, {"", false}, {"u/s/SqlWin/ DEBUG", false},
    };
    for (const Case& c : cases) {
        gCommandLine = c.line;
        CheckDebugMode();
        EXPECT_EQ(gDebugMode, c.on) << c.line;
    }
    gCommandLine.clear();
    gDebugMode = false;
}

TEST(DebugModeOff, WritesNothingAndCreatesNoFile)
{
    gDebugMode = false;
    WriteDebugLog("x");
    WriteDebugHeader("19.0");
    EXPECT_FALSE(QFile::exists(DebugLogPath()));
}

TEST_F(DebugLog, HeaderAppendsBelowOldContentWithCrLfLines)
{
    WriteDebugLog("old line");
    WriteDebugHeader("19.3.0.0.0");
    QString log = ReadLog();
    QStringList lines = log.split("\r\n");
    ASSERT_GE(lines.size(), 19);
    EXPECT_EQ(lines[0], "old line");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], QString(68, '='));
    EXPECT_TRUE(lines[5].startsWith("===== Start Debug Session: 20"));
    EXPECT_EQ(lines[5].size(), QString("===== Start Debug Session: ").size() + 19);
    EXPECT_EQ(lines[6], "===== Trelvic Version: 9.1.0.0");
    EXPECT_TRUE(lines[7].startsWith("===== Trelvic Build: "));
    EXPECT_EQ(lines[8], "===== Oracle Client: 19.3.0.0.0");
    EXPECT_EQ(lines[9], QString(68, '='));
    EXPECT_EQ(lines[10], "<<<<< SYSTEM INFORMATION >>>>>");
    EXPECT_TRUE(lines[11].startsWith("Product Name: "));
    EXPECT_EQ(lines[14], "CSD Version: ");
    EXPECT_TRUE(lines[15].startsWith("Language: "));
    EXPECT_TRUE(lines[16].startsWith("Country: "));
    EXPECT_TRUE(log.endsWith("Country: " + lines[16].mid(9) + "\r\n\r\n\r\n"));
}

TEST_F(DebugLog, AnUnwritableLogShowsABoxPerLineAndGoesOn)
{
    RecordingDialogs dialogs;
    QDir().mkpath(DebugLogPath()); // a folder in its place: unwritable even for root
    WriteDebugLog("a");
    WriteDebugLog("b");
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_TRUE(dialogs.Last().text.startsWith("Cannot write to log file.\r\n"));
}
