#include "common/FileFilters.h"
#include "common/SetVal.h"
#include "common/modProperties.h"

#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

TEST(OptionsStore, RoutesKeysToTheirSectionsExactly)
{
    struct Case { const char* key; const char* section; };
    const Case cases[] = {
        {"MultithreadEnabled", "general"}, {"DefaultTNS", "general"}, {"SelectorDEBDef", "general"},
        {"FontName", "editor"}, {"BackColor", "editor"}, {"GridFontSize", "grid"},
        {"ContinueSearch", "search"}, {"writelog", ""}, {"multithreadenabled", ""}, {"LastObjTab0", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OptionSection(c.key), QString(c.section)) << c.key;

    GetOrSaveProp("writelog", "1", true);
    EXPECT_EQ(GetRegValue(HKEY_CURRENT_USER, "Software\\tvk", "writelog"), "1");
    GetOrSaveProp("FontSize", "12", true);
    EXPECT_EQ(GetRegValue(HKEY_CURRENT_USER, "Software\\tvk\\editor", "FontSize"), "12");
}

TEST(OptionsStore, DefaultsAndWriteResult)
{
    EXPECT_EQ(GetOrSaveProp("MultithreadEnabled", "1"), "1");
    EXPECT_EQ(GetOrSaveProp("MultithreadEnabled", "0", true), "");
    EXPECT_EQ(GetOrSaveProp("MultithreadEnabled", "1"), "0");
    // Lower case goes to the programs' key, not to general, so it misses the stored value.
    EXPECT_EQ(GetOrSaveProp("multithreadenabled", "default"), "default");
    // An empty stored value reads as the default.
    GetOrSaveProp("LoginView", "", true);
    EXPECT_EQ(GetOrSaveProp("LoginView", "TABLE"), "TABLE");
}

TEST(OptionsStore, RegistryRoutines)
{
    SetRegValue(HKEY_CURRENT_USER, "Software\\tvk\\T\\a\\b", "v", QString("x") + QChar(0) + "hidden");
    EXPECT_EQ(GetRegValue(HKEY_CURRENT_USER, "Software\\tvk\\T\\a\\b", "v"), "x");
    EXPECT_EQ(GetRegValue(HKEY_CURRENT_USER, "Software\\tvk\\nokey", "v"), "");
    DeleteRegKey(HKEY_CURRENT_USER, "Software\\tvk\\T\\a"); // has a sub-key: stays
    QStringList names;
    int count = -1;
    ListRegSubKeys("T", names, count);
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(DeleteRegTree(HKEY_CURRENT_USER, "Software\\tvk\\T"));
    EXPECT_FALSE(DeleteRegTree(HKEY_CURRENT_USER, "Software\\tvk\\T"));
    ListRegSubKeys("T", names, count);
    EXPECT_EQ(count, 0);
    // Machine-wide values are read-only answers from the system.
    SetRegValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\x", "v", "1");
    EXPECT_EQ(GetRegValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\x", "v"), "");
    EXPECT_FALSE(GetRegValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", "ProductName").isEmpty());
}

namespace {
void AddFilter(const char* n, const char* desc, const char* pattern)
{
    QString key = QString("Software\\tvk\\FilenameFilters\\%1").arg(n);
    SetRegValue(HKEY_CURRENT_USER, key, "desc", desc);
    SetRegValue(HKEY_CURRENT_USER, key, "filter", pattern);
}
} // namespace

TEST(FileFilters, BuiltInListWhenNoneStored)
{
    int index = -1;
    QString f = GetFileFilters("*.sql", &index);
    EXPECT_TRUE(f.startsWith("SQL (*.sql)|*.sql|FUNCTION (*.fun)|*.fun"));
    EXPECT_TRUE(f.endsWith("|All Files (*.*)|*.*"));
    EXPECT_EQ(f.split('|').size(), 16);
    EXPECT_EQ(index, -1);
}

TEST(FileFilters, StoredListReplacesBuiltInAndLastMatchSetsIndex)
{
    AddFilter("001", "SQL files", "*.sql");
    EXPECT_EQ(GetFileFilters(), "SQL files|*.sql");
    AddFilter("002", "SQL and text", "*.SQL;*.txt");
    AddFilter("003", "", "*.sql"); // left out, but still a position
    AddFilter("004", "Packages", "*.pks");
    int index = -1;
    EXPECT_EQ(GetFileFilters("*.sql", &index), "SQL files|*.sql|SQL and text|*.SQL;*.txt|Packages|*.pks");
    EXPECT_EQ(index, 3);
    index = -1;
    GetFileFilters("*.pks", &index);
    EXPECT_EQ(index, 4);
}
