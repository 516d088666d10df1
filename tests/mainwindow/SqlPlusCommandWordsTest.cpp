#include "common/SqlPlusCmds.h"
#include "mainwindow/SqlPlusCommandWords.h"

#include <gtest/gtest.h>

class SqlPlusWords : public ::testing::Test {
protected:
    void SetUp() override { SqlPlusCommandWords::Fill(); }
};

TEST_F(SqlPlusWords, ListsHoldTheWordsAtTheSameIndexes)
{
    EXPECT_EQ(gSqlPlusCmdMax, 81);
    EXPECT_EQ(gSqlPlusCmds[0], "ACCEPT");
    EXPECT_EQ(gSqlPlusCmds[4], "ARCHIVE LOG");
    EXPECT_EQ(gSqlPlusCmds[81], "--");
    EXPECT_TRUE(gSqlPlusCmds[82].isEmpty());
    int present = 0;
    for (int i = 0; i <= gSqlPlusCmdMax; ++i) {
        if (!gSqlPlusCmdNames[i].isEmpty()) {
            EXPECT_EQ(gSqlPlusCmdNames[i], gSqlPlusCmds[i]);
            ++present;
        }
    }
    EXPECT_EQ(present, 56);
    // RUN stays while its abbreviation R is left out.
    EXPECT_EQ(gSqlPlusCmdNames[56], "RUN");
    EXPECT_TRUE(gSqlPlusCmdNames[57].isEmpty());
}

TEST_F(SqlPlusWords, StatementBoundary)
{
    struct Case {
        const char* text;
        bool command;
    } cases[] = {
        {"desc emp", true},
        {"  \r\n DESCRIBE emp", true},
        {"A x", true},
        {"ALTER TABLE t ADD c NUMBER", false},
        {"ARCHIVE LOG LIST", true},
        {"ARCHIVE  LOG LIST", false},
        {"@script.sql", true},
        {"@@other", true},
        {"-- a note", true},
        {"select 1 from dual", false},
        {"SET SERVEROUTPUT ON", true},
        {"set\tpagesize 50", true},
        // SQL statements that begin with SET end at their terminator.
        {"SET ROLE ALL;", false},
        {"set transaction\r\n  read only;", false},
        {"SET CONSTRAINTS ALL DEFERRED;", false},
        {"SET CONSTRAINT c1 IMMEDIATE;", false},
        {"SET ROLES x", true},
        {"EXIT", false}, // a word needs a blank after it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StartsSqlPlusCommand(QString::fromLatin1(c.text)), c.command);
    }
}

TEST_F(SqlPlusWords, ScriptRunPassesOver)
{
    struct Case {
        const char* text;
        bool skipped;
    } cases[] = {
        {"show errors", true},  {"SPOOL out.txt", true}, {"--x", true},        {"ARCHIVE LOG LIST", false},
        {"SET ECHO ON", false}, {"PROMPT hi", false},    {"EXIT", false},      {"R", false},
        {"desc emp", true},     {"select 1", false},     {"  col x format a10", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsPassedOverSqlPlusCommand(QString::fromLatin1(c.text)), c.skipped);
    }
}
