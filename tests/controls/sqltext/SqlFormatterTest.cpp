#include "controls/sqltext/SqlFormatter.h"

#include <gtest/gtest.h>

namespace {

QString Lines(std::initializer_list<const char*> lines)
{
    QStringList l;
    for (const char* s : lines)
        l << QString::fromUtf8(s);
    return l.join(QStringLiteral("\r\n"));
}

QString Q(const char* s)
{
    return QString::fromUtf8(s);
}

QString WithoutBlanks(const QString& s)
{
    QString out;
    for (QChar c : s) {
        if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n')
            out += c;
    }
    return out;
}

struct Golden {
    const char* name;
    QString input;
    QString output;
};

} // namespace

TEST(SqlFormatter, GoldenTexts)
{
    const Golden cases[] = {
        {"clauses, AND, BETWEEN ... AND, ORDER BY, case kept",
         Q("select a, b from t where x = 1 and y between 1 and 2 order by a"),
         Lines({"select", "  a, b ", "from", "  t ", "where", "  x = 1 ", "  and y between 1 and 2 ", "order by",
                "  a"})},
        {"sub-query in FROM lines up under its SELECT",
         Q("SELECT a FROM (SELECT b FROM t) x WHERE c = 1"),
         Lines({"SELECT", "  a ", "FROM", "  (SELECT", "     b ", "   FROM", "     t) x ", "WHERE", "  c = 1"})},
        {"sub-query in a select list with an alias and a comma",
         Q("select (select max(b) from u) m, c from t"),
         Lines({"select", "  (select", "     max(b) ", "   from", "     u) m,", "  c ", "from", "  t"})},
        {"sub-query in a select list followed by a comma",
         Q("select (select 1 from dual), c from t"),
         Lines({"select", "  (select", "     1 ", "   from", "     dual) ,", "  c ", "from", "  t"})},
        {"line comment before the statement",
         Q("-- c\r\nselect a from t"),
         Lines({"-- c", "   ", "select", "  a ", "from", "  t"})},
        {"CASE at the very start stays on the first line",
         Q("case when a = 1 then 'x' else 'y' end"),
         Lines({"case ", "  when a = 1 then 'x' ", "  else 'y' ", "end"})},
        {"CASE in a select list",
         Q("select case when a then 1 else 0 end x from t"),
         Lines({"select", "  case ", "    when a then 1 ", "    else 0 ", "  end x ", "from", "  t"})},
        {"UNION ALL, MINUS and INTERSECT stand alone",
         Q("select a from t union all select b from u minus select c from v"),
         Lines({"select", "  a ", "from", "  t ", "union all", "select", "  b ", "from", "  u ", "minus", "select",
                "  c ", "from", "  v"})},
        {"after a plain UNION the next token keeps its line",
         Q("select a from t union select b from u"),
         Lines({"select", "  a ", "from", "  t ", "union", "select b ", "from", "  u"})},
        {"INSERT INTO ... VALUES", Q("insert into t (a, b) values (1, 2)"),
         Lines({"insert into", "  t (a, b) ", "values", "  (1, 2)"})},
        {"UPDATE ... SET ... OR", Q("update t set a = 1 where b = 2 or c = 3"),
         Lines({"update t ", "set", "  a = 1 ", "where", "  b = 2 ", "  or c = 3"})},
        {"GROUP BY, HAVING and CONNECT BY; a lone GROUP is a word",
         Q("select group from t group by a having count(*) > 1 connect by prior a = b"),
         Lines({"select", "  group ", "from", "  t ", "group by", "  a ", "having", "  count(*) > 1 ", "connect by",
                "  prior a = b"})},
        {"MODEL clause", Q("select a from t model partition by (p) dimension by (d) measures (m) rules (m[1] = 2)"),
         Lines({"select", "  a ", "from", "  t ", "model ", "  partition by (p) ", "  dimension by (d) ",
                "  measures (m) ", "  rules (m[1] = 2)"})},
        {"keywords in literals and quoted names are words; after a dot they are not",
         Q("select 'from' \"WHERE\", t.from from t"),
         Lines({"select", "  'from' \"WHERE\", t.", "from", "from", "  t"})},
        {"block comment keeps its line breaks",
         Q("select a /* x\r\n y */ from t"),
         Lines({"select", "  a ", "  /* x", " y */", "from", "  t"})},
        {"a comment before SELECT after ( makes no sub-query",
         Q("select * from (/* c */ select a from t)"),
         Lines({"select", "  * ", "from", "  (", "  /* c */", "   ", "select", "  a ", "from", "  t)"})},
        {"leading blanks and input line breaks go",
         Q("  \r\n select a,\r\n  b\r\n from t"),
         Lines({"select", "  a, b ", "from", "  t"})},
        {"a literal over two lines is copied whole",
         Q("select 'a\r\n  b' x, \"c\nd\" from dual"),
         Lines({"select", "  'a", "  b' x, \"c\nd\" ", "from", "  dual"})},
        {"doubled quotes stay together",
         Q("select 'it''s\r\nok' from dual"),
         Lines({"select", "  'it''s", "ok' ", "from", "  dual"})},
        {"an unclosed literal runs to the end unchanged",
         Q("select 'a from\r\n t where"),
         Lines({"select", "  'a from", " t where"})},
        {"a line comment ended by a lone LF",
         Q("select a -- c\nfrom t"),
         Lines({"select", "  a ", "  -- c", "from", "  t"})},
        {"a statement after a semicolon starts its own line",
         Q("select a from t order by a; update t set b = 1 where c = 2"),
         Lines({"select", "  a ", "from", "  t ", "order by", "  a; ", "update t ", "set", "  b = 1 ", "where",
                "  c = 2"})},
        {"SELECT, INSERT and DELETE one after another",
         Q("select a from t; insert into u values (1);delete from u"),
         Lines({"select", "  a ", "from", "  t; ", "insert into", "  u ", "values", "  (1);", "delete ", "from", "  u"})},
        {"an empty statement and one that is no query",
         Q("update t set a = 1;; commit; delete from t"),
         Lines({"update t ", "set", "  a = 1;; ", "commit; ", "delete ", "from", "  t"})},
        {"a comment between two statements keeps its place",
         Q("select a from t; -- next\nupdate t set b = 1"),
         Lines({"select", "  a ", "from", "  t; ", "  -- next", "update t ", "set", "  b = 1"})},
        {"a semicolon in a literal, a quoted name or a comment ends nothing",
         Q("select 'a; update t' \"b;c\" from t /* d; delete */ where a = 1 -- e; update u\nand b = 2"),
         Lines({"select", "  'a; update t' \"b;c\" ", "from", "  t ", "  /* d; delete */", "where", "  a = 1 ",
                "  -- e; update u", "  and b = 2"})},
        {"a PL/SQL block holds its statements",
         Q("begin update t set a = 1; delete from u; end; update v set b = 2"),
         Lines({"begin update t ", "set", "  a = 1; delete ", "from", "  u; ", "end; update v ", "set", "  b = 2"})},
        {"a stored unit holds its statements",
         Q("create or replace procedure p is begin delete from t; update t set a = 1; end;"),
         Lines({"create ", "  or replace procedure p is begin delete ", "from", "  t; update t ", "set", "  a = 1; ",
                "end;"})},
    };
    for (const Golden& c : cases) {
        const QString got = FormatSQLText(c.input, 1, qint32(c.input.size()), QString());
        EXPECT_EQ(got, c.output) << c.name;
        EXPECT_EQ(WithoutBlanks(got), WithoutBlanks(c.input)) << c.name;
    }
}

TEST(SqlFormatter, IndentRangeAndEmpty)
{
    const QString q = Q("select a from t");
    // Every line the call starts begins with the indent; the first has none of its own.
    EXPECT_EQ(FormatSQLText(q, 1, qint32(q.size()), Q("    ")), Lines({"select", "      a ", "    from", "      t"}));
    // Only tokens that start inside the range.
    EXPECT_EQ(FormatSQLText(q, 1, 8, QString()), Lines({"select", "  a"}));
    EXPECT_EQ(FormatSQLText(Q("xx select a"), 4, 11, QString()), Lines({"select", "  a"}));
    // A clause keyword first begins with a line break.
    EXPECT_EQ(FormatSQLText(Q("from t"), 1, 6, QString()), Lines({"", "from", "  t"}));
    // A statement after a semicolon starts at the indent.
    const QString two = Q("select a from t; update t set b = 1");
    EXPECT_EQ(FormatSQLText(two, 1, qint32(two.size()), Q("    ")),
              Lines({"select", "      a ", "    from", "      t; ", "    update t ", "    set", "      b = 1"}));
    EXPECT_EQ(FormatSQLText(QString(), 1, 0, QString()), QString());
    EXPECT_EQ(FormatSQLText(q, 9, 3, QString()), QString());
}

TEST(SqlFormatter, OnlyDataManipulationIsFormatted)
{
    const QString unchanged[] = {
        Q("with x as (select 1 from dual) select * from x"),
        Q("merge into t using u on (t.a = u.a) when matched then update set b = 1"),
        Q("begin\r\n  select a into b from t;\r\nend;"),
        Q("(select a from t)"),
        Q("  -- only a comment\r\n/* and another */ "),
        QString(),
    };
    for (const QString& t : unchanged)
        EXPECT_EQ(FormatSQL(t), t);

    EXPECT_EQ(FormatSQL(Q("/* x */ Delete from t where a = 1")),
              Lines({"/* x */", "   Delete ", "from", "  t ", "where", "  a = 1"}));
    EXPECT_EQ(FormatSQL(Q("select a from t")), Lines({"select", "  a ", "from", "  t"}));
}

TEST(SqlFormatter, LongOutputKeepsItsLayout)
{
    // Past 32,767 characters of output, empty lines are still removed and sub-queries
    // still line up.
    QString q = Q("select ") + QString(40000, u'x') + Q(" from (select b from t) where a = 1");
    const QString got = FormatSQLText(q, 1, qint32(q.size()), QString());
    EXPECT_TRUE(got.endsWith(Lines({"from", "  (select", "     b ", "   from", "     t) ", "where", "  a = 1"})))
        << qPrintable(got.right(80));
}

TEST(SqlFormatter, DeepUnclosedNestingKeepsEveryToken)
{
    // Unclosed sub-queries and CASEs without END each run to the end of the text, one
    // level inside the other.
    QString q = Q("select a from t where ");
    for (int i = 0; i < 200; ++i)
        q += Q("x in (select ");
    for (int i = 0; i < 1000; ++i)
        q += Q("case when b then ");
    const QString got = FormatSQLText(q, 1, qint32(q.size()), QString());
    EXPECT_EQ(WithoutBlanks(got), WithoutBlanks(q));
    EXPECT_TRUE(got.endsWith(Q("when b then "))) << qPrintable(got.right(40));
}

TEST(SqlFormatter, MisnestedCaseAndSubQueryKeepEachTokenOnce)
{
    const QString texts[] = {
        // CASE without END inside a sub-query: its END search finds one after the ")".
        Q("select (select case when a = 1 then 'x' from dual) y from t where z = 1;\r\nbegin null; end;"),
        // The first END lies inside a sub-query that closes after it.
        Q("select case when a in (select 1 from t where b end) then 1 else 2 end c from u"),
    };
    for (const QString& q : texts) {
        const QString got = FormatSQLText(q, 1, qint32(q.size()), QString());
        EXPECT_EQ(WithoutBlanks(got), WithoutBlanks(q)) << qPrintable(got);
    }
}

TEST(SqlFormatter, LineHelpers)
{
    EXPECT_TRUE(EndsWithNewLine(QString()));
    EXPECT_TRUE(EndsWithNewLine(Q("   ")));
    EXPECT_TRUE(EndsWithNewLine(Q("a\r\n  ")));
    EXPECT_FALSE(EndsWithNewLine(Q("a\r\n \t")));
    EXPECT_FALSE(EndsWithNewLine(Q("a\r")));

    EXPECT_EQ(TrimTrailingNewLine(Q("a\r\nb\r\n   ")), Q("a\r\nb"));
    EXPECT_EQ(TrimTrailingNewLine(Q("a\r\nb ")), Q("a\r\nb "));
    EXPECT_EQ(TrimTrailingNewLine(Q("   ")), Q("   "));

    EXPECT_EQ(GetIndentAfter(Q("x\r\n  (ab"), Q("\r\n")), Q("     "));
    EXPECT_EQ(GetIndentAfter(Q("abc"), Q("\r\n")), QString());
}
