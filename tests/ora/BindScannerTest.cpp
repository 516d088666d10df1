/*
 * Checks that the scanner finds bind placeholders in SQL text but not in literals, quoted
 * identifiers, comments, := or ::, first by name and then by position.
 */
#include "ora/core/OraBindScanner.h"

#include <gtest/gtest.h>

namespace {
struct Case {
    const char* sql;
    // In order of first appearance, a repeated name once; unquoted names in upper case, quoted
    // ones as written.
    QStringList names;
};
} // namespace

TEST(BindScanner, FindsOnlyRealPlaceholders)
{
    const Case cases[] = {
        {"select * from t where a = :a and b = :B", {"A", "B"}},
        {"select to_char(sysdate, 'HH24:MI:SS') from dual where x = :x", {"X"}},
        {"select q'[it's :no]' from dual where y = :y", {"Y"}},
        {"select q'{:no}' , Q'<:no>', nq'!:no!' from dual", {}},
        {"select \":no\" from t -- :no\r\nwhere z = :z", {"Z"}},
        {"select 1 from t -- :no\nwhere z = :z", {"Z"}},
        {"select /* :no */ 1 from t where a = :a /* :no\n */", {"A"}},
        {"begin :r := f(:p1); end;", {"R", "P1"}},
        {"select a::int from t", {}},
        {"select 'it''s :no' from t where a = :a and b = :a", {"A"}},
        {"insert into t values (:1, :2)", {"1", "2"}},
        {"select * from t where a = :\"MixedCase\"", {"MixedCase"}},
        {"select ':no' || :yes from dual", {"YES"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OraBindScanner::Names(QString::fromUtf8(c.sql)), c.names) << c.sql;
}

TEST(BindScanner, GivesPositionsOfEachOccurrence)
{
    const auto p = OraBindScanner::Scan(QStringLiteral("x = :a or y = :a"));
    // A wrong count must stop the test here, as p[0] and p[1] are read next.
    ASSERT_EQ(p.size(), 2);
    // Counted from 0 at the colon, which the length includes: ":a" is 2.
    EXPECT_EQ(p[0].position, 4);
    EXPECT_EQ(p[0].length, 2);
    EXPECT_EQ(p[1].position, 14);
}
