#include "controls/shared/EditGridRules.h"

#include <gtest/gtest.h>

using namespace EditGridRules;

TEST(EditGridRules, StartTextByKey)
{
    struct Case {
        int k;
        const char16_t* text;
        int selStart, selLength;
    } cases[] = {
        {13, u"old", 0, 3}, {27, u"old", 0, 3}, {8, u"old", 0, 3}, {32, u"old", 0, 3}, {0, u"old", 0, 3},
        {'a', u"a", 1, 0},  {'~', u"~", 1, 0},
        {0xE9, u"\u00e9", 1, 0},   // letters beyond ASCII start the edit as well
        {0x416, u"\u0416", 1, 0},
        {127, u"", 0, 0},  {0x9F, u"", 0, 0}, // not printable: empty
    };
    for (const Case& c : cases) {
        const EditorStart s = StartText(c.k, QStringLiteral("old"));
        EXPECT_EQ(s.text, QString::fromUtf16(c.text)) << c.k;
        EXPECT_EQ(s.selStart, c.selStart) << c.k;
        EXPECT_EQ(s.selLength, c.selLength) << c.k;
    }
}

TEST(EditGridRules, EditorRefusesOnlyControlCharacters)
{
    const struct {
        int in, out;
    } cases[] = {{8, 8}, {9, 0}, {13, 0}, {27, 0}, {31, 0}, {32, 32}, {'z', 'z'}, {0xE9, 0xE9}, {0x4E2D, 0x4E2D}};
    for (const auto& c : cases)
        EXPECT_EQ(FilterKeyAscii(c.in), c.out) << c.in;
}

TEST(EditGridRules, AggregateWrapsTheWholeText)
{
    EXPECT_EQ(WrapInAggregate(QStringLiteral("Sum"), QStringLiteral("QTY")), QStringLiteral("SUM( QTY ) "));
    EXPECT_EQ(WrapInAggregate(QStringLiteral("Sum"), WrapInAggregate(QStringLiteral("Sum"), QStringLiteral("QTY"))),
              QStringLiteral("SUM( SUM( QTY )  ) "));
    EXPECT_EQ(WrapInAggregate(QStringLiteral("Average"), QStringLiteral("X")), QStringLiteral("AVG( X ) "));
    EXPECT_EQ(WrapInAggregate(QStringLiteral("More"), QStringLiteral("X")), QStringLiteral("X"));
}
