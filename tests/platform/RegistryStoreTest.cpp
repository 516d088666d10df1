#include "platform/RegistryStore.h"

#include "support/TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {
QString StorePath() { return RegistryStore::DefaultPath(); }
} // namespace

TEST(RegistryStore, ValuesAndKeysIgnoreCaseAndKeepFirstSpelling)
{
    RegistryStore s(StorePath());
    s.SetValue("Software\\tvk\\General", "MultithreadEnabled", "0");
    s.SetValue("software\\TVK\\general", "multithreadenabled", "1");
    EXPECT_EQ(s.Value("SOFTWARE\\tvk\\GENERAL", "MULTITHREADENABLED"), "1");
    EXPECT_EQ(s.SubKeys("Software\\tvk"), QStringList{"General"});
    EXPECT_EQ(s.ValueNames("Software\\tvk\\general"), QStringList{"MultithreadEnabled"});
}

TEST(RegistryStore, NamesWithSlashesAndOddTextSurviveAReload)
{
    const QString key = "Software\\tvk\\connections\\SCOTT@host:1521/orcl";
    const QString text = QString::fromUtf8("a=b; [x] \"q\"\\ \r\n\tæøå 日本 ") + QChar(0x2603);
    {
        RegistryStore s(StorePath());
        s.SetValue(key, " odd=name[1] ", text);
        s.SetValue(key, "empty", "");
    }
    RegistryStore again(StorePath());
    EXPECT_EQ(again.SubKeys("Software\\tvk\\connections"), QStringList{"SCOTT@host:1521/orcl"});
    EXPECT_EQ(again.Value(key, " odd=name[1] "), text);
    bool ok = false;
    EXPECT_EQ(again.Value(key, "empty", &ok), "");
    EXPECT_TRUE(ok);
    again.Value(key, "missing", &ok);
    EXPECT_FALSE(ok);
}

TEST(RegistryStore, TextUtf8CannotCarryAloneSurvivesAReload)
{
    const QChar high(0xD800), low(0xDC00), bom(0xFEFF);
    struct Case { QString key, name, value; };
    const Case cases[] = {
        {"", QString(bom) + "first", "v"}, // the file's first line: a reader takes U+FEFF for a mark
        {"Software\\tvk", QString(bom) + "name", QString(bom) + "text"},
        {"Software\\tvk", QString(high) + "name", QString("v") + low},
        {"Software\\tvk", QString("n") + low + high, QString(high)},
        {QString("Software\\") + high + "key", "n", "v"},
        {"Software\\tvk", QString("pair") + QChar(0xD83D) + QChar(0xDE00), QString(QChar(0xD83D)) + QChar(0xDE00)},
        {"Software\\tvk", "escape", "\\u0041 \\uZZ"},
    };
    {
        RegistryStore s(StorePath());
        for (const Case& c : cases)
            ASSERT_TRUE(s.SetValue(c.key, c.name, c.value));
    }
    RegistryStore again(StorePath());
    for (const Case& c : cases) {
        EXPECT_EQ(again.Value(c.key, c.name), c.value) << c.name.toStdString();
        EXPECT_TRUE(again.ValueNames(c.key).contains(c.name)) << c.name.toStdString();
    }
    EXPECT_TRUE(again.SubKeys("Software").contains(QString(high) + "key"));
}

TEST(RegistryStore, SubKeysListInNameOrderAndTreeDeleteRemovesNested)
{
    RegistryStore s(StorePath());
    for (const char* k : {"b", "C", "a"})
        s.SetValue(QString("Software\\tvk\\F\\%1\\deep").arg(k), "v", k);
    EXPECT_EQ(s.SubKeys("Software\\tvk\\F"), (QStringList{"a", "b", "C"}));
    EXPECT_FALSE(s.DeleteKey("Software\\tvk\\F")); // still has sub-keys
    EXPECT_TRUE(s.KeyExists("Software\\tvk\\F\\a\\deep"));
    EXPECT_TRUE(s.DeleteTree("Software\\tvk\\F"));
    EXPECT_FALSE(s.KeyExists("Software\\tvk\\F"));
    EXPECT_FALSE(s.DeleteTree("Software\\tvk\\F"));
    EXPECT_TRUE(s.KeyExists("Software\\tvk"));
}

TEST(RegistryStore, SeesWritesOfAnotherInstanceAndLosesNone)
{
    RegistryStore one(StorePath()), two(StorePath());
    one.SetValue("Software\\tvk", "a", "1");
    EXPECT_EQ(two.Value("Software\\tvk", "a"), "1");
    two.SetValue("Software\\tvk", "b", "2");
    one.SetValue("Software\\tvk", "c", "3");
    RegistryStore three(StorePath());
    EXPECT_EQ(three.ValueNames("Software\\tvk"), (QStringList{"a", "b", "c"}));
}

TEST(RegistryStore, WriteReplacesTheFileWholeAndLeavesNoTemporary)
{
    RegistryStore s(StorePath());
    s.SetValue("Software\\tvk", "x", QString(10000, 'x'));
    s.SetValue("Software\\tvk", "x", "short");
    QFileInfo fi(StorePath());
    QStringList leftovers = fi.dir().entryList(QDir::Files);
    leftovers.removeAll(fi.fileName());
    EXPECT_TRUE(leftovers.isEmpty()) << leftovers.join(",").toStdString();
    EXPECT_EQ(RegistryStore(StorePath()).Value("Software\\tvk", "x"), "short");
}

TEST(RegistryStore, UnwritableFileFailsWithoutLosingTheOldSettings)
{
    RegistryStore s(StorePath());
    s.SetValue("Software\\tvk", "keep", "1");
    QFileInfo fi(StorePath());
    QFile::setPermissions(fi.absolutePath(), QFile::ReadOwner | QFile::ExeOwner);
    bool wrote = s.SetValue("Software\\tvk", "new", "2");
    QFile::setPermissions(fi.absolutePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (::geteuid() != 0) { // root writes anyway
        EXPECT_FALSE(wrote);
    }
    EXPECT_EQ(RegistryStore(StorePath()).Value("Software\\tvk", "keep"), "1");
}
