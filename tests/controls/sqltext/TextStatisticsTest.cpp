#include "controls/sqltext/TextStatistics.h"

#include <gtest/gtest.h>

TEST(TextStatistics, FiguresOfATable)
{
    const struct {
        QString text;
        qint32 words, chars, noSpace, lines;
    } cases[] = {
        {QString(), 0, 0, 0, 1},
        {QStringLiteral("abcdef  g"), 2, 9, 7, 1},
        {QStringLiteral("a\r\nb"), 2, 4, 2, 2},
        {QStringLiteral(" \t lead and trail \r\n"), 3, 20, 12, 2},
        // Form feed and no-break space belong to words.
        {QString::fromUtf8("x\fy\u00a0z"), 1, 5, 5, 1},
        {QStringLiteral("a\nb\rc\r\n"), 3, 7, 3, 4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TotalWords(c.text), c.words) << qPrintable(c.text);
        EXPECT_EQ(TotalChars(c.text), c.chars) << qPrintable(c.text);
        EXPECT_EQ(TotalCharsNoSpace(c.text), c.noSpace) << qPrintable(c.text);
        EXPECT_EQ(TotalLines(c.text), c.lines) << qPrintable(c.text);
    }
}

TEST(TextStatistics, SelectionLines)
{
    EXPECT_EQ(SelTotalLines(0, 1, false), 2); // a whole line up to the start of the next
    EXPECT_EQ(SelTotalLines(1, 0, false), 2); // made backwards
    EXPECT_EQ(SelTotalLines(3, 3, false), 1);
    EXPECT_EQ(SelTotalLines(2, 5, true), 0);
}

TEST(TextStatistics, FormatCountGroupsThousands)
{
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(FormatCount(2500, en), QStringLiteral("2,500"));
    EXPECT_EQ(FormatCount(0, en), QStringLiteral("0"));
    EXPECT_EQ(FormatCount(1234567, en), QStringLiteral("1,234,567"));
    EXPECT_EQ(FormatCount(2500, QLocale(QLocale::German, QLocale::Germany)), QStringLiteral("2.500"));
    // The C locale leaves out separators unless asked.
    EXPECT_EQ(FormatCount(2500, QLocale::c()), QStringLiteral("2,500"));
}
