#include "common/SqlTokenizer.h"

#include <gtest/gtest.h>

namespace {

struct TokenCase {
    const char* name;
    QString text;
    qint32 start;
    bool collapse;
    QString token;
    qint32 end;
    bool comment;
};

QString Q(const char* s)
{
    return QString::fromUtf8(s);
}

// All the tokens of a text, as the callers walk it.
QStringList Walk(const QString& text, bool collapse = false)
{
    QStringList out;
    qint32 pos = 1;
    while (pos <= text.size()) {
        qint32 end = -7;
        bool isComment = false;
        out << GetSQLToken(text, pos, end, isComment, collapse).toString();
        EXPECT_GE(end, pos);
        pos = end + 1;
    }
    return out;
}

} // namespace

TEST(SqlTokenizer, TokenAtAPosition)
{
    const TokenCase cases[] = {
        {"identifier with digits, _ and $", Q("ab_1$x.y"), 1, false, Q("ab_1$x"), 6, false},
        {"dot stands alone", Q("ab.cd"), 3, false, Q("."), 3, false},
        {"hash stands alone", Q("a#b"), 2, false, Q("#"), 2, false},
        {"letter outside ASCII stands alone", Q("\xc3\xa9t\xc3\xa9"), 1, false, Q("\xc3\xa9"), 1, false},
        {"blank run kept", Q("a  \r\n\t b"), 2, false, Q("  \r\n\t "), 7, false},
        {"blank run collapsed", Q("a  \r\n\t b"), 2, true, Q(" "), 7, false},
        {"form feed is no blank", Q("\f "), 1, true, Q("\f"), 1, false},
        {"line comment stops before CR LF", Q("x -- c\r\ny"), 3, false, Q("-- c"), 6, true},
        {"line comment stops before a lone LF", Q("-- c\ny"), 1, false, Q("-- c"), 4, true},
        {"line comment runs through a lone CR", Q("-- a\rb\r\n"), 1, false, Q("-- a\rb"), 6, true},
        {"line comment on the last line", Q("-- end"), 1, false, Q("-- end"), 6, true},
        {"lone minus", Q("a-b"), 2, false, Q("-"), 2, false},
        {"block comment over lines", Q("/* a\r\n b */x"), 1, false, Q("/* a\r\n b */"), 11, true},
        {"unclosed block comment", Q("/* a\r\nb"), 1, false, Q("/* a\r\nb"), 7, true},
        {"slash star slash", Q("/*/ x */"), 1, false, Q("/"), 1, true},
        {"lone slash", Q("a / b"), 3, false, Q("/"), 3, false},
        {"literal on one line", Q("'a b' from"), 1, false, Q("'a b'"), 5, false},
        {"literal closed on a later line ends with its CR", Q("'ab\r\ncd'"), 1, false, Q("'ab\r"), 4, false},
        {"literal closed after a lone LF ends before it", Q("'ab\ncd'"), 1, false, Q("'ab"), 3, false},
        {"unclosed literal runs to the end", Q("'ab\r\n\r\ncd"), 1, false, Q("'ab\r\n\r\ncd"), 9, false},
        {"collapse never shortens a literal", Q("'  '"), 1, true, Q("'  '"), 4, false},
        {"quoted name holding a single quote", Q("\"it's\" x"), 1, false, Q("\"it's\""), 6, false},
        {"literal holding a double quote", Q("'say \"hi' x"), 1, false, Q("'say \"hi'"), 9, false},
        {"doubled quote closes the literal", Q("'it''s'"), 1, false, Q("'it'"), 4, false},
        {"two-character operator is two tokens", Q("<="), 1, false, Q("<"), 1, false},
    };
    for (const TokenCase& c : cases) {
        qint32 end = -1;
        bool isComment = !c.comment;
        EXPECT_EQ(GetSQLToken(c.text, c.start, end, isComment, c.collapse), c.token) << c.name;
        EXPECT_EQ(end, c.end) << c.name;
        EXPECT_EQ(isComment, c.comment) << c.name;
    }
}

TEST(SqlTokenizer, PastTheEndLeavesTheEndPositionAlone)
{
    for (const QString& text : {QString(), Q("abc")}) {
        qint32 end = 42;
        bool isComment = true;
        EXPECT_EQ(GetSQLToken(text, 4, end, isComment, false), QString());
        EXPECT_EQ(end, 42);
        EXPECT_FALSE(isComment);
    }
}

TEST(SqlTokenizer, WalkingCoversTheTextExactly)
{
    const QString text = Q("select t.a1, 'x''y' /* c */ -- d\r\nfrom \"T#\" t\nwhere b<=1.5;");
    const QStringList toks = Walk(text);
    EXPECT_EQ(toks.join(QString()), text);
    EXPECT_EQ(toks, (QStringList{"select", " ", "t", ".", "a1", ",", " ", "'x'", "'y'", " ", "/* c */",
                                 " ", "-- d", "\r\n", "from", " ", "\"T#\"", " ", "t", "\n", "where",
                                 " ", "b", "<", "=", "1", ".", "5", ";"}));
}

TEST(SqlTokenizer, LiteralCutAtALineEndLexesTheNextLineAsTokens)
{
    // The closing quote on the second line opens a new quoted token running to the end.
    EXPECT_EQ(Walk(Q("x = 'ab\r\ncd' and y")), (QStringList{"x", " ", "=", " ", "'ab\r", "\n", "cd",
                                                           "' and y"}));
    // After "/*/" lexing goes on with the star.
    EXPECT_EQ(Walk(Q("/*/a*/")), (QStringList{"/", "*", "/", "a", "*", "/"}));
}

TEST(SqlTokenizer, CharacterRoutines)
{
    EXPECT_TRUE(IsIdentChar(Q("$")));
    EXPECT_TRUE(IsIdentChar(Q("_")));
    EXPECT_TRUE(IsIdentChar(Q("Z")));
    EXPECT_FALSE(IsIdentChar(Q("#")));
    EXPECT_FALSE(IsIdentChar(Q(".")));
    EXPECT_FALSE(IsIdentChar(Q("ab")));
    EXPECT_FALSE(IsIdentChar(QString()));

    EXPECT_EQ(GetCharAt(Q("abc"), 0), Q("a"));
    EXPECT_EQ(GetCharAt(Q("abc"), 2), Q("c"));
    EXPECT_EQ(GetCharAt(Q("abc"), 3), QString());
    EXPECT_EQ(GetCharAt(Q("abc"), -1), QString());

    EXPECT_TRUE(IsBlankText(QString()));
    EXPECT_TRUE(IsBlankText(Q(" \t\r\n")));
    EXPECT_FALSE(IsBlankText(Q(" \f")));
    // No 16-bit limit on the length.
    EXPECT_TRUE(IsBlankText(QString(40000, u' ')));
}

TEST(SqlTokenizer, HasBlankLine)
{
    const struct {
        QString text;
        bool blankLine;
    } cases[] = {
        {Q("\r\n\r\n"), true},
        {Q("\r\n  \t\r\n"), true},
        {Q("\r\n   "), false},
        {Q("\n\n"), true},    // line ends from elsewhere
        {Q("\r\n\n"), true},
        {Q("\r\r"), false},   // a lone CR ends no line
        {Q("a\r\nb"), false},
        {QString(40000, u' ') + Q("\r\n\r\n"), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HasBlankLine(c.text), c.blankLine) << qPrintable(c.text.left(20));
}
