// The demo instance's lexer: what each token is and where it stands, what is left open, and
// the word hash the parser looks its keywords up by.
#include "ora/embedded/EmbeddedLexer.h"
#include "ora/embedded/EmbeddedWordSet.h"

#include <gtest/gtest.h>

namespace {
using Kind = EmbeddedLexer::Kind;

// Each token as "kind:text@line:col", kind one of W Q S N P.
QString Describe(const QVector<EmbeddedLexer::Token>& tokens)
{
    QStringList out;
    for (const auto& t : tokens)
        out << QStringLiteral("%1:%2@%3:%4").arg(QChar(u"WQSNP"[int(t.kind)]), t.text).arg(t.line).arg(t.col);
    return out.join(u' ');
}

TEST(EmbeddedLexer, ReadsEachKindWithItsPlace)
{
    const struct {
        const char* text;
        const char* tokens;
    } cases[] = {
        {"select Emp_Id, x$1#y from t where a_b = 5", "W:SELECT@1:1 W:EMP_ID@1:8 P:,@1:14 W:X$1#Y@1:16 W:FROM@1:22 W:T@1:27 "
                                                       "W:WHERE@1:29 W:A_B@1:35 P:=@1:39 N:5@1:41"},
        // Comments go, and newlines in them and in quotes still count.
        {"a -- x\n /* y\nz */ b 'it''s\nok' \"Mixed Case\" c", "W:A@1:1 W:B@3:6 S:'it''s\nok'@3:8 Q:Mixed Case@4:5 W:C@4:18"},
        // After a signed exponent only digits belong to the number.
        {"q'[it's]' Q'<a>b>' 1e-5 1.5E+3x .5 :v", "S:q'[it's]'@1:1 S:Q'<a>b>'@1:11 N:1e-5@1:20 N:1.5E+3@1:25 W:X@1:31 P:.@1:33 "
                                               "N:5@1:34 P::@1:36 W:V@1:37"},
        // Beyond ASCII a word takes the full case mapping.
        {"stra\xc3\x9f" "e \xc3\xa9t\xc3\xa9_1", "W:STRASSE@1:1 W:\xc3\x89T\xc3\x89_1@1:8"},
        {"a_word_longer_than_the_forty_that_are_kept_1 A_Word_Longer_Than_The_Forty_That_Are_Kept_1",
         "W:A_WORD_LONGER_THAN_THE_FORTY_THAT_ARE_KEPT_1@1:1 W:A_WORD_LONGER_THAN_THE_FORTY_THAT_ARE_KEPT_1@1:46"},
    };
    for (const auto& c : cases) {
        EmbeddedLexer::Open open;
        EXPECT_EQ(Describe(EmbeddedLexer::Tokens(QString::fromUtf8(c.text), &open)), QString::fromUtf8(c.tokens)) << c.text;
        EXPECT_TRUE(open.expecting.isEmpty()) << c.text;
    }
}

TEST(EmbeddedLexer, StopsAtWhatIsLeftOpen)
{
    const struct {
        const char* text;
        const char* tokens;
        int line, col;
        const char* expecting;
    } cases[] = {
        {"select 'abc", "W:SELECT@1:1", 1, 8, "' (the quoted text is not closed)"},
        {"x\n  \"Name", "W:X@1:1", 2, 3, "\" (the quoted name is not closed)"},
        {"x /* y */ z /* w", "W:X@1:1 W:Z@1:11", 1, 13, "*/ (the comment is not closed)"},
        {"q'(a)", "", 1, 1, ")' (the quoted text is not closed)"},
    };
    for (const auto& c : cases) {
        EmbeddedLexer::Open open;
        EXPECT_EQ(Describe(EmbeddedLexer::Tokens(QString::fromUtf8(c.text), &open)), QString::fromUtf8(c.tokens)) << c.text;
        EXPECT_EQ(open.line, c.line) << c.text;
        EXPECT_EQ(open.col, c.col) << c.text;
        EXPECT_EQ(open.expecting, QString::fromUtf8(c.expecting)) << c.text;
    }
}

TEST(EmbeddedLexer, WritesOverTheTokensItIsGiven)
{
    QVector<EmbeddedLexer::Token> out = EmbeddedLexer::Tokens(QStringLiteral("select a, b, c, d from t where x = 'long'"));
    const QVector<EmbeddedLexer::Token> kept = out; // shares the list: must not change
    const QString before = Describe(kept);
    EmbeddedLexer::Tokens(QStringLiteral("y + 1"), out);
    EXPECT_EQ(Describe(out), QStringLiteral("W:Y@1:1 P:+@1:3 N:1@1:5"));
    EXPECT_EQ(Describe(kept), before);
    EXPECT_EQ(kept.size(), 14);
    EmbeddedLexer::Tokens(QStringLiteral("select a, b, c, d, e, f, g, h, i, j, k, l from t"), out);
    EXPECT_EQ(out.size(), 26);
    EXPECT_EQ(out.back().text, QStringLiteral("T"));
}

// The parser finds its keywords by the hash the lexer made while reading the word, whatever
// its case; a word of the same letters in another order or length is not found.
TEST(EmbeddedLexer, WordHashFindsTheWordInASet)
{
    const EmbeddedWordSet set{"SELECT", "EMP_ID", "A", "ROWNUM", "VARCHAR2", "A_WORD_LONGER_THAN_THE_FORTY_THAT_ARE_KEPT_1"};
    const auto tokens = EmbeddedLexer::Tokens(
        QStringLiteral("select Emp_Id a RowNum varchar2 a_word_longer_than_the_forty_that_are_kept_1 emp_idx emp_di ab sel"));
    ASSERT_EQ(tokens.size(), 10);
    for (int i = 0; i < tokens.size(); ++i) {
        const auto& t = tokens[i];
        ASSERT_NE(t.hash, 0u) << i;
        EXPECT_EQ(t.hash, EmbeddedWordSet::Hash(t.text)) << i;
        EXPECT_EQ(set.Find(t.text, t.hash) >= 0, i < 6) << qPrintable(t.text);
    }
}
} // namespace
