/*
 * Checks the small text routines behind the SQL editor: trimming, number parsing, word and block
 * lookup, and scanning of SQL source. Two ways of counting meet here. InStrOutsideComments and
 * GetNextWord count characters from 1, while the caret routines GetWordAt, GetWordBefore and
 * GetBlockAtCursor take offsets from 0. Most checks are tables of input and expected result, and
 * several start their output variables with odd values to show whether a routine writes them or
 * leaves them alone.
 */
#include "common/CreateHeader.h"
#include "common/SqlScan.h"
#include "common/TextTrim.h"
#include "common/TextUtil.h"

#include "support/RecordingDialogs.h"

#include <gtest/gtest.h>

TEST(TextTrim, RemovesEveryControlCharacterButKeepsInnerBlanks)
{
    EXPECT_EQ(TrimAll(u" \t\r\n "), "");
    EXPECT_EQ(TrimAll(u""), "");
    // The NUL is added as a QChar because a string literal would end at it. The two blanks between
    // a and b stay.
    EXPECT_EQ(TrimAll(QString(QChar(0)) + "\f a  b \r\n"), "a  b");
    EXPECT_EQ(LTrimAll(u"\t x "), "x ");
    EXPECT_EQ(RTrimAll(u" x \n"), " x");
}

TEST(TextUtil, ParseLongRoundsHalfToEvenAndFallsBack)
{
    struct Case { const char* text; qint32 expected; };
    // The whole text must be a number that fits qint32, or the fallback 99 is returned: "12abc"
    // fails, and so does 2147483648, one above the limit. A half goes to the even neighbour, so
    // 2.5 gives 2 and 3.5 gives 4.
    const Case cases[] = {
        {"  42  ", 42}, {"-7", -7}, {"2.5", 2}, {"3.5", 4}, {"1e3", 1000}, {"", 99}, {"abc", 99},
        {"12abc", 99}, {"2147483647", 2147483647}, {"2147483648", 99}, {"-2147483649", 99},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseLong(c.text, 99), c.expected) << c.text;
}

TEST(TextUtil, PadProperCaseFileName)
{
    // "Left" puts the text on the left and pads behind it. The word is compared with its case, so
    // "left" pads in front, just as "Right" does. A text already longer than the width is never
    // cut, and a negative width adds nothing.
    EXPECT_EQ(PadText("abc", 5, "Left"), "abc  ");
    EXPECT_EQ(PadText("abc", 5, "left"), "  abc");
    EXPECT_EQ(PadText("abc", 5, "Right"), "  abc");
    EXPECT_EQ(PadText("abcdef", 5, "Left"), "abcdef");
    EXPECT_EQ(PadText("abc", -1, "Left"), "abc");
    EXPECT_EQ(ProperCase("sCOTT"), "Scott");
    EXPECT_EQ(ProperCase(""), "");
    // Both kinds of slash separate folders, whatever the platform, and a path ending in one has no
    // file name.
    EXPECT_EQ(GetFileName("C:\\dir\\a.sql"), "a.sql");
    EXPECT_EQ(GetFileName("a.sql"), "a.sql");
    EXPECT_EQ(GetFileName("/home/u/q1.sql"), "q1.sql");
    EXPECT_EQ(GetFileName("C:\\dir\\"), "");
}

TEST(TextUtil, FindSortedTextUsesExactCodeOrder)
{
    // The list must be sorted by character code, which puts capitals before small letters, or the
    // search can miss entries. The second argument is the number of entries to look at; the result
    // is an index from 0, or -1.
    const QStringList list = {"SQL*Net message", "db file scattered read", "db file sequential read", "latch free"};
    EXPECT_EQ(FindSortedText(list, 4, "SQL*Net message"), 0);
    EXPECT_EQ(FindSortedText(list, 4, "latch free"), 3);
    EXPECT_EQ(FindSortedText(list, 4, "db file sequential read"), 2);
    EXPECT_EQ(FindSortedText(list, 4, "DB FILE SEQUENTIAL READ"), -1);
    EXPECT_EQ(FindSortedText(list, 4, "db file x"), -1); // sorts between two entries
    EXPECT_EQ(FindSortedText(list, 4, ""), -1);
    EXPECT_EQ(FindSortedText(list, 0, "latch free"), -1);
    EXPECT_EQ(FindSortedText({"only"}, 1, "only"), 0);
}

TEST(InStrOutsideComments, SkipsLiteralsAndComments)
{
    struct Case { const char* text; const char* word; int expected; };
    // Results count from 1, and 0 means not found. In the first case the colon at 9 lies in a
    // literal, so the one at 30 is found. An unclosed block comment hides the rest of the text,
    // but an unclosed literal ends with its line. An empty word matches at the first place outside
    // literals and comments.
    const Case cases[] = {
        {"select ':x' from t where a = :b", ":", 30},
        {"select /* :x */ a from t where b=:c", ":", 34},
        {"select a -- :x\r\nfrom t", ":", 0},
        {"select a -- x\r\n:b", ":", 16},
        {"select a -- x\n:b", ":", 15},
        {"REM :x\r\n:b", ":", 9},
        {"  rem :x\n:b", ":", 10},
        {"remark :x\n:b", ":", 11},
        {"select /* unclosed :x", ":", 0},
        {"select 'unclosed :x", ":", 0},
        {"select 'runs to line end\n:b", ":", 26},
        {"select \"A:B\" from t where x=:y", ":", 29},
        {"BEGIN null; END;\n/", "/", 18},
        {"-- only a comment", ":", 0},
        {"abc", "", 1},
        {"'x'abc", "", 4},
        {"SELECT", "select", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InStrOutsideComments(1, c.text, c.word), c.expected) << c.text;
    // The first argument is where the search starts, but the result still counts from the start of
    // the text: from 3 the colon at 2 is passed over and 6 is returned. A start behind the end
    // finds nothing.
    EXPECT_EQ(InStrOutsideComments(10, "a:b c:d", ":"), 0);
    EXPECT_EQ(InStrOutsideComments(3, "a:b c:d", ":"), 6);
}

// A word that merely ends in REM is no remark: the rest of its line is still scanned.
TEST(InStrOutsideComments, RemOnlyAsFirstWordOfLine)
{
    EXPECT_EQ(InStrOutsideComments(1, "select item_rem from t where a=:b", ":"), 32);
    EXPECT_EQ(InStrOutsideComments(1, "begin x := item_rem ; end;\n/", "/"), 28);
    // Even the whole word REM is no remark when something else stands before it on the line.
    EXPECT_EQ(InStrOutsideComments(1, "x; REM :y\n", ":"), 8);
}

TEST(GetNextWord, ReadsWordByWord)
{
    const QString text = "  SET  SERVEROUTPUT ON";
    int end = -5;
    EXPECT_EQ(GetNextWord(text, 1, end), "SET");
    // The end is the position just behind the word: SET fills 3 to 5, so it is 6. That makes it
    // the next start, and the same variable may be passed for both. At the end of the text the
    // word is empty and the end stays at 23, so a loop has to stop on the empty word.
    EXPECT_EQ(end, 6);
    EXPECT_EQ(GetNextWord(text, end, end), "SERVEROUTPUT");
    EXPECT_EQ(end, 20);
    EXPECT_EQ(GetNextWord(text, end, end), "ON");
    EXPECT_EQ(end, 23);
    EXPECT_EQ(GetNextWord(text, end, end), "");
    EXPECT_EQ(end, 23);

    end = 7;
    EXPECT_EQ(GetNextWord("   ", 1, end), "");
    EXPECT_EQ(end, 7); // spaces only: end untouched
    EXPECT_EQ(GetNextWord("a\tb\r\nc", 2, end), "b");
    EXPECT_EQ(end, 4);
}

TEST(GetWordAt, TakesTheWordAtOrInFrontOfTheCaret)
{
    RecordingDialogs dialogs;
    // The text is 24 characters long, so 24 is the last valid caret position and 25 brings up a
    // message. A comma does not end a word but turns into a blank in the result, which is why EMP
    // comes back with one behind it.
    const QString sql = "select EMP, SAL from EMP";
    EXPECT_EQ(GetWordAt(sql, 11), "EMP "); // right after the comma
    EXPECT_EQ(GetWordAt(sql, 8), "EMP ");
    EXPECT_EQ(GetWordAt(sql, 21), "from"); // behind the blank after FROM
    EXPECT_EQ(GetWordAt(sql, 0), "select");
    EXPECT_EQ(GetWordAt(sql, 24), "EMP");
    EXPECT_EQ(GetWordAt("a,b", 1), "a b");
    EXPECT_EQ(GetWordAt("EMP\r\n", 5), "EMP");
    EXPECT_EQ(GetWordAt("  EMP", 1), "");
    EXPECT_EQ(GetWordAt("   ", 1), "");
    EXPECT_TRUE(dialogs.shown.isEmpty());

    EXPECT_EQ(GetWordAt(sql, 25), "");
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.Last().buttons, Mb::OKOnly);
    EXPECT_EQ(GetWordAt(sql, -1), "");
    EXPECT_EQ(dialogs.shown.size(), 2);
}

TEST(GetWordBefore, TakesTheTypedPartOfTheWord)
{
    EXPECT_EQ(GetWordBefore("select SCOTT.EM", 15), "SCOTT.EM");
    // Only what stands in front of the caret counts, so EMP is left out here. The dot belongs to
    // the word, which keeps the owner with the typed name.
    EXPECT_EQ(GetWordBefore("SCOTT.EMP", 6), "SCOTT.");
    EXPECT_EQ(GetWordBefore("SCOTT.EMP", 0), "");
    EXPECT_EQ(GetWordBefore("a b", 2), "");
    EXPECT_EQ(GetWordBefore("a\tbc", 4), "bc");
    EXPECT_EQ(GetWordBefore("abc", 4), "");
}

TEST(GetBlockAtCursor, BlocksBetweenBlankLines)
{
    struct Case { const char* text; int pos; const char* block; int start; int end; };
    // An empty line ends a block, but a line with blanks or tabs in it does not. When an empty
    // line closes the block, the end is the index of the last character returned: "a\r\n\r" covers
    // 0 to 3. When the text itself ends the block, the end is the text length, as in 5 to 6 for
    // "b". Both start variables receive the same value.
    const Case cases[] = {
        {"a\r\n\r\nb", 6, "b", 5, 6},
        {"a\r\n\r\nb", 5, "b", 5, 6},
        {"a\r\n\r\nb", 1, "a\r\n\r", 0, 3},
        {"a\r\n\r\nb", 0, "a\r\n\r", 0, 3},
        {"a\r\n\r\nb", 3, "a\r\n\r", 0, 3}, // caret at the start of the empty line
        {"a\n\nb\nc\n\nd", 5, "b\nc\n\n", 3, 7},
        {"a\r\n \t\r\nb", 5, "a\r\n \t\r\nb", 0, 8}, // caret inside a line of blanks
        {"a\r\n \t\r\nb\r\n\r\nc", 5, "a\r\n \t\r\nb\r\n\r", 0, 10},
        {"select 1\r\nfrom dual", 12, "select 1\r\nfrom dual", 0, 19},
    };
    for (const Case& c : cases) {
        int s1 = -9, s2 = -9, e = -9;
        EXPECT_EQ(GetBlockAtCursor(c.text, c.pos, s1, s2, e), c.block) << c.text << " @" << c.pos;
        EXPECT_EQ(s1, c.start) << c.text << " @" << c.pos;
        EXPECT_EQ(s2, c.start);
        EXPECT_EQ(e, c.end) << c.text << " @" << c.pos;
    }
}

TEST(GetBlockAtCursor, OutOfRangeAndEmpty)
{
    int s1 = -9, s2 = -9, e = -9;
    EXPECT_EQ(GetBlockAtCursor("abc", 4, s1, s2, e), "");
    EXPECT_EQ(GetBlockAtCursor("abc", -1, s1, s2, e), "");
    // A caret outside the text leaves all three outputs as they were. Empty text is different: it
    // takes any caret it is given and sets all three to it, here 3.
    EXPECT_EQ(s1, -9);
    EXPECT_EQ(s2, -9);
    EXPECT_EQ(e, -9);
    EXPECT_EQ(GetBlockAtCursor("", 3, s1, s2, e), "");
    EXPECT_EQ(s1, 3);
    EXPECT_EQ(s2, 3);
    EXPECT_EQ(e, 3);
}

TEST(Tokens, SkipsEmptyTokensAndRunsDry)
{
    // The tokens are kept between calls, so SplitTokens has to run before GetNextToken. Once they
    // are used up, each further call gives an empty string.
    SplitTokens("  a  b ");
    EXPECT_EQ(GetNextToken(), "a");
    EXPECT_EQ(GetNextToken(), "b");
    EXPECT_EQ(GetNextToken(), "");
    EXPECT_EQ(GetNextToken(), "");
}

TEST(ParseCreateHeader, TypeNameAndOwner)
{
    struct Case { const char* source; const char* type; const char* name; const char* owner; };
    // Unquoted names come back in capitals. With two dots only the first two parts are used, so
    // a.b.c gives owner A and name B. BODY is part of the type, and a bracket right after the name
    // ends it.
    const Case cases[] = {
        {"create or replace package body scott.pkg is\nbegin null; end;", "PACKAGE BODY", "PKG", "SCOTT"},
        {"CREATE OR REPLACE TYPE BODY t_x AS\n", "TYPE BODY", "T_X", ""},
        {"CREATE PROCEDURE \"SCOTT\".\"P1\" (a number) IS", "PROCEDURE", "P1", "SCOTT"},
        {"create or replace procedure p(a number) is", "PROCEDURE", "P", ""},
        {"CREATE OR REPLACE\r\n\tFUNCTION\r\nf RETURN number", "FUNCTION", "F", ""},
        {"CREATE OR REPLACE AND COMPILE JAVA SOURCE NAMED x AS", "AND", "COMPILE", ""},
        {"create view v as select 1 x from dual", "VIEW", "V", ""},
        {"CREATE TRIGGER a.b.c BEFORE INSERT", "TRIGGER", "B", "A"},
        {"-- header\nCREATE TABLE t (x number)", "TABLE", "T", ""},
        // Qualifiers of the kind are not the kind; a quoted name keeps its case.
        {"CREATE OR REPLACE FORCE VIEW scott.v AS SELECT 1 FROM dual", "VIEW", "V", "SCOTT"},
        {"CREATE OR REPLACE NO FORCE VIEW v AS SELECT 1 FROM dual", "VIEW", "V", ""},
        {"CREATE OR REPLACE EDITIONABLE PACKAGE BODY \"Pkg\" IS", "PACKAGE BODY", "Pkg", ""},
        {"CREATE OR REPLACE NONEDITIONABLE PROCEDURE \"Scott\".\"MyProc\" IS", "PROCEDURE", "MyProc", "Scott"},
        {"CREATE OR REPLACE EDITIONING VIEW ev AS SELECT 1 FROM dual", "VIEW", "EV", ""},
        {"create or replace procedure \"MyProc\"(a in number) is", "PROCEDURE", "MyProc", ""},
    };
    for (const Case& c : cases) {
        // The outputs start as "x" so that a missing owner shows up as cleared, not merely left
        // empty.
        QString type = "x", name = "x", owner = "x";
        ParseCreateHeader(c.source, type, name, owner);
        EXPECT_EQ(type, c.type) << c.source;
        EXPECT_EQ(name, c.name) << c.source;
        EXPECT_EQ(owner, c.owner) << c.source;
    }
}

TEST(ParseCreateHeader, NoCreateOrEmptySource)
{
    QString type = "T", name = "N", owner = "O";
    ParseCreateHeader("", type, name, owner);
    EXPECT_EQ(type, "T"); // empty source: outputs untouched
    EXPECT_EQ(name, "N");
    EXPECT_EQ(owner, "O");
    // A source with text but no CREATE clears all three outputs, unlike the empty source above.
    ParseCreateHeader("select 1 from dual", type, name, owner);
    EXPECT_EQ(type, "");
    EXPECT_EQ(name, "");
    EXPECT_EQ(owner, "");
    // Nothing after the name: the name keeps its last letter.
    ParseCreateHeader("CREATE VIEW abc", type, name, owner);
    EXPECT_EQ(name, "ABC");
}

TEST(CountLinesBeforeBlock, LinesInFrontOfDeclareOrBegin)
{
    struct Case { const char* source; int expected; };
    // The result is the number of line ends in front of the first DECLARE or BEGIN: three header
    // lines before DECLARE give 3. The search ignores case and wants the whole word, so declare_me
    // is no match, and a nested DECLARE after the first BEGIN changes nothing.
    const Case cases[] = {
        {"TRIGGER t\r\nBEFORE INSERT ON x\r\nFOR EACH ROW\r\nDECLARE\r\n  v number;\r\nBEGIN\r\nnull;\r\nEND;", 3},
        {"TRIGGER t\nBEFORE INSERT ON x\nBEGIN\n  declare_me := 1;\nEND;", 2},
        {"TRIGGER t\nBEFORE INSERT ON x\nbegin\nnull;\nend;\n", 2},
        {"TRIGGER t\nBEGIN\nDECLARE x number; BEGIN null; END;\nEND;", 1},
        {"TRIGGER t\nCALL p", 0},
        {"\nTRIGGER t CALL p", 1},
        {"TRIGGER t\n\nDECLARE\nx number;", 0},
        {"TRIGGER t\tDECLARE\tx number;\nBEGIN null; END;", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CountLinesBeforeBlock(c.source), c.expected) << c.source;
}

// Whole scripts go through the scanner: many short literals on one long line must not
// make each literal look for the end of the line again.
TEST(InStrOutsideComments, LongLineOfLiteralsStaysLinear)
{
    // The literals take 300000 times 4 characters, so the colon is at 1200001, one less than the
    // total size. Nothing measures the time; a scan that went quadratic would show as a test that
    // hardly finishes.
    const QString text = QString("'a',").repeated(300000) + ":x";
    EXPECT_EQ(InStrOutsideComments(1, text, ":"), text.size() - 1);
}
