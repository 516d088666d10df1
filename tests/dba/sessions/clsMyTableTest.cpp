// The record table the session details keep their samples in: slots and the free queue
// behind the rows, strict and lenient column references, the deltas between samples, and
// the table file byte for byte, with broken files refused without losing the columns.
#include "dba/sessions/RecordTableError.h"
#include "dba/sessions/clsMyTable.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The error a call raises, or 0 when it raises none.
quint32 ErrorOf(const std::function<void()>& call, QString* description = nullptr)
{
    try {
        call();
    } catch (const RecordTableError& e) {
        if (description)
            *description = e.Description();
        return e.Number();
    }
    return 0;
}

std::vector<qint32> Slots(const clsMyTable& t)
{
    std::vector<qint32> out;
    for (qint32 r = 1; r <= t.rows(); ++r)
        out.push_back(t.RowSlot(r));
    return out;
}

clsMyTable ThreeRows()
{
    clsMyTable t;
    t.AddColumn("A");
    for (int i = 1; i <= 3; ++i) {
        t.AddRow();
        t.setCellText(i, 1, i * 10);
        t.setRowTag(i, i);
    }
    return t;
}

} // namespace

TEST(RecordTable, RowOperationsReuseSlotsOldestFirst)
{
    struct Case {
        const char* what;
        std::function<void(clsMyTable&)> run;
        std::vector<qint32> slotList;
        std::vector<qint32> free;
        qint32 capacity;
    };
    const Case cases[] = {
        {"three appended rows", [](clsMyTable&) {}, {1, 2, 3}, {}, 128},
        {"remove row 1", [](clsMyTable& t) { t.RemoveRow(1); }, {2, 3}, {1}, 128},
        {"remove 1 then append", [](clsMyTable& t) { t.RemoveRow(1); t.AddRow(0); }, {2, 3, 1}, {}, 128},
        {"remove 1 then rows = 4", [](clsMyTable& t) { t.RemoveRow(1); t.setRows(4); }, {2, 3, 1, 4}, {}, 128},
        {"remove 3 then 1: queue order", [](clsMyTable& t) { t.RemoveRow(3); t.RemoveRow(1); }, {2}, {3, 1}, 128},
        {"rows = 1 queues the cut rows", [](clsMyTable& t) { t.setRows(1); }, {1}, {2, 3}, 128},
        {"insert before row 2", [](clsMyTable& t) { t.AddRow(2); }, {1, 4, 2, 3}, {}, 128},
    };
    for (const Case& c : cases) {
        clsMyTable t = ThreeRows();
        c.run(t);
        EXPECT_EQ(Slots(t), c.slotList) << c.what;
        EXPECT_EQ(t.FreeSlots(), c.free) << c.what;
        EXPECT_EQ(t.Capacity(), c.capacity) << c.what;
    }

    // A reused slot starts blank; the moved rows keep cells, tags and item data.
    clsMyTable t = ThreeRows();
    t.setRowItemData(2, 7);
    t.AddRow(2);
    EXPECT_TRUE(t.CellText(2, 1).IsEmpty());
    EXPECT_TRUE(t.RowTag(2).IsEmpty());
    EXPECT_EQ(t.RowItemData(2), 0);
    EXPECT_EQ(t.CellDouble(3, 1), 20);
    EXPECT_EQ(t.RowItemData(3), 7);
    EXPECT_EQ(t.RowTag(4).ToText(), "3");
    t.RemoveRow(1);
    t.AddRow();
    EXPECT_TRUE(t.CellText(4, 1).IsEmpty()) << "slot 1 held 10 before it was reused";
}

TEST(RecordTable, CapacityGrowsBy128AndRowCountSetsItExactly)
{
    clsMyTable t;
    t.AddColumn("A");
    for (int i = 1; i <= 127; ++i)
        t.AddRow();
    EXPECT_EQ(t.Capacity(), 128);
    t.AddRow();
    EXPECT_EQ(t.Capacity(), 256) << "the 128th row of a new table";

    clsMyTable s;
    s.AddColumn("A");
    s.setRows(5);
    EXPECT_EQ(s.Capacity(), 5);
    EXPECT_EQ(Slots(s), (std::vector<qint32>{1, 2, 3, 4, 5}));
}

TEST(RecordTable, TheOnlyRowOrColumnEmptiesTheTable)
{
    clsMyTable t;
    t.AddColumn("A");
    t.AddColumn("B");
    t.AddRow();
    t.RemoveRow(1);
    EXPECT_EQ(t.rows(), 0);
    EXPECT_EQ(t.Capacity(), 0);
    EXPECT_TRUE(t.FreeSlots().empty());
    EXPECT_EQ(t.Columns(), 2);

    t.AddRow();
    t.RemoveColumn("A");
    t.RemoveColumn("B");
    EXPECT_EQ(t.Columns(), 0);
    EXPECT_EQ(t.rows(), 0);
    EXPECT_EQ(t.Capacity(), 0);
}

TEST(RecordTable, InsertedColumnShiftsCellsAndRemovingItRestoresThem)
{
    clsMyTable t;
    t.AddColumn("A");
    t.AddColumn("B");
    t.setRows(2);
    t.setCellText(1, "A", "a1");
    t.setCellText(2, "B", "b2");
    const RecordValue before(2);
    EXPECT_EQ(t.AddColumn("X", &before), 2);
    EXPECT_EQ(t.ColumnIndexByKey("B"), 3);
    EXPECT_EQ(t.CellText(2, 3).ToText(), "b2");
    EXPECT_EQ(t.CellText(1, 1).ToText(), "a1");
    EXPECT_TRUE(t.CellText(2, 2).IsEmpty());
    EXPECT_EQ(t.ColumnItemData("X"), 0);
    t.RemoveColumn("X");
    EXPECT_EQ(t.Columns(), 2);
    EXPECT_EQ(t.CellText(2, "B").ToText(), "b2");
    EXPECT_EQ(t.Capacity(), 2);

    t.setColumns(4);
    EXPECT_EQ(t.Columns(), 4);
    EXPECT_TRUE(t.ColumnKey(4).isEmpty());
    t.setColumns(0);
    EXPECT_EQ(t.Columns(), 0);
    EXPECT_EQ(t.rows(), 0);
}

TEST(RecordTable, StrictAndLenientColumnReferences)
{
    clsMyTable t;
    t.AddColumn("SID");
    t.AddColumn("sid");
    t.AddColumn("123");
    t.AddColumn("");
    t.AddColumn("");
    t.AddRow();
    EXPECT_EQ(t.ColumnIndexByKey("sid"), 2) << "keys differ by case";
    EXPECT_EQ(t.ColumnIndexByKey("123"), 3);
    EXPECT_EQ(t.ColumnIndexByKey(""), 4);
    EXPECT_EQ(t.ColumnIndexByKey("none"), 0);
    t.setCellText(1, "", "first empty key");
    EXPECT_EQ(t.CellText(1, 4).ToText(), "first empty key");
    t.setCellText(1, 3, "by number");
    EXPECT_TRUE(t.CellText(1, "123").IsEmpty()) << "a key that reads as a number is a column number";
    EXPECT_EQ(t.CellText(1, 2.5).type(), RecordValue::Empty) << "2.5 rounds to column 2, which is empty";
    t.setCellText(1, 3.5, "four");
    EXPECT_EQ(t.CellText(1, 4).ToText(), "four") << "halves round to even";

    // Lenient: numbers out of range read empty or 0, writes are dropped; a missing key fails.
    EXPECT_TRUE(t.CellText(1, 99).IsEmpty());
    EXPECT_EQ(t.CellDouble(1, 99), 0);
    t.setCellText(5, 1, "dropped");
    EXPECT_EQ(t.rows(), 1);
    QString why;
    EXPECT_EQ(ErrorOf([&] { t.CellText(1, "none"); }, &why), 0x80040009u);
    EXPECT_EQ(why, "Column not found");
    // Strict: a number out of range fails too.
    EXPECT_EQ(ErrorOf([&] { t.ColumnKey(99); }), 0x80040009u);
    EXPECT_EQ(ErrorOf([&] { t.RemoveColumn(0); }), 0x80040009u);
    EXPECT_EQ(t.Columns(), 5);
}

TEST(RecordTable, KeysStayUnique)
{
    clsMyTable t;
    t.AddColumn("A");
    t.AddColumn("B");
    QString why;
    EXPECT_EQ(ErrorOf([&] { t.AddColumn("A"); }, &why), 0x800401C9u);
    EXPECT_EQ(why, "Key already exists in column collection");
    EXPECT_EQ(t.Columns(), 2);
    EXPECT_EQ(ErrorOf([&] { t.setColumnKey(2, "A"); }), 0x800401C9u);
    EXPECT_EQ(ErrorOf([&] { t.setColumnKey(1, "A"); }), 0u) << "its own key again";
    EXPECT_EQ(t.ColumnKey(2), "B");
}

TEST(RecordTable, ColumnTagClassAndNameIgnoreNullAndSameText)
{
    clsMyTable t;
    t.AddColumn("A");
    t.setColumnTag(1, RecordValue::MakeNull());
    EXPECT_TRUE(t.ColumnTag(1).IsEmpty());
    t.setColumnTag(1, 5);
    t.setColumnTag(1, "5");
    EXPECT_EQ(t.ColumnTag(1).type(), RecordValue::Int32) << "the same text stores nothing";
    t.setColumnClass(1, "stat");
    t.setColumnClass(1, RecordValue::MakeNull());
    EXPECT_EQ(t.ColumnClass(1), "stat");
    t.setColumnName(1, 7);
    EXPECT_EQ(t.ColumnName(1), "7");
}

TEST(RecordTable, ErrorsBeforeAnyChange)
{
    struct Case {
        const char* what;
        std::function<void(clsMyTable&)> run;
        quint32 number;
        const char* description;
    };
    const Case cases[] = {
        {"rows = 0", [](clsMyTable& t) { t.setRows(0); }, 0x80040009u, "Row subscript out of range"},
        {"rows without columns", [](clsMyTable& t) { t.Clear(true); t.setRows(2); }, 0x80040009u,
         "Attempt to add rows with no columns."},
        {"append without columns", [](clsMyTable& t) { t.Clear(true); t.AddRow(); }, 0x80040009u,
         "Attempt to add rows with no columns."},
        {"tag of row 0", [](clsMyTable& t) { t.RowTag(0); }, 0x80040009u, "Invalid Row Subscript"},
        {"item data of row 4", [](clsMyTable& t) { t.setRowItemData(4, 1); }, 0x80040009u, "Invalid Row Subscript"},
        {"key of a missing column", [](clsMyTable& t) { t.ColumnKey("Z"); }, 0x80040009u, "Column not found"},
    };
    for (const Case& c : cases) {
        clsMyTable t = ThreeRows();
        const qint32 columns = t.Columns();
        QString why;
        EXPECT_EQ(ErrorOf([&] { c.run(t); }, &why), c.number) << c.what;
        EXPECT_EQ(why, c.description) << c.what;
        if (t.Columns() == columns)
            EXPECT_EQ(t.rows(), 3) << c.what;
    }
    clsMyTable fresh;
    EXPECT_EQ(fresh.rows(), 0);
    EXPECT_TRUE(fresh.CellText(1, 1).IsEmpty());
    EXPECT_EQ(ErrorOf([&] { fresh.setRows(3); }), 0x80040009u);
    EXPECT_EQ(fresh.Columns(), 0);
}

TEST(RecordTable, ValuesAndDeltas)
{
    clsMyTable t;
    t.AddColumn("v");
    t.setRows(3);
    t.setCellText(1, 1, 10);
    t.setCellText(2, 1, "25");
    t.setCellText(3, 1, "abc");
    EXPECT_EQ(t.CellValue(2, 1, false), 25);
    EXPECT_EQ(t.CellValue(2, 1, true), 15);
    EXPECT_EQ(t.CellValue(1, 1, true), 0);
    EXPECT_EQ(t.CellValue(3, 1, true), -25) << "text that is no number counts as 0";
    t.setCellText(3, 1, RecordValue::FromDate(45000.5));
    EXPECT_EQ(t.CellDoubleLast(1), 0) << "a date is no number";
    t.setCellText(3, 1, RecordValue::FromBool(true));
    EXPECT_EQ(t.CellDoubleLast("v"), -1);
    t.setCellText(3, 1, 2.5);
    EXPECT_EQ(t.CellLong(3, 1), 2);
    EXPECT_EQ(t.CellDoubleLast(9), 0);
}

TEST(RecordTable, FileOfTheSmallestTableByteForByte)
{
    QTemporaryDir dir;
    clsMyTable t;
    t.AddColumn("A");
    t.setRows(1);
    t.setCellText(1, "A", 5);
    const QString path = dir.filePath("t.grid");
    t.SaveGridData(path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray expected = QByteArray("KGrid003.000.000", 16)
                                + QByteArray::fromHex("4b000000" "01000000" "01000000" "01000000" "00000000"
                                                      "00000000" "00000000" "0000"
                                                      "01000000" "00000000" "0000"
                                                      "00000000" "00000000" "0000" "0000" "0000" "0000"
                                                      "01000000" "00000000" "0100" "41" "0000" "0000" "0000"
                                                      "0300" "05000000");
    EXPECT_EQ(f.readAll().toHex(), expected.toHex());
    EXPECT_EQ(expected.size(), 95);
}

TEST(RecordTable, RoundTripKeepsSlotsQueueAndEveryValueType)
{
    QTemporaryDir dir;
    clsMyTable t;
    t.AddColumn("name");
    t.AddColumn("value");
    t.setColumnTag(2, RecordValue::FromCurrency(12345));
    t.setColumnClass(2, "Ünïcode");
    const RecordValue values[] = {RecordValue(),
                                  RecordValue::MakeNull(),
                                  RecordValue::FromInt16(-7),
                                  RecordValue(qint32(-70000)),
                                  RecordValue::FromSingle(1.5f),
                                  RecordValue(2.25),
                                  RecordValue::FromCurrency(-99999),
                                  RecordValue::FromDate(45000.75),
                                  RecordValue("wait \xe2\x80\x94 event"),
                                  RecordValue::FromBool(true),
                                  RecordValue::FromByte(200)};
    for (const RecordValue& v : values) {
        t.AddRow();
        t.setCellText(t.rows(), 2, v);
        t.setRowTag(t.rows(), RecordValue::FromDate(45000 + t.rows()));
    }
    t.RemoveRow(4);
    t.RemoveRow(1);
    const QString path = dir.filePath("t.grid");
    t.SaveGridData(path);

    clsMyTable u;
    u.AddColumn("other");
    u.LoadGridData(path);
    ASSERT_EQ(u.rows(), t.rows());
    EXPECT_EQ(u.ColumnKey(1), "name");
    EXPECT_EQ(u.ColumnClass(2), "Ünïcode");
    EXPECT_EQ(u.ColumnTag(2), RecordValue::FromCurrency(12345));
    EXPECT_EQ(Slots(u), Slots(t));
    EXPECT_EQ(u.FreeSlots(), (std::vector<qint32>{4, 1}));
    EXPECT_EQ(u.Capacity(), t.Capacity());
    for (qint32 r = 1; r <= t.rows(); ++r) {
        EXPECT_EQ(u.CellText(r, 2), t.CellText(r, 2)) << r;
        EXPECT_EQ(u.RowTag(r), t.RowTag(r)) << r;
    }
    u.AddRow();
    t.AddRow();
    EXPECT_EQ(u.RowSlot(u.rows()), 4);
    EXPECT_EQ(t.RowSlot(t.rows()), 4);
}

TEST(RecordTable, BrokenFilesAreRefusedAndKeepTheColumns)
{
    QTemporaryDir dir;
    clsMyTable t = ThreeRows();
    const QString good = dir.filePath("good.grid");
    t.SaveGridData(good);
    QFile f(good);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();

    QByteArray lying = bytes;
    lying[20] = 9; // nine rows announced, three stored
    QByteArray twice = bytes;
    twice[36 + 10 + 14] = 1; // row 2 claims slot 1 as well
    const struct {
        const char* what;
        QByteArray content;
    } cases[] = {
        {"another signature", QByteArray("KGrid002.000.000") + bytes.mid(16)},
        {"cut short", bytes.left(bytes.size() - 3)},
        {"empty", QByteArray()},
        {"counts beyond the bytes", lying},
        {"a slot twice", twice},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath("broken.grid");
        QFile w(path);
        ASSERT_TRUE(w.open(QIODevice::WriteOnly | QIODevice::Truncate));
        w.write(c.content);
        w.close();
        clsMyTable u = ThreeRows();
        u.AddColumn("B");
        QString why;
        EXPECT_EQ(ErrorOf([&] { u.LoadGridData(path); }, &why), 0x800401F6u) << c.what;
        EXPECT_EQ(why, "Unsupported data version") << c.what;
        EXPECT_EQ(u.Columns(), 2) << c.what;
        EXPECT_EQ(u.rows(), 0) << c.what;
    }

    // A file that cannot be opened leaves the table as it was.
    clsMyTable u = ThreeRows();
    EXPECT_NE(ErrorOf([&] { u.LoadGridData(dir.filePath("missing.grid")); }), 0u);
    EXPECT_EQ(u.rows(), 3);
}

TEST(RecordTable, TooLongTextIsRefusedAndTheOldFileStays)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("t.grid");
    clsMyTable t = ThreeRows();
    t.SaveGridData(path);
    const QByteArray before = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    t.setCellText(1, 1, QString(70000, QLatin1Char('x')));
    EXPECT_NE(ErrorOf([&] { t.SaveGridData(path); }), 0u);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_NE(ErrorOf([&] { t.SaveGridData(dir.filePath("no/such/folder/t.grid")); }), 0u);
}
