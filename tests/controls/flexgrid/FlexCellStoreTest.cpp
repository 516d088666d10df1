#include "controls/flexgrid/FlexCellStore.h"

#include <gtest/gtest.h>

namespace {
FlexCellStore::Row MakeRow(std::initializer_list<const char*> cells, qint64 rowData = 0)
{
    FlexCellStore::Row r;
    for (const char* c : cells)
        r.cells.push_back(QString::fromUtf8(c));
    r.rowData = rowData;
    return r;
}
} // namespace

TEST(FlexCellStore, TextsReadBackAsWritten)
{
    const QString cases[] = {
        QString(), QStringLiteral("plain"), QStringLiteral("Größe ÄÖÜ"), QStringLiteral("日本語"),
        QStringLiteral("tab\there\r\nline"), QString(300, QLatin1Char('x')), QStringLiteral("😀 emoji"),
    };
    FlexCellStore s;
    s.SetCols(3);
    s.SetRows(1 + int(std::size(cases)));
    int r = 1;
    for (const QString& t : cases) {
        s.SetText(r, 2, t);
        s.SetText(r, 0, QString::number(r));
        ++r;
    }
    r = 1;
    for (const QString& t : cases) {
        EXPECT_EQ(s.Text(r, 2), t) << r;
        EXPECT_EQ(s.Text(r, 0), QString::number(r));
        EXPECT_EQ(s.Text(r, 1), QString());
        ++r;
    }
    // Outside the grid: empty, and writing there changes nothing.
    s.SetText(99, 1, QStringLiteral("lost"));
    s.SetText(1, 3, QStringLiteral("lost"));
    EXPECT_EQ(s.Rows(), 1 + int(std::size(cases)));
    EXPECT_EQ(s.Text(1, 3), QString());
    EXPECT_EQ(s.Text(-1, 0), QString());
}

TEST(FlexCellStore, InsertKeepsOrderRowDataAndCellStyles)
{
    FlexCellStore s;
    s.SetCols(3);
    s.Insert(1, {MakeRow({"3", "c"}, 3), MakeRow({"4", "d"}, 4)});
    s.SetCellBackColor(2, 1, 0xFF);
    s.SetBold(1, 2, true);
    s.Insert(1, {MakeRow({"1", "a"}, 1), MakeRow({"2", "b"}, 2)});
    ASSERT_EQ(s.Rows(), 5);
    for (int r = 1; r <= 4; ++r) {
        EXPECT_EQ(s.Text(r, 0), QString::number(r));
        EXPECT_EQ(s.RowData(r), r);
    }
    // The styles moved with their rows.
    EXPECT_EQ(s.BackColor(4, 1), 0xFFu);
    EXPECT_EQ(s.BackColor(2, 1), FlexCellStore::kNoColour);
    EXPECT_TRUE(s.Bold(3, 2));
    EXPECT_FALSE(s.Bold(1, 2));
    s.Remove(3);
    EXPECT_EQ(s.Text(3, 1), QStringLiteral("d"));
    EXPECT_EQ(s.BackColor(3, 1), 0xFFu);
    EXPECT_FALSE(s.Bold(3, 2));
}

TEST(FlexCellStore, RowColourAppliesToDataCellsOnly)
{
    FlexCellStore s;
    s.SetCols(3);
    FlexCellStore::Row r = MakeRow({"2", "x", "y"}, 2);
    r.backColor = 0xE6E6E6;
    s.Insert(1, {r});
    EXPECT_EQ(s.BackColor(1, 0), FlexCellStore::kNoColour);
    EXPECT_EQ(s.BackColor(1, 1), 0xE6E6E6u);
    EXPECT_EQ(s.BackColor(1, 2), 0xE6E6E6u);
}

TEST(FlexCellStore, ChangingACellKeepsTheOthers)
{
    FlexCellStore s;
    s.SetCols(4);
    s.Insert(1, {MakeRow({"1", "alpha", "beta", "gamma"})});
    s.SetText(1, 2, QStringLiteral("BETA, longer than before"));
    s.SetText(1, 3, QString());
    EXPECT_EQ(s.Text(1, 1), QStringLiteral("alpha"));
    EXPECT_EQ(s.Text(1, 2), QStringLiteral("BETA, longer than before"));
    EXPECT_EQ(s.Text(1, 3), QString());
    // Fewer columns hide texts, more show them empty.
    s.SetCols(2);
    EXPECT_EQ(s.Text(1, 2), QString());
    s.SetCols(4);
    EXPECT_EQ(s.Text(1, 2), QStringLiteral("BETA, longer than before"));
}

TEST(FlexCellStore, HeaderSurvivesEmptyingAndMemoryFollowsTheText)
{
    FlexCellStore s;
    s.SetCols(11);
    s.SetText(0, 1, QStringLiteral("C1"));
    std::vector<FlexCellStore::Row> rows;
    for (int i = 1; i <= 20000; ++i) {
        FlexCellStore::Row r;
        r.cells.push_back(QString::number(i));
        for (int c = 1; c <= 10; ++c)
            r.cells.push_back(QStringLiteral("v%1").arg(i * c));
        r.rowData = i;
        rows.push_back(std::move(r));
    }
    size_t textBytes = 0;
    for (const auto& r : rows)
        for (const QString& t : r.cells)
            textBytes += size_t(t.size());
    s.Insert(1, rows);
    EXPECT_EQ(s.Text(20000, 10), QStringLiteral("v200000"));
    // Text plus a length byte per cell and the row table, in pages of 1 MB.
    EXPECT_LT(s.MemoryBytes(), textBytes + 11 * 20000 + 24 * 20000 + (2u << 20));
    s.SetRows(1);
    EXPECT_EQ(s.Rows(), 1);
    EXPECT_EQ(s.Text(0, 1), QStringLiteral("C1"));
    EXPECT_LT(s.MemoryBytes(), size_t(2u << 20));
}

namespace {
// Texts "<column><key>" for every key, counting the blocks asked for; while closed it gives none.
class CountingSource : public FlexRowSource {
public:
    bool Texts(qint64 first, int count, std::vector<std::vector<QString>>& rows) override
    {
        asked.push_back(first);
        if (!open)
            return false;
        rows.assign(size_t(count), {});
        for (int i = 0; i < count; ++i)
            rows[size_t(i)] = {QStringLiteral("ignored"), QStringLiteral("a%1").arg(first + i), QStringLiteral("b%1").arg(first + i)};
        return true;
    }
    std::vector<qint64> asked;
    bool open = true;
};

std::vector<FlexCellStore::Row> KeyedRows(qint64 first, int n)
{
    std::vector<FlexCellStore::Row> rows(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        rows[size_t(i)].rowData = first + i;
        rows[size_t(i)].byKey = true;
    }
    return rows;
}
} // namespace

TEST(FlexCellStore, RowsAddedByKeyAreFormattedWhenReadABlockAtATime)
{
    auto source = std::make_shared<CountingSource>();
    FlexCellStore s;
    s.SetSource(source);
    s.SetCols(3);
    s.Insert(1, KeyedRows(1, 1000));
    EXPECT_TRUE(source->asked.empty());
    // Column 0 is the key's number, without the source.
    EXPECT_EQ(s.Text(500, 0), QStringLiteral("500"));
    EXPECT_TRUE(source->asked.empty());
    EXPECT_EQ(s.Text(500, 1), QStringLiteral("a500"));
    EXPECT_EQ(s.Text(450, 2), QStringLiteral("b450"));
    EXPECT_EQ(s.Text(450, 3), QString());
    ASSERT_EQ(source->asked.size(), 1u); // one block held both
    EXPECT_LE(source->asked[0], 450);
    // Reading every row asks for each block once, however often a row is read.
    for (int pass = 0; pass < 2; ++pass)
        for (int r = 1; r <= 1000; ++r)
            ASSERT_EQ(s.Text(r, 1), QStringLiteral("a%1").arg(r));
    const size_t blocks = source->asked.size();
    EXPECT_LT(blocks, 20u);
    EXPECT_GE(blocks, 1000u / 256u);

    // A cell set on such a row keeps the row's other texts, and the row no longer asks.
    s.SetText(10, 2, QStringLiteral("edited"));
    s.ForgetTexts();
    source->open = false;
    EXPECT_EQ(s.Text(10, 0), QStringLiteral("10"));
    EXPECT_EQ(s.Text(10, 1), QStringLiteral("a10"));
    EXPECT_EQ(s.Text(10, 2), QStringLiteral("edited"));
    // A source that cannot answer now leaves the cells empty and keeps nothing.
    EXPECT_EQ(s.Text(700, 1), QString());
    source->open = true;
    EXPECT_EQ(s.Text(700, 1), QStringLiteral("a700"));

    // Rows moved or removed keep their own texts.
    std::vector<int> reversed(1000);
    for (int i = 0; i < 1000; ++i)
        reversed[size_t(i)] = 999 - i;
    s.Permute(1, reversed);
    s.Remove(1);
    EXPECT_EQ(s.Text(1, 1), QStringLiteral("a999"));
    EXPECT_EQ(s.RowData(1), 999);
    EXPECT_EQ(s.Text(990, 2), QStringLiteral("edited"));

    // Cleared rows forget their texts: new rows with the same keys ask again.
    s.SetRows(1);
    source->asked.clear();
    s.Insert(1, KeyedRows(1, 5));
    EXPECT_EQ(s.Text(3, 2), QStringLiteral("b3"));
    EXPECT_EQ(source->asked.size(), 1u);
}
