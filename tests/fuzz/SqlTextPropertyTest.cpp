// The formatter only moves blanks and line breaks: over hand-written and generated
// statements, the tokens of its output are those of its input, in the same order.
#include "checks/FuzzChecks.h"
#include "checks/SqlTokenSequence.h"

#include "controls/sqltext/SqlFormatter.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

QString Format(const QString& q) { return FormatSQLText(q, 1, qint32(q.size()), QString()); }

} // namespace

TEST(SqlTextProperty, HandWrittenStatementsKeepEveryToken)
{
    const char* statements[] = {
        // A comma after a sub-query nested in a sub-query is written once.
        "select a, (select max(x) from (select x from t)), b from u",
        "select a, (select max(x) from (select x from t) v), b from u",
        // ... and after a CASE's END inside a sub-query.
        "select (select case when a = 1 then 2 end from t), b from u",
        "select (select case when a = 1 then 2 end x from t) y, b from u",
        // Line comments read ahead by the UNION, INSERT/UPDATE and sub-query rules.
        "select a from t union -- c\r\nall select b from u",
        "select a from t union -- c\nselect b from u",
        "update -- c\r\nt set a = 1",
        "insert -- c\r\ninto t values (1)",
        "select (select 1 from dual) -- c\r\n, b from t",
        "select (select 1 from dual) x -- c\r\n, b from t",
        "select a from t order -- c\r\nby a",
        "select a from t model partition -- c\r\nby (p) dimension by (d) measures (m) rules (m[1] = 2)",
        // MINUS and INTERSECT do not glue to what follows.
        "select a from t minus x",
        "select a from t intersect -1",
        "select a from t minus -- c\r\nselect b from u",
        // Literals, quoted names and comments stay whole.
        "select 'a\r\n  b' x, \"c\r\n d\" from dual",
        "select 'it''s  a select' from dual",
        "select q'[it's  a select]', nq'{x  from}', Q'<a > b>', q'!a!' from dual",
        "select a /* unterminated",
        "select a /* x */ from t /* y",
        "select a -- last",
        "select a from t where b between 1 and 2 and c = 'x'",
        "select case when a then (select 1 from dual) else 2 end from t",
        "select * from (/* c */ select a from t)",
    };
    for (const char* s : statements)
        EXPECT_EQ(FuzzChecks::SqlText(QByteArray(s)).toStdString(), "") << s;
}

TEST(SqlTextProperty, GeneratedStatementsKeepEveryToken)
{
    // Fragments of SQL, joined at random with and without blanks between them.
    const char* pieces[] = {
        "select", "SELECT", "from", "where", "union", "all", "minus", "intersect", "insert", "into", "update",
        "set", "values", "returning", "case", "when", "then", "else", "end", "between", "and", "or", "order",
        "group", "connect", "by", "model", "partition", "dimension", "measures", "rules", "having", "(", ")",
        ",", ".", "-", "/", "*", "a", "t1", "x$", "'lit  eral'", "'two\r\nlines'", "\"Quoted Name\"",
        "q'[q  text]'", "-- note\r\n", "-- note\n", "/* block */", "/* two\r\nlines */", "''", "1.5", ":b",
    };
    const char* gaps[] = {" ", "", "\r\n", "\n", "\t", "  \r\n  "};
    QRandomGenerator rng(20261217);
    for (int n = 0; n < 3000; ++n) {
        QString q;
        const int count = 1 + int(rng.bounded(40));
        for (int i = 0; i < count; ++i) {
            q += QString::fromUtf8(pieces[rng.bounded(int(std::size(pieces)))]);
            q += QString::fromUtf8(gaps[rng.bounded(int(std::size(gaps)))]);
        }
        const QString broke = FuzzChecks::SqlText(q.toUtf8());
        ASSERT_EQ(broke.toStdString(), "") << q.toStdString();
    }
}

TEST(SqlTextProperty, LayoutAroundTheMendedRules)
{
    // The nested sub-query's comma ends the line once.
    const QStringList lines = {"select", "  a, (select", QString(8, ' ') + "max(x) ", QString(6, ' ') + "from",
                               QString(8, ' ') + "(select", QString(11, ' ') + "x ", QString(9, ' ') + "from",
                               QString(11, ' ') + "t)) ,", "  b ", "from", "  u"};
    EXPECT_EQ(Format("select a, (select max(x) from (select x from t)), b from u"), lines.join("\r\n"));
    // A q-quoted literal keeps its blanks and gets no line breaks.
    EXPECT_EQ(Format("select q'[it's  a select]' from dual"), "select\r\n  q'[it's  a select]' \r\nfrom\r\n  dual");
    // The comment after UNION ends its line; ALL follows on the next.
    const QString u = Format("select a from t union -- c\r\nall select b from u");
    EXPECT_TRUE(u.contains("union\r\n-- c\r\n")) << u.toStdString();
    EXPECT_EQ(SqlTokenSequence::Of(u), SqlTokenSequence::Of("select a from t union -- c\r\nall select b from u"));
    // The table after UPDATE and a comment is not taken into the comment.
    EXPECT_EQ(SqlTokenSequence::Of(Format("update -- c\r\nt set a = 1")),
              QStringList({"update", "-- c", "t", "set", "a", "=", "1"}));
    // MINUS keeps a blank before a word that follows it.
    EXPECT_TRUE(Format("select a from t minus x").endsWith("minus x")) << Format("select a from t minus x").toStdString();
}

TEST(SqlTextProperty, TokenSequenceKeepsLiteralsWhole)
{
    EXPECT_EQ(SqlTokenSequence::Of("select 'it''s' , q'[a ' b]' x -- c\r\n/* d */"),
              QStringList({"select", "'it''s'", ",", "q'[a ' b]'", "x", "-- c", "/* d */"}));
    EXPECT_EQ(SqlTokenSequence::Of("'a\r\nb' \"c"), QStringList({"'a\r\nb'", "\"c"}));
}
