// Query files: the text written for a model, what the reader takes and refuses, and the
// builder's open and save around them.
#include "QueryFixture.h"

#include "controls/shared/ucDropdown.h"
#include "data/querybuilder/QueryFile.h"
#include "data/querybuilder/QuerySql.h"
#include "data/querybuilder/RecentQueries.h"
#include "data/querybuilder/Workspace.h"
#include "data/querybuilder/ucSQL.h"
#include "platform/TextCodec.h"
#include "support/RecordingDialogs.h"
#include "support/TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace QueryFixture;

namespace {

// The orders example: two boxes, one link, a where and an order row, binds on.
void Orders(QueryModel& m)
{
    AddRow(m, QueryModel::Display, {"ORDERS.ORDER_ID", "ORDER_ID"});
    AddRow(m, QueryModel::Display, {"CUSTOMERS.NAME", "NAME"});
    AddRow(m, QueryModel::Display, {"ORDERS.TOTAL", "TOTAL"}, 0);
    AddRow(m, QueryModel::Where, {"ORDERS.TOTAL", " > ", "100"});
    AddRow(m, QueryModel::Order, {"CUSTOMERS.NAME", "DESC"});
    QueryBox& o = m.LoadBox(1);
    o.TableOwner = "SALES";
    o.TableName = o.alias = "ORDERS";
    o.columns = QStringList{"ORDER_ID", "CUSTOMER_ID", "TOTAL"};
    o.Left = 720, o.Top = 960, o.Width = 1965, o.Height = 2115;
    o.visible = true;
    QueryBox& c = m.LoadBox(2);
    c.TableOwner = "SALES";
    c.TableName = c.alias = "CUSTOMERS";
    c.columns = QStringList{"CUSTOMER_ID", "NAME"};
    c.Left = 3600, c.Top = 960, c.Width = 1965, c.Height = 1500;
    c.visible = true;
    QueryLink l;
    l.Index1 = 1, l.Item1 = 2, l.X1 = 2685, l.Y1 = 1635;
    l.Index2 = 2, l.Item2 = 1, l.X2 = 3600, l.Y2 = 1590;
    m.Links().append(l);
}

const char* const kOrdersFile = "[SELECT]\r\n"
                                "1\tORDERS.ORDER_ID\tORDER_ID\r\n"
                                "1\tCUSTOMERS.NAME\tNAME\r\n"
                                "0\tORDERS.TOTAL\tTOTAL\r\n"
                                "[WHERE]\r\n"
                                "AND\r\n"
                                "1\tORDERS.TOTAL\t > \t100\r\n"
                                "[ORDER]\r\n"
                                "1\tCUSTOMERS.NAME\tDESC\r\n"
                                "[GROUP]\r\n"
                                "[HAVING]\r\n"
                                "AND\r\n"
                                "[TABLE]\r\n"
                                " 1 \r\n"
                                "720\t960\t1965\t2115\r\n"
                                "SALES\tORDERS\tORDERS\t1\r\n"
                                "ORDER_ID\tCUSTOMER_ID\tTOTAL\t\r\n"
                                " 2 \r\n"
                                "3600\t960\t1965\t1500\r\n"
                                "SALES\tCUSTOMERS\tCUSTOMERS\t1\r\n"
                                "CUSTOMER_ID\tNAME\t\r\n"
                                "[JOIN]\r\n"
                                "1\t2\t2685\t1635\t2\t1\t3600\t1590\t0\t\r\n"
                                "[VARIABLE]\r\n"
                                " 1 \r\n"
                                "[MASTER-DETAIL]\r\n"
                                " 0 \r\n";

TEST(QueryFileText, TheOrdersExampleAndItsRoundTrip)
{
    QueryModel m;
    Orders(m);
    const QString text = QueryFile::Write(m, true, false);
    EXPECT_EQ(text.toStdString(), kOrdersFile);

    QueryModel back;
    const QueryFile::Result r = QueryFile::Read(text, back);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(r.bindPressed);
    EXPECT_FALSE(r.masterPressed);
    EXPECT_EQ(QueryFile::Write(back, true, false), text);
    EXPECT_EQ(back.RowData(QueryModel::Display, 3), 0);
    EXPECT_EQ(QuerySql::GetSQLNormal(back), QuerySql::GetSQLNormal(m));
}

TEST(QueryFileText, AnEmptyQueryIsThirteenLines)
{
    QueryModel m;
    EXPECT_EQ(QueryFile::Write(m, false, true).toStdString(),
              "[SELECT]\r\n[WHERE]\r\nAND\r\n[ORDER]\r\n[GROUP]\r\n[HAVING]\r\nAND\r\n[TABLE]\r\n[JOIN]\r\n"
              "[VARIABLE]\r\n 0 \r\n[MASTER-DETAIL]\r\n 1 \r\n");
}

TEST(QueryFileText, TextsWithTabsOrBreaksAndEmptyCells)
{
    QueryModel m;
    AddRow(m, QueryModel::Display, {"A\tB", "x\r\ny"});
    AddRow(m, QueryModel::Order, {"T.C", ""});
    AddRow(m, QueryModel::Where, {"", " = ", "1"}); // no column: not written
    m.SetCell(QueryModel::Having, 0, 0, "OR");
    const QString text = QueryFile::Write(m, false, false);
    EXPECT_TRUE(text.contains("1\tA B\tx  y\r\n"));
    EXPECT_TRUE(text.contains("[ORDER]\r\n1\tT.C\t\r\n[GROUP]"));
    EXPECT_TRUE(text.contains("[WHERE]\r\nAND\r\n[ORDER]"));
    QueryModel back;
    ASSERT_TRUE(QueryFile::Read(text, back).ok);
    EXPECT_EQ(back.Cell(QueryModel::Order, 1, 3), "");
    EXPECT_EQ(back.Cell(QueryModel::Having, 0, 0), "OR");
}

TEST(QueryFileText, WhatTheReaderTakes)
{
    // Lines before the first header (a small-letter header too) are ignored, blank lines
    // between lines are skipped, LF alone ends a line too, boxes keep their own indexes.
    const QString text = "before\r\n[select]\r\n\r\n[SELECT]\r\n\r\n1\tB.X\tX\n[WHERE]\r\nXOR\r\n\r\n"
                         "[TABLE]\r\n 1 \r\n10.5\t11.5\t2000\t1000\r\nS\tA\tA\t2\r\nID\t\r\n\r\n"
                         " 3 \r\n0\t0\t2000\t1000\r\nS\tB\tB\t1\r\n\r\n"
                         "[VARIABLE]\r\n0\r\n";
    QueryModel m;
    const QueryFile::Result r = QueryFile::Read(text, m);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(m.Cell(QueryModel::Display, 1, 2), "B.X");
    EXPECT_EQ(m.Cell(QueryModel::Where, 0, 0), "XOR");
    QList<int> indexes;
    for (const QueryBox* b : m.ActiveBoxes())
        indexes << b->index;
    EXPECT_EQ(indexes, QList<int>({1, 3}));
    EXPECT_EQ(m.Box(1)->Left, 10); // halves to even
    EXPECT_EQ(m.Box(1)->Top, 12);
    EXPECT_EQ(m.Box(1)->TableType, 2);
    // A blank line inside a record is the record's column line.
    EXPECT_TRUE(m.Box(3)->columns.isEmpty());
    EXPECT_EQ(m.Box(1)->columns, QStringList{"ID"});
}

const QString kTable = "[TABLE]\r\n 1 \r\n0\t0\t2000\t1000\r\nS\tA\tA\t1\r\nID\tX\t\r\n";

struct Broken {
    const char* name;
    QString text;
    int line;
};

const Broken kBroken[] = {
    {"a small-letter header inside a section", "[SELECT]\r\n[where]\r\n", 2},
    {"a check that is no number", "[SELECT]\r\nyes\tA.X\tX\r\n", 2},
    {"too few fields", "[WHERE]\r\nAND\r\n1\tA.X\t = \r\n", 3},
    {"a box index twice", kTable + " 1 \r\n0\t0\t1\t1\r\nS\tB\tB\t1\r\n\r\n", 6},
    {"the template's index", "[TABLE]\r\n 0 \r\n0\t0\t1\t1\r\nS\tB\tB\t1\r\n\r\n", 2},
    {"an index above 9,999", "[TABLE]\r\n 10000 \r\n", 2},
    {"a place that is no number", "[TABLE]\r\n 1 \r\n0\tleft\t1\t1\r\nS\tB\tB\t1\r\n\r\n", 3},
    {"a record cut short", "[TABLE]\r\n 1 \r\n0\t0\t1\t1\r\n", 3},
    {"an alias that is not a plain name", "[TABLE]\r\n 1 \r\n0\t0\t1\t1\r\nS\tB\tB X\t1\r\n\r\n", 4},
    {"an alias twice", kTable + " 2 \r\n0\t0\t1\t1\r\nS\tA\tA\t1\r\n\r\n", 8},
    {"a link to a box not read", kTable + "[JOIN]\r\n1\t1\t0\t0\t2\t1\t0\t0\t0\t\r\n", 7},
    {"a link to a column the box lacks", kTable + "[JOIN]\r\n1\t3\t0\t0\t1\t1\t0\t0\t0\t\r\n", 7},
    {"a connector missing at the end", "[HAVING]\r\n", 1},
    {"a pressed state that is no number", "[VARIABLE]\r\non\r\n", 2},
};

TEST(QueryFileText, BrokenFilesAreRefusedWithTheirLine)
{
    for (const Broken& b : kBroken) {
        QueryModel m;
        const QueryFile::Result r = QueryFile::Read(b.text, m);
        EXPECT_FALSE(r.ok) << b.name;
        EXPECT_EQ(r.line, b.line) << b.name << ": " << r.error.toStdString();
        EXPECT_TRUE(r.error.startsWith(QStringLiteral("Line %1: ").arg(b.line))) << b.name;
    }
}

struct BuilderFiles : ::testing::Test {
    TempProgramFolder home;
    RecordingDialogs dialogs;
    ucSQL b;

    QString File(const QString& name) const { return home.Path() + "/" + name; }
    static QByteArray Read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void Put(const QString& path, const QByteArray& bytes) { ASSERT_TRUE(TextCodec::WriteFileAtomic(path, bytes)); }
};

TEST_F(BuilderFiles, SaveNewOpenAgain)
{
    b.Model().AddBox("SCOTT", "EMP", 1, {"ENAME", "SAL"});
    b.Model().AddAllToDisplay(1);
    const QString path = File("emp.qbr");
    ASSERT_TRUE(b.SaveQuery(path));
    EXPECT_EQ(b.gFileName, path);
    EXPECT_EQ(b.ucDropdown1->Text(), "emp");
    const QString sql = b.GetSQL();
    b.NewQuery(true);
    EXPECT_TRUE(b.GetSQL().isEmpty());
    b.OpenQuery(path);
    EXPECT_EQ(b.GetSQL(), sql);
    EXPECT_EQ(b.gFileName, path);
    ASSERT_NE(b.workspace->Box(1), nullptr);
    // Reading twice gives the same query.
    b.OpenQuery(path);
    EXPECT_EQ(b.GetSQL(), sql);
    EXPECT_EQ(QueryFile::Write(b.Model(), true, false).toUtf8(), Read(path));
}

TEST_F(BuilderFiles, ABrokenFileLeavesTheQueryItsFileAndTheList)
{
    b.Model().AddBox("SCOTT", "EMP", 1, {"ENAME", "SAL"});
    b.Model().AddAllToDisplay(1);
    const QString good = File("good.qbr");
    ASSERT_TRUE(b.SaveQuery(good));
    const QString sql = b.GetSQL();
    const QByteArray list = Read(RecentQueries(b.gRecentFile).Path());
    for (const Broken& broken : kBroken) {
        const QString path = File("broken.qbr");
        Put(path, broken.text.toUtf8());
        dialogs.shown.clear();
        b.OpenQuery(path);
        EXPECT_EQ(b.GetSQL(), sql) << broken.name;
        EXPECT_EQ(b.gFileName, good) << broken.name;
        EXPECT_EQ(Read(path), broken.text.toUtf8()) << broken.name;
        EXPECT_EQ(Read(RecentQueries(b.gRecentFile).Path()), list) << broken.name;
        ASSERT_EQ(dialogs.shown.size(), 1) << broken.name;
        EXPECT_TRUE(dialogs.Last().text.contains(QStringLiteral("Line %1: ").arg(broken.line))) << broken.name;
    }
    // A missing file too.
    b.OpenQuery(File("missing.qbr"));
    EXPECT_EQ(b.GetSQL(), sql);
    EXPECT_EQ(b.gFileName, good);
}

TEST_F(BuilderFiles, AFailedSaveChangesNothing)
{
    b.Model().AddBox("SCOTT", "EMP", 1, {"ENAME"});
    const QString good = File("good.qbr");
    ASSERT_TRUE(b.SaveQuery(good));
    const QByteArray list = Read(RecentQueries(b.gRecentFile).Path());
    // A folder where the file should be: the rename at the end fails.
    const QString blocked = File("blocked.qbr");
    ASSERT_TRUE(QDir().mkpath(blocked + "/inside"));
    dialogs.shown.clear();
    EXPECT_FALSE(b.SaveQuery(blocked));
    EXPECT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(b.gFileName, good);
    EXPECT_EQ(Read(RecentQueries(b.gRecentFile).Path()), list);
    EXPECT_TRUE(QFileInfo(blocked + "/inside").isDir());
}

TEST_F(BuilderFiles, TheDialogs)
{
    b.Model().AddBox("SCOTT", "EMP", 1, {"ENAME"});
    const QString path = File("q.qbr");
    Put(path, "old");
    // Save As: cancel is silent; an existing file is asked about, No keeps it.
    dialogs.Answer(QString());
    b.SaveQueryDialog();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.Last().title, "Save Query As");
    EXPECT_EQ(dialogs.Last().filter, "Query (*.qbr)|*.qbr");
    dialogs.Answer(path);
    dialogs.Answer(int(Mb::No));
    b.SaveQueryDialog();
    EXPECT_EQ(dialogs.Last().text, "Overwrite " + path + " ?");
    EXPECT_EQ(Read(path), "old");
    dialogs.Answer(path);
    dialogs.Answer(int(Mb::Yes));
    b.SaveQueryDialog();
    EXPECT_TRUE(Read(path).startsWith("[SELECT]"));
    // Open: a path that does not exist.
    dialogs.Answer(File("none.qbr"));
    b.OpenQueryDialog();
    EXPECT_EQ(dialogs.Last().text, "File " + File("none.qbr") + " not exists !");
}

} // namespace
