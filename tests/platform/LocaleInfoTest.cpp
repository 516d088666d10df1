#include "platform/LocaleInfo.h"

#include <gtest/gtest.h>

TEST(LocaleInfo, CutAtNull)
{
    EXPECT_EQ(CutAtNull(QString("English") + QChar(0) + "junk"), "English");
    EXPECT_EQ(CutAtNull("no terminator"), "");
    EXPECT_EQ(CutAtNull(QString(QChar(0)) + "x"), "");
    EXPECT_FALSE(GetUserLanguage().isEmpty());
}
