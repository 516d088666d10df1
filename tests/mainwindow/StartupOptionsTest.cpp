#include "common/MainOptions.h"
#include "common/modProperties.h"
#include "mainwindow/StartupOptions.h"
#include "controls/editor/EditorOptions.h"

#include <gtest/gtest.h>

TEST(StartupOptions, TextConversions)
{
    struct Bool {
        const char* text;
        bool before;
        bool after;
    } bools[] = {{"True", false, true}, {"false", true, false}, {"TRUE", false, true}, {"0", true, false},
                 {"2", false, true},    {"-1", false, true},    {"yes", true, true},   {"yes", false, false},
                 {"", true, true}};
    for (const Bool& b : bools) {
        SCOPED_TRACE(b.text);
        bool v = b.before;
        StartupOptions::ReadBoolean(QString::fromLatin1(b.text), v);
        EXPECT_EQ(v, b.after);
    }
    struct Int {
        const char* text;
        int after; // from 7
    } ints[] = {{"12", 12}, {"2.5", 2}, {"3.5", 4}, {"-1.5", -2}, {"abc", 7}, {"", 7}, {"40000", 40000}};
    for (const Int& i : ints) {
        SCOPED_TRACE(i.text);
        int v = 7;
        StartupOptions::ReadInteger(QString::fromLatin1(i.text), v);
        EXPECT_EQ(v, i.after);
    }
    EXPECT_TRUE(StartupOptions::IsOne("1"));
    EXPECT_FALSE(StartupOptions::IsOne("True"));
}

TEST(StartupOptions, LoadStepReadsStoredOptionsAndKeepsDefaultsForUnreadableText)
{
    GetOrSaveProp(QStringLiteral("RowHighlightColor"), QStringLiteral("not a colour"), true);
    GetOrSaveProp(QStringLiteral("RowHighlight"), QStringLiteral("2"), true);
    GetOrSaveProp(QStringLiteral("writelog"), QStringLiteral("1"), true);
    GetOrSaveProp(QStringLiteral("GridFontName"), QStringLiteral("Monospace"), true);
    gGridFontSize = 0;
    gRowHighlightColor = 205 + 256 * 215 + 65536 * 231;
    StartupOptions::ReadDisplayOptions();
    EXPECT_EQ(gRowHighlightColor, 205 + 256 * 215 + 65536 * 231);
    EXPECT_FALSE(gRowHighlight);
    EXPECT_EQ(gWriteLog, 1);
    EXPECT_EQ(gGridFontName, "Monospace");
    EXPECT_EQ(gGridFontSize, 0); // missing: the grids keep their own size
    EXPECT_TRUE(gShowFullPath);
    EXPECT_TRUE(gObjectMultiRow);

    // The same rule as the editor's: a word is on, so both agree on "True".
    GetOrSaveProp(QStringLiteral("RowHighlight"), QStringLiteral("True"), true);
    StartupOptions::ReadDisplayOptions();
    EXPECT_TRUE(gRowHighlight);
    EXPECT_EQ(gRowHighlight, EditorOptions::RowHighlight());
}
