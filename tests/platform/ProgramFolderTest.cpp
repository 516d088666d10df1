#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(ProgramFolder, JoinsEitherSeparatorAndDropsTrailingBlanks)
{
    struct Case { const char* base; const char* rel; const char* want; };
    const Case cases[] = {
        {"/p", "TreeIndex\\LoginConnection.xml", "/p/TreeIndex/LoginConnection.xml"},
        {"/p", "logs\\current_log.txt", "/p/logs/current_log.txt"},
        {"/p", "lastquery.idx ", "/p/lastquery.idx"},
        {"/p/", "a/b\\c", "/p/a/b/c"},
        {"/p", "", "/p"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgramFolder::JoinPath(c.base, c.rel), QString(c.want)) << c.rel;
}

TEST(ProgramFolder, FollowsTheEnvironmentAndSeedsWithoutOverwriting)
{
    QString home = qEnvironmentVariable("TRELVIC_HOME");
    EXPECT_EQ(ProgramFolder::Path(), QDir(home).absolutePath());

    QTemporaryDir share;
    QDir().mkpath(share.path() + "/help");
    auto write = [](const QString& path, const QByteArray& data) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    };
    write(share.path() + "/help/index.htm", "shipped");
    write(share.path() + "/tnsnames.ora", "shipped");
    write(ProgramFolder::File("tnsnames.ora"), "mine");

    qputenv("TRELVIC_SHARE", share.path().toUtf8());
    ProgramFolder::Seed();
    qunsetenv("TRELVIC_SHARE");

    QFile help(ProgramFolder::File("help\\index.htm"));
    ASSERT_TRUE(help.open(QIODevice::ReadOnly));
    EXPECT_EQ(help.readAll(), "shipped");
    QFile tns(ProgramFolder::File("tnsnames.ora"));
    ASSERT_TRUE(tns.open(QIODevice::ReadOnly));
    EXPECT_EQ(tns.readAll(), "mine");
}
