#include "sql/engine/ErrorPosition.h"
#include "sql/engine/RunCommand.h"
#include "sql/engine/StatementBlock.h"

#include <gtest/gtest.h>

#include "support/QtPrint.h"

#include <QRegularExpression>
#include <QStringList>

TEST(ErrorPositions, LfPositionMapsBackToCrLfText)
{
    const QString t = QStringLiteral("begin\r\n  x;\r\nend;");
    EXPECT_EQ(ErrorPosition::FromLfText(t, 0), 0);
    EXPECT_EQ(ErrorPosition::FromLfText(t, 8), 9); // "x" is the 9th character of the LF text
    EXPECT_EQ(t.at(ErrorPosition::FromLfText(t, 11)), QLatin1Char('e'));
    EXPECT_EQ(ErrorPosition::FromLfText(t, -1), -1);
}

TEST(ErrorPositions, RunStatementsMapToEditorOffsets)
{
    // Two statements of a selection at offset 100: lines of 10 and 12 characters, a blank
    // line, then the second statement.
    const QString sel = QStringLiteral("0123456789\r\n0123456789ab\r\n\r\nselect bad from dual\r\n");
    const auto stmts = RunCommand::CutStatements(sel, 100);
    ASSERT_EQ(stmts.size(), 2);
    EXPECT_EQ(stmts[0].text, QStringLiteral("0123456789\r\n0123456789ab\r\n"));
    EXPECT_EQ(stmts[1].map.ToEditor(5), 133);
    EXPECT_EQ(stmts[0].map.ToEditor(13), 113); // second line, second character

    // A blank line of spaces and LF-only line ends count with their real lengths.
    const QString lf = QStringLiteral("select 1\n    \nselect x\nfrom dual\n");
    const auto b = RunCommand::CutStatements(lf, 0);
    ASSERT_EQ(b.size(), 2);
    EXPECT_EQ(b[1].text, QStringLiteral("select x\r\nfrom dual\r\n"));
    EXPECT_EQ(b[1].map.ToEditor(7), int(lf.indexOf('x')));
    EXPECT_EQ(b[1].map.ToEditor(10 + 5), int(lf.indexOf("dual")));

    // CR-only text is cut like CR LF text; handed-in text has no map.
    const auto cr = RunCommand::CutStatements(QStringLiteral("a\r\rb\r"), -1);
    ASSERT_EQ(cr.size(), 2);
    EXPECT_EQ(cr[1].text, QStringLiteral("b\r\n"));
    EXPECT_EQ(cr[1].map.ToEditor(0), -1);
    EXPECT_TRUE(RunCommand::CutStatements(QStringLiteral(" \t\r\n  "), -1).isEmpty());

    // A "/" line ends the block before it and is sent with neither statement.
    const QString slash = QStringLiteral("begin\r\n  null;\r\nend;\r\n /\r\nselect bad from dual\r\n");
    const auto s = RunCommand::CutStatements(slash, 0);
    ASSERT_EQ(s.size(), 2);
    EXPECT_EQ(s[0].text, QStringLiteral("begin\r\n  null;\r\nend;\r\n"));
    EXPECT_EQ(s[1].text, QStringLiteral("select bad from dual\r\n"));
    EXPECT_EQ(s[1].map.ToEditor(7), int(slash.indexOf("bad")));
}

TEST(Block, StatementAtCaretIsDelimitedByBlankLines)
{
    StatementBlock b;
    int start = -1;
    const QString one = QStringLiteral("select 1\r\nfrom dual");
    EXPECT_EQ(b.GetStatementAtCaret(one, 3, start), one);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(b.gBlockEnd, one.size());

    const QString t = QStringLiteral("a\r\nb\r\n\r\nc");
    EXPECT_EQ(b.GetStatementAtCaret(t, 4, start), QStringLiteral("a\r\nb\r\n\r"));
    EXPECT_EQ(start, 0);
    EXPECT_EQ(b.gBlockEnd, 6);
    EXPECT_EQ(b.GetStatementAtCaret(t, int(t.size()), start), QStringLiteral("c"));
    EXPECT_EQ(start, 8);

    const QString two = QStringLiteral("x\r\n\r\n\r\ny");
    EXPECT_EQ(b.GetStatementAtCaret(two, int(two.size()), start), QStringLiteral("y"));
    EXPECT_EQ(start, int(two.size()) - 1);
}

TEST(Block, TrickyScriptsCutAlikeWithLfAndCrLf)
{
    const struct {
        const char* text;
        const char* caretAt; // the caret stands where this first occurs
        const char* block;   // what comes back, through the end of the text
    } cases[] = {
        {"select 1\nfrom dual;\n\nbegin\n  begin null; end;\nend;\n/\n", "null", "begin\n  begin null; end;\nend;\n/\n"},
        {"-- first\nselect 1 from dual\n\n-- second\nselect 2 from dual", "second", "-- second\nselect 2 from dual"},
        {"select 1\n \t \nselect 'a;\nb' from dual", "from", "select 'a;\nb' from dual"},
        {"select 1\n\n\n\nselect 2", "2", "select 2"},
        {"update t\nset a = 1 -- x\n/", "update", "update t\nset a = 1 -- x\n/"},
    };
    for (const auto& c : cases) {
        for (const bool crlf : {false, true}) {
            auto ends = [crlf](const char* t) {
                QString s = QString::fromUtf8(t);
                return crlf ? s.replace(QLatin1String("\n"), QLatin1String("\r\n")) : s;
            };
            const QString text = ends(c.text);
            const QString block = ends(c.block);
            StatementBlock b;
            int start = -1;
            EXPECT_EQ(b.GetStatementAtCaret(text, int(text.indexOf(QString::fromUtf8(c.caretAt))), start), block)
                << c.text << (crlf ? " (CR LF)" : "");
            EXPECT_EQ(start, int(text.size() - block.size())) << c.text;
            EXPECT_EQ(b.gBlockEnd, int(text.size())) << c.text;
        }
    }
}
