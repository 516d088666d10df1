// NUMBER arithmetic of the demo instance, and the operator functions its statements call,
// run on a SQLite handle of their own.
#include "ora/core/OraError.h"
#include "ora/embedded/EmbeddedNumber.h"
#include "ora/embedded/EmbeddedOracleOps.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace {
EmbeddedNumber N(const char* text)
{
    const auto n = EmbeddedNumber::Parse(QString::fromUtf8(text));
    EXPECT_TRUE(n.has_value()) << text;
    return n.value_or(EmbeddedNumber());
}
int Code(const std::function<void()>& f)
{
    try {
        f();
    } catch (const OraError& e) {
        return e.ServerCode();
    }
    return 0;
}

// One value of a statement on a bare handle with the functions, or the error's text.
class Ops : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
        EmbeddedOracleOps::Register(db);
    }
    void TearDown() override { sqlite3_close(db); }
    // "type:value", the type as SQLite keeps the result: i, r, t, n (a long NUMBER's BLOB) or null.
    std::string Run(const std::string& expr)
    {
        sqlite3_stmt* st = nullptr;
        const std::string sql = "SELECT " + expr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            return std::string("prepare: ") + sqlite3_errmsg(db);
        std::string out;
        if (sqlite3_step(st) == SQLITE_ROW) {
            const char* kinds[] = {"?", "i", "r", "t", "b", "null"};
            const int t = sqlite3_column_type(st, 0);
            const auto n = t == SQLITE_BLOB ? EmbeddedOracleOps::StoredNumber(sqlite3_column_blob(st, 0), sqlite3_column_bytes(st, 0))
                                            : std::nullopt;
            const unsigned char* text = sqlite3_column_text(st, 0);
            if (n)
                out = "n:" + n->ToString().toStdString();
            else
                out = std::string(kinds[t]) + (text ? ":" + std::string(reinterpret_cast<const char*>(text)) : "");
        } else {
            out = sqlite3_errmsg(db);
        }
        sqlite3_finalize(st);
        return out;
    }
    sqlite3* db = nullptr;
};
} // namespace

TEST(EmbeddedNumber, ParsesAndPrintsAsTheServerDoes)
{
    struct Case {
        const char* in;
        const char* printed;
    } cases[] = {
        {"0.5", ".5"},
        {"-0.5", "-.5"},
        {"3.0", "3"},
        {"  +007.2500 ", "7.25"},
        {"1.5E3", "1500"},
        {"1e40", "1E+40"},
        {"-1.25e40", "-1.25E+40"},
        {"1e-45", "1E-45"},
        {"0.000001", ".000001"},
        {"12345678901234567890123456789012345678", "12345678901234567890123456789012345678"},
        // The 39th digit rounds the 38th.
        {"1234567890123456789012345678901234567851", "1234567890123456789012345678901234567900"},
        {"0", "0"},
        {"-0.0", "0"},
        {"1e-131", "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(N(c.in).ToString(), QString::fromUtf8(c.printed)) << c.in;
    for (const char* bad : {"", " ", ".", "1.2.3", "12a", "e5", "1e", "--1", "1 2"})
        EXPECT_FALSE(EmbeddedNumber::Parse(QString::fromUtf8(bad)).has_value()) << bad;
    EXPECT_EQ(Code([] { N("1e126"); }), 1426);
}

TEST(EmbeddedNumber, ArithmeticIsDecimal)
{
    EXPECT_EQ((N("0.1") + N("0.2")).ToString(), QStringLiteral(".3"));
    EXPECT_TRUE(N("0.1") + N("0.2") == N("0.3"));
    EXPECT_EQ((N("99999999999999999999") + N("1")).ToString(), QStringLiteral("100000000000000000000"));
    EXPECT_EQ((N("1.1") - N("1.1")).ToString(), QStringLiteral("0"));
    EXPECT_EQ((N("-1.5") * N("2")).ToString(), QStringLiteral("-3"));
    EXPECT_EQ((N("7") / N("2")).ToString(), QStringLiteral("3.5"));
    EXPECT_EQ((N("1") / N("3")).ToString(), QStringLiteral(".33333333333333333333333333333333333333"));
    EXPECT_EQ((N("2") / N("3")).ToString(), QStringLiteral(".66666666666666666666666666666666666667"));
    EXPECT_EQ((N("-2") / N("3")).ToString(), QStringLiteral("-.66666666666666666666666666666666666667"));
    EXPECT_EQ(Code([] { N("1") / N("0"); }), 1476);
    EXPECT_EQ(Code([] { N("1e100") * N("1e30"); }), 1426);
    EXPECT_LT(N("-2").Compare(N("-1.5")), 0);
    EXPECT_GT(N("10").Compare(N("9.99999999999999999999")), 0);
    EXPECT_EQ(N("2.50").Compare(N("2.5")), 0);
}

TEST(EmbeddedNumber, RoundTruncAndColumnPrecision)
{
    struct Case {
        const char* value;
        int places;
        const char* rounded;
        const char* truncated;
    } cases[] = {
        {"15.193", 1, "15.2", "15.1"},
        {"15.193", -1, "20", "10"},
        {"1234.5", -2, "1200", "1200"},
        {"2.5", 0, "3", "2"},
        {"-2.5", 0, "-3", "-2"},
        {"555", -3, "1000", "0"},
        {"0.0049", 2, "0", "0"},
        {"7", 5, "7", "7"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(N(c.value).Round(c.places).ToString(), QString::fromUtf8(c.rounded)) << c.value << " " << c.places;
        EXPECT_EQ(N(c.value).Trunc(c.places).ToString(), QString::fromUtf8(c.truncated)) << c.value << " " << c.places;
    }
    // NUMBER(p, s): rounds to the scale, then at most p - s digits may stand left of the point.
    struct Column {
        const char* value;
        int precision, scale;
        const char* kept; // nullptr: ORA-01438
    } columns[] = {
        {"123.456", 5, 2, "123.46"},
        {"999.995", 5, 2, nullptr},
        {"12345", 4, 0, nullptr},
        {"1234.4", 4, 0, "1234"},
        {"7456123.89", 7, -2, "7456100"},
        {"0.00012", 2, 5, ".00012"},
        {"0.001", 2, 5, nullptr},
        {"-99.5", 2, 0, nullptr},
    };
    for (const Column& c : columns) {
        if (c.kept)
            EXPECT_EQ(N(c.value).ToColumn(c.precision, c.scale).ToString(), QString::fromUtf8(c.kept)) << c.value;
        else
            EXPECT_EQ(Code([&] { N(c.value).ToColumn(c.precision, c.scale); }), 1438) << c.value;
    }
}

TEST_F(Ops, NumbersComeBackInTheStorageThatKeepsThem)
{
    struct Case {
        const char* expr;
        const char* result;
    } cases[] = {
        {"ora_add(0.1, 0.2) = 0.3", "i:1"},
        {"ora_add(0.1, 0.2)", "r:0.3"},
        {"ora_add(9223372036854775807, 1)", "n:9223372036854775808"},
        {"ora_mul('12345678901234567890', '10')", "n:123456789012345678900"},
        {"ora_div(7, 2)", "r:3.5"},
        {"ora_div(6, 3)", "i:2"},
        {"ora_div(1, 3)", "n:.33333333333333333333333333333333333333"},
        {"ora_div(1, 0)", "ORA-01476: divisor is equal to zero"},
        {"ora_div(null, 0)", "null"},
        {"ora_sub(1, null)", "null"},
        {"ora_neg(-5)", "i:5"},
        {"ora_neg('-.5')", "r:0.5"},
        {"ora_add('abc', 1)", "ORA-01722: invalid number"},
        {"ora_num(' 12.50 ')", "r:12.5"},
        {"ora_num('1e3')", "i:1000"},
        {"ora_num('x1')", "ORA-01722: invalid number"},
        {"ora_round(1234.5678, -2)", "i:1200"},
        {"ora_round(2.5)", "i:3"},
        {"ora_round(-2.5)", "i:-3"},
        {"ora_trunc(15.79, 1)", "r:15.7"},
        {"ora_round(15.79, null)", "null"},
        {"round(1234.5678, -2)", "i:1200"},
        {"ora_concat('a', null)", "t:a"},
        {"ora_concat(null, null)", "null"},
        {"ora_concat('n=', ora_div(7, 2))", "t:n=3.5"},
        {"ora_concat('', 0.5)", "t:.5"},
        {"ora_concat(-0.25, 3.0)", "t:-.253"},
        {"ora_cmp(10, 9)", "i:1"},
        {"ora_cmp('10', 9)", "i:1"},
        {"ora_cmp('10', '9')", "i:-1"},
        {"ora_cmp(2.50, '2.5')", "i:0"},
        {"ora_cmp('x', 1)", "ORA-01722: invalid number"},
        {"ora_cmp(null, 1)", "null"},
        {"ora_cmp(ora_add(9223372036854775807, 2), 9223372036854775807)", "i:1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Run(c.expr), c.result) << c.expr;
}

TEST_F(Ops, DateArithmetic)
{
    struct Case {
        const char* expr;
        const char* result;
    } cases[] = {
        {"ora_add('2024-02-28 00:00:00', 1)", "t:2024-02-29 00:00:00"},
        {"ora_add('2024-02-28 00:00:00', 0.25)", "t:2024-02-28 06:00:00"},
        {"ora_add(1, '2024-12-31 12:00:00')", "t:2025-01-01 12:00:00"},
        {"ora_sub('2024-03-01 00:00:00', 1)", "t:2024-02-29 00:00:00"},
        {"ora_sub('2024-03-01 00:00:00', 1/24.0)", "t:2024-02-29 23:00:00"},
        {"ora_sub('2024-03-01 00:00:00', '2024-02-01 00:00:00')", "i:29"},
        {"ora_sub('2024-03-01 12:00:00', '2024-03-01 00:00:00')", "r:0.5"},
        {"ora_sub('2024-03-01 01:00:00', '2024-03-01 00:00:00')", "n:.041666666666666666666666666666666666667"},
        {"ora_add('2024-03-01 00:00:00', '2024-03-01 00:00:00')", "ORA-00975: date + date not allowed"},
        {"ora_sub(1, '2024-03-01 00:00:00')", "ORA-00932: inconsistent datatypes: expected NUMBER got DATE"},
        {"ora_add('2024-03-01 00:00:00', null)", "null"},
        {"ora_sub('2024-03-02 06:00:00.500000000', '2024-03-01 00:00:00.000000000')", "t:+01 06:00:00.500000000"},
        {"ora_sub('2024-03-01 00:00:00', '2024-03-01 00:00:01.250000000')", "t:-00 00:00:01.250000000"},
        {"ora_add('2024-03-01 10:00:00.750000000', 1)", "t:2024-03-02 10:00:00"},
        {"ora_trunc('2024-05-17 13:45:10')", "t:2024-05-17 00:00:00"},
        {"ora_trunc('2024-05-17 13:45:10', 'MM')", "t:2024-05-01 00:00:00"},
        {"ora_trunc('2024-05-17 13:45:10', 'Q')", "t:2024-04-01 00:00:00"},
        {"ora_trunc('2024-05-17 13:45:10', 'YYYY')", "t:2024-01-01 00:00:00"},
        {"ora_trunc('2024-05-17 13:45:10', 'IW')", "t:2024-05-13 00:00:00"},
        {"ora_trunc('2024-05-17 13:45:10', 'DAY')", "t:2024-05-12 00:00:00"},
        {"ora_trunc('2024-05-17 13:45:10', 'HH24')", "t:2024-05-17 13:00:00"},
        {"ora_trunc('2024-05-17 13:45:10', 'MI')", "t:2024-05-17 13:45:00"},
        {"ora_round('2024-05-17 13:45:10')", "t:2024-05-18 00:00:00"},
        {"ora_round('2024-05-16 00:00:00', 'MM')", "t:2024-06-01 00:00:00"},
        {"ora_round('2024-05-15 23:59:59', 'MM')", "t:2024-05-01 00:00:00"},
        {"ora_round('2024-07-01 00:00:00', 'YEAR')", "t:2025-01-01 00:00:00"},
        {"ora_round('2024-05-17 13:45:10', 'HH')", "t:2024-05-17 14:00:00"},
        {"ora_trunc('2024-05-17 13:45:10', 'SS')", "ORA-01899: bad precision specifier"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Run(c.expr), c.result) << c.expr;
}

TEST(EmbeddedNumber, SortKeysOrderAsTheNumbers)
{
    // Ascending; each key must sort below the next, whichever form the value came in.
    const char* ascending[] = {"-1E+100", "-12345678901234567890.5", "-9223372036854775808", "-123", "-12.3", "-12",
                               "-1.23", "-0.001", "0", "1E-130", "0.001", "0.1", "0.12345678901234567891", "0.2", "1",
                               "1.5", "10", "12", "12.3", "123", "9223372036854775807", "9223372036854775808", "1E+100"};
    QByteArray previous;
    for (const char* text : ascending) {
        const EmbeddedNumber n = N(text);
        const QByteArray key = n.SortKey();
        if (!previous.isNull()) {
            EXPECT_LT(previous, key) << text;
        }
        previous = key;
        if (const auto i = n.ToInt64()) {
            EXPECT_EQ(EmbeddedNumber::SortKey(*i), key) << text;
        }
        if (n.SignificantDigits() <= 15) {
            EXPECT_EQ(EmbeddedNumber::SortKey(n.ToDouble()), key) << text;
        }
    }
}
