#include "controls/sqltext/StatementList.h"
#include "controls/sqltext/StatementSplitter.h"

#include <gtest/gtest.h>

namespace {

QString Q(const char* s)
{
    return QString::fromUtf8(s);
}

struct Expected {
    const char* preview;
    const char* comment;
    const char* icon;
    qint32 start;
};

struct SplitCase {
    const char* name;
    QString text;
    std::vector<Expected> entries;
};

// Records what the splitter asks of the list, in order.
class RecordingList : public StatementList {
public:
    QStringList calls;
    qint32 rows = 0;
    void Clear() override { calls << "Clear"; }
    void SetRedraw(bool on) override { calls << QString("Redraw %1").arg(on); }
    qint32 AddItem(const QString& text, const QString& comment) override
    {
        calls << "Add " + text + "|" + comment;
        return 10 + ++rows; // an index of the list's own, not the splitter's count
    }
    void SetItemTag(qint32 index, const QString& tag) override { calls << QString("Tag %1 %2").arg(index).arg(tag); }
    void SetItemIcon(qint32 index, const QString& key) override { calls << QString("Icon %1 %2").arg(index).arg(key); }
    void HighlightRow(qint32 row) override { calls << QString("Highlight %1").arg(row); }
    void SetSelectedItem(qint32 index) override { calls << QString("Select %1").arg(index); }
    void SetEnsureVisible(qint32 index) override { calls << QString("Visible %1").arg(index); }
};

} // namespace

TEST(StatementSplitter, EntriesOfATable)
{
    const SplitCase cases[] = {
        {"empty text", Q(""), {}},
        {"blanks and comments only", Q("  -- a\r\n/* b */\r\n\r\n"), {}},
        {"one line break keeps one statement", Q("select 1 from dual\r\nupdate t set a = 1"),
         {{"select 1 from dual update t set a = 1", "", "SELECT", 1}}},
        {"a line of blanks and tabs is empty", Q("select 1\r\n  \t\r\ninsert into t values (1)"),
         {{"select 1", "", "SELECT", 1}, {"insert into t values (1)", "", "INSERT", 16}}},
        {"lone LF line ends", Q("select 1\n\ndelete t"),
         {{"select 1", "", "SELECT", 1}, {"delete t", "", "DELETE", 11}}},
        {"comments above, then an empty line", Q("-- one\r\n-- two\r\n/* three */\r\n\r\nselect * from t"),
         {{"select * from t", "-- one -- two /* three */ ", "SELECT", 1}}},
        {"comment inside a statement belongs to its preview", Q("select a -- note\r\nfrom t"),
         {{"select a -- note from t", "", "SELECT", 1}}},
        {"icons by first word, in any case",
         Q("(select 1 from dual)\r\n\r\nwith x as (select 1 from dual) select * from x\r\n\r\n"
           "begin null; end;\r\n\r\nAlter table t add c int\r\n\r\n  select 2"),
         {{"(select 1 from dual)", "", "NONE", 1},
          {"with x as (select 1 from dual) select * from x", "", "NONE", 25},
          {"begin null; end;", "", "NONE", 75},
          {"Alter table t add c int", "", "ALTER", 95},
          {"select 2", "", "SELECT", 124}}},
        {"a block comment over three lines ends the statement",
         Q("select a /* x\r\ny\r\nz */ from t"),
         {{"select a", "", "SELECT", 1}, {"from t", "", "NONE", 23}}},
        {"an unclosed literal before empty lines swallows the rest", Q("select 'abc\r\n\r\nfrom t"),
         {{"select", "", "SELECT", 1}}},
        {"trailing comments make no entry", Q("select 1\r\n\r\n-- the end"), {{"select 1", "", "SELECT", 1}}},
    };
    for (const SplitCase& c : cases) {
        const QVector<StatementEntry> got = SplitStatements(c.text, 1);
        ASSERT_EQ(size_t(got.size()), c.entries.size()) << c.name;
        for (size_t k = 0; k < c.entries.size(); ++k) {
            EXPECT_EQ(got[k].preview, Q(c.entries[k].preview)) << c.name << " #" << k;
            EXPECT_EQ(got[k].comment, Q(c.entries[k].comment)) << c.name << " #" << k;
            EXPECT_EQ(got[k].icon, Q(c.entries[k].icon)) << c.name << " #" << k;
            EXPECT_EQ(got[k].start, c.entries[k].start) << c.name << " #" << k;
        }
    }
}

TEST(StatementSplitter, CaretPicksTheStatementAboveItsEmptyLines)
{
    const QString text = Q("\r\n\r\nselect 1\r\n\r\nselect 2"); // statements at 5 and 17
    const struct {
        qint32 caret;
        qint32 selected;
    } cases[] = {{1, 0}, {4, 0}, {5, 1}, {12, 1}, {16, 1}, {17, 2}, {24, 2}};
    for (const auto& c : cases) {
        qint32 selected = -1;
        SplitStatements(text, c.caret, &selected);
        EXPECT_EQ(selected, c.selected) << "caret " << c.caret;
    }
}

TEST(StatementSplitter, LongStatementPreviewStopsPastThreeHundred)
{
    const QString x(290, u'x');
    const QString text = Q("select ") + x + Q(" yyyy zzzz");
    const QVector<StatementEntry> got = SplitStatements(text, 1);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].preview, Q("select ") + x + Q(" yyyy"));
    EXPECT_EQ(GetStatementPreview(Q("a  \r\n  b")), Q("a b"));
}

TEST(StatementSplitter, LoadFillsTheListAndSelectsTheCaretsEntry)
{
    RecordingList list;
    LoadStatementList(Q("-- c\r\nselect 1\r\n\r\nupdate t set a = 1"), list, 20);
    EXPECT_EQ(list.calls, (QStringList{"Clear", "Redraw 0", "Add select 1|-- c ", "Tag 11 1", "Icon 11 SELECT",
                                       "Add update t set a = 1|", "Tag 12 19", "Icon 12 UPDATE", "Redraw 1",
                                       "Highlight 12", "Select 12", "Visible 12"}));

    RecordingList none;
    LoadStatementList(Q("\r\n\r\nselect 1"), none, 1);
    EXPECT_EQ(none.calls.last(), Q("Redraw 1"));
}

TEST(StatementSplitter, FlattenLineBreaks)
{
    EXPECT_EQ(FlattenLineBreaks(Q("-- a\r\n-- b\r\n/* c\nd */\r\n")), Q("-- a -- b /* c d */ "));
    EXPECT_EQ(FlattenLineBreaks(Q("a\rb")), Q("a\rb"));
}
