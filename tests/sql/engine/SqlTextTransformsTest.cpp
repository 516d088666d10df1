// Case change and merging of a statement, leaving literals, quoted names and comments alone.
#include "sql/engine/SqlTextTransforms.h"

#include "support/QtPrint.h"

#include <gtest/gtest.h>

TEST(SqlTextTransforms, UpperCaseOutsideLiteralsNamesAndComments)
{
    const struct {
        const char *in, *out;
    } cases[] = {
        {"select 'Mixed Text', \"lower\" from t -- a comment", "SELECT 'Mixed Text', \"lower\" FROM T -- a comment"},
        {"select /* keep this */ a from t", "SELECT /* keep this */ A FROM T"},
        {"select a -- it's here\r\nfrom t", "SELECT A -- it's here\r\nFROM T"},
        {"select 'say \"hi\"' x from t", "SELECT 'say \"hi\"' X FROM T"},
        {"select 'it''s' x from t", "SELECT 'it''s' X FROM T"},
        {"select 'open from t\r\nwhere x", "SELECT 'open from t\r\nwhere x"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SqlTextTransforms::ChangeCase(QString::fromLatin1(c.in), false), QString::fromLatin1(c.out)) << c.in;
    EXPECT_EQ(SqlTextTransforms::ChangeCase("SELECT 'ABC' FROM DUAL", true), "select 'ABC' from dual");
}

TEST(SqlTextTransforms, MergeCollapsesBlanksOutsideLiterals)
{
    const struct {
        const char *in, *out;
    } cases[] = {
        {"select a,\r\n       b\r\nfrom   t", "select a, b from t\r\n"},
        {"select 'a  b' from t", "select 'a  b' from t\r\n"},
        {"select 'a\r\nb' from t", "select 'a  b' from t\r\n"},
        {"select a -- note\r\nfrom t", "select a -- note from t\r\n"},
        {"", "\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SqlTextTransforms::MergeToLine(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}
