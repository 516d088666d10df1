#include "sql/SqlWindowCaption.h"
#include "sql/SqlWindowClose.h"

#include <gtest/gtest.h>

using First = SqlWindowClose::First;
using Choice = SqlWindowClose::Choice;

TEST(SqlWindowClose, FirstStepByWindowState)
{
    struct Case {
        bool running;
        int sid;
        const char* closeAsk;
        int tabs;
        First expected;
    };
    const Case cases[] = {
        {true, -1, "1", 3, First::RefuseRunning},
        {true, 42, "1", 3, First::AskKill},
        {true, 42, "0", 0, First::AskKill},
        {false, 42, "1", 2, First::ShowDialog},
        {false, -1, "", 1, First::ShowDialog},
        {false, 42, "1", 0, First::CloseNow},
        {false, 42, "", 0, First::CloseNow},
        {false, 42, "0", 2, First::CloseAllSilent},
        {false, 42, "0", 0, First::CloseAllSilent},
        {false, 42, "yes", 2, First::CloseAllSilent},
    };
    for (const Case& c : cases) {
        SqlWindowClose::State s;
        s.anyRunning = c.running;
        s.mySid = c.sid;
        s.closeAsk = QString::fromLatin1(c.closeAsk);
        s.tabCount = c.tabs;
        EXPECT_EQ(SqlWindowClose::Decide(s), c.expected) << c.running << " " << c.sid << " " << c.closeAsk;
    }
}

TEST(SqlWindowClose, TheWindowGoesOnlyWhenNoTextIsLeftBehindUnasked)
{
    struct Case {
        Choice choice;
        bool closedAll;
        bool closes;
    };
    const Case cases[] = {
        {Choice::Cancel, true, false},
        {Choice::CurrentTab, true, false}, // also when that was the last tab
        {Choice::SaveAll, true, true},
        {Choice::SaveAll, false, false}, // No to "Close all workspaces ?" or a cancelled Save As
        {Choice::Discard, true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SqlWindowClose::ClosesAfter(c.choice, c.closedAll), c.closes) << int(c.choice) << c.closedAll;
}

TEST(SqlWindowClose, CommitQuestionFollowsTheSession)
{
    EXPECT_TRUE(SqlWindowClose::AskCommit(false, true));
    EXPECT_FALSE(SqlWindowClose::AskCommit(false, false));
    EXPECT_FALSE(SqlWindowClose::AskCommit(true, true));
    EXPECT_EQ(SqlWindowClose::RunningText(QStringLiteral("3-SqlWin:A@B"), 17),
              QStringLiteral("3-SqlWin:A@B is running ! \r\nKill the current session (SID=17) ?"));
}

TEST(SqlWindowCaption, FullPathOnlyWithTheOptionAndAFile)
{
    SqlWindowCaption::Input in;
    in.fidx = 3;
    in.username = QStringLiteral("APP");
    in.servername = QStringLiteral("PROD");
    in.hasTabs = true;
    in.tabCaption = QStringLiteral("q1.sql");
    in.saveFilename = QStringLiteral("/work/q1.sql");
    EXPECT_EQ(SqlWindowCaption::WindowCaption(in), QStringLiteral("3-SqlWin:APP@PROD ( /work/q1.sql ) "));
    EXPECT_EQ(SqlWindowCaption::MenuText(in), QStringLiteral("APP@PROD ( q1.sql ) "));
    in.showFullPath = false;
    EXPECT_EQ(SqlWindowCaption::WindowCaption(in), QStringLiteral("3-SqlWin:APP@PROD ( q1.sql ) "));
    in.showFullPath = true;
    in.saveFilename.clear();
    in.tabCaption = QStringLiteral("Untitled-2");
    EXPECT_EQ(SqlWindowCaption::WindowCaption(in), QStringLiteral("3-SqlWin:APP@PROD ( Untitled-2 ) "));
    in.hasTabs = false;
    EXPECT_EQ(SqlWindowCaption::WindowCaption(in), QStringLiteral("3-SqlWin:APP@PROD"));
    EXPECT_EQ(SqlWindowCaption::MenuText(in), QStringLiteral("APP@PROD"));
    in.fidx = 0;
    EXPECT_TRUE(SqlWindowCaption::WindowCaption(in).isEmpty());
}
