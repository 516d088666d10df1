// The result grid over the demo instance: binding, the first block, fetching further rows,
// navigation and the row bookkeeping.
#include "DemoGridTest.h"
#include "controls/flexgrid/FlexGrid.h"
#include "common/GridOptions.h"
#include "data/grid/ucEditFlex.h"

#include "common/FieldText.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraSession.h"
#include "ora/core/OraTypes.h"
#include "platform/Twips.h"
#include "support/RecordingDialogs.h"
#include "support/ShownPixels.h"
#include "support/ora/ScriptedDriver.h"

#include "platform/PopupMenu.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace {

class ResultGrid : public DemoGridTest {
protected:
    // Table T of n rows: N = 1..n, S = 'row N', Z NULL on every third row.
    void MakeTable(int n)
    {
        db->ExecuteSQL(QStringLiteral("create table t (N number, S varchar2(30), Z varchar2(10))"));
        if (n > 0)
            db->ExecuteSQL(QStringLiteral("insert into t with k(i) as (select 1 from dual union all select i + 1 from k"
                                          " where i < %1) select i, 'row ' || i, case when mod(i, 3) = 0 then null"
                                          " else 'z' || i end from k")
                               .arg(n));
    }

    OraDynasetPtr Open(const QString& sql = QStringLiteral("select N, S, Z from t order by N"), int options = OraDyn::ReadOnly)
    {
        return db->CreateDynaset(sql, options);
    }

    // Binds and loads as the result panel does.
    void Load(int n)
    {
        MakeTable(n);
        dyn = Open();
        grid.SetDynaset(dyn, db, session);
        grid.Refresh();
    }

    FlexGrid* g() { return grid.GetFlex(); }
    qint64 First() { return g()->Rows() > 1 ? g()->TextMatrix(1, 0).toLongLong() : 0; }
    qint64 Last() { return g()->Rows() > 1 ? g()->TextMatrix(g()->Rows() - 1, 0).toLongLong() : 0; }
    qint64 CurrentRecord() { return g()->TextMatrix(g()->Row(), 0).toLongLong(); }

    // Every loaded row shows its own record: row number, RowData and the texts of T.
    void ExpectRunIsConsistent()
    {
        for (int r = 1; r < g()->Rows(); ++r) {
            const qint64 n = g()->TextMatrix(r, 0).toLongLong();
            ASSERT_EQ(n, First() + r - 1) << "grid row " << r;
            ASSERT_EQ(g()->RowData(r), n);
            ASSERT_EQ(g()->TextMatrix(r, 2), QStringLiteral("row %1").arg(n));
        }
    }

    void ShowGrid()
    {
        grid.resize(700, 400);
        grid.show();
        QApplication::processEvents();
    }

};

} // namespace

TEST_F(ResultGrid, FirstBlockOfAnySizedResult)
{
    struct Case {
        int rows;
        int loaded;
        bool atEnd;
    } cases[] = {{0, 0, true}, {1, 1, true}, {200, 200, true}, {201, 200, false}, {5000, 200, false}};
    for (const Case& c : cases) {
        try {
            db->ExecuteSQL(QStringLiteral("drop table t"));
        } catch (const OraError&) {
        }
        db->ExecuteSQL(QStringLiteral("create table t (N number, S varchar2(30), Z varchar2(10))"));
        if (c.rows)
            db->ExecuteSQL(QStringLiteral("insert into t with k(i) as (select 1 from dual union all select i + 1 from k"
                                          " where i < %1) select i, 'row ' || i, null from k").arg(c.rows));
        dyn = Open();
        grid.SetDynaset(dyn, db, session);
        grid.Refresh();
        EXPECT_EQ(g()->Rows(), c.loaded + 1) << c.rows;
        EXPECT_EQ(g()->Cols(), 4);
        for (int col = 1; col <= 3; ++col) {
            EXPECT_EQ(g()->TextMatrix(0, col), dyn->Fields()[col - 1].Name());
            EXPECT_EQ(g()->ColData(col), col - 1);
        }
        EXPECT_EQ(dyn->IsEOF(), c.atEnd) << c.rows;
        // Only what is shown was read from the result.
        EXPECT_LE(dyn->FetchedCount(), qint64(c.loaded) + OraDynaset::kFetchBatch);
        EXPECT_EQ(g()->Row(), c.loaded ? 1 : 0) << c.rows;
        ExpectRunIsConsistent();
        EXPECT_EQ(grid.EditMode, 0);
    }
}

TEST_F(ResultGrid, EmptyResultColumnsAreAsWideAsTheirNamesPlusW)
{
    MakeTable(0);
    dyn = Open(QStringLiteral("select N as A_RATHER_LONG_COLUMN_NAME, S from t"));
    grid.SetDynaset(dyn, db, session);
    grid.Refresh();
    ASSERT_EQ(g()->Rows(), 1);
    const QFontMetrics fm(g()->font());
    const int expected = fm.horizontalAdvance(QStringLiteral("A_RATHER_LONG_COLUMN_NAME")) + fm.horizontalAdvance(QLatin1Char('W'));
    EXPECT_NEAR(g()->columnWidth(0), expected, 1);
}

TEST(ResultGridDisplay, NullAndMarkersShowAsTheFieldTextRoutineGivesThem)
{
    RecordingDialogs dialogs;
    auto driver = ScriptedDriver::Create();
    auto guard = driver->Install();
    const QString sql = QStringLiteral("select R, C, V, D from M");
    auto col = [](const char* name, int type) {
        OraColumnInfo c;
        c.name = QString::fromLatin1(name);
        c.typeCode = type;
        return c;
    };
    driver->OnQuery(sql, {col("R", OraType::Raw), col("C", OraType::Clob), col("V", OraType::Varchar2), col("D", OraType::Date)},
                    {{OraValue::FromRaw(QByteArray::fromHex("00FF10")), OraValue(), OraValue(), OraValue()},
                     {OraValue::FromRaw(QByteArray::fromHex("0102030405060708090A0B0C0D0E0F101112131415")), OraValue(),
                      OraValue(QStringLiteral("x")), OraValue(QDateTime(QDate(2024, 2, 29), QTime(13, 5)))}});
    auto session = OraSession::Create();
    auto db = session->OpenDatabase(QStringLiteral("ANY"), QStringLiteral("u/p"));
    ucEditFlex grid;
    grid.SetDynaset(db->CreateDynaset(sql, OraDyn::ReadOnly), db, session);
    grid.Refresh();
    FlexGrid* g = grid.GetFlex();
    ASSERT_EQ(g->Rows(), 3);
    EXPECT_EQ(g->TextMatrix(1, 1), QStringLiteral("00FF10"));
    EXPECT_EQ(g->TextMatrix(1, 3), QString()); // NULL is the empty text
    EXPECT_EQ(g->TextMatrix(2, 1), QStringLiteral("0102030405060708090A0B0C0D0E0F1011121314..."));
    EXPECT_EQ(g->TextMatrix(2, 3), QStringLiteral("x"));
    // Every cell is what GetFieldText gives for that row and field.
    auto check = db->CreateDynaset(sql, OraDyn::ReadOnly);
    for (int r = 1; r <= 2; ++r, check->MoveNext())
        for (int c = 1; c <= 4; ++c)
            EXPECT_EQ(g->TextMatrix(r, c), GetFieldText(*check, c - 1)) << r << "," << c;
    EXPECT_FALSE(g->TextMatrix(2, 4).isEmpty());
    // The grid ran nothing of its own.
    EXPECT_EQ(driver->Statements(), QStringList({sql, sql}));
}

TEST_F(ResultGrid, BandingFollowsTheDynasetRowNumber)
{
    gRowColorEnabled = true;
    Load(1000);
    grid.GotoRecord(501); // window 301..701: grid row 1 is odd record 301
    ASSERT_EQ(First(), 301);
    for (int r = 1; r < 10; ++r) {
        const bool even = g()->TextMatrix(r, 0).toLongLong() % 2 == 0;
        for (int c = 1; c <= 3; ++c)
            EXPECT_EQ(g()->Store().BackColor(r, c), even ? quint32(gRowColor) : FlexCellStore::kNoColour) << r;
        EXPECT_EQ(g()->Store().BackColor(r, 0), FlexCellStore::kNoColour);
    }
}

TEST_F(ResultGrid, ScrollingDownFetchesNearTheEndUntilTheLastRow)
{
    Load(1234);
    ShowGrid();
    QScrollBar* bar = g()->verticalScrollBar();
    int scrolls = 0;
    while (!dyn->IsEOF() && scrolls < 100) {
        const int before = g()->Rows();
        bar->setValue(bar->maximum());
        QApplication::processEvents();
        ++scrolls;
        ASSERT_EQ(g()->Rows(), qMin(before + ucEditFlex::kFurtherBlock, 1235)) << scrolls;
    }
    EXPECT_EQ(scrolls, 11); // 200 first, then 11 blocks of at most 100
    EXPECT_EQ(Last(), 1234);
    ExpectRunIsConsistent();
    // A result that is all loaded fetches nothing more.
    bar->setValue(0);
    bar->setValue(bar->maximum());
    EXPECT_EQ(g()->Rows(), 1235);
}

TEST_F(ResultGrid, RowNumbersStayWholeAsScrollingFetchesLongerOnes)
{
    // Column 0 is sized for rows 1 to 200; rows past 999 need a digit more.
    Load(1234);
    ShowGrid();
    const QFontMetrics fm(g()->font());
    const auto room = [&](const QString& number) { return Twips::FromPixelsX(fm.horizontalAdvance(number) + fm.horizontalAdvance(u'W')); };
    const int first = g()->ColWidth(0);
    EXPECT_LT(first, room(QStringLiteral("1234")));
    QScrollBar* bar = g()->verticalScrollBar();
    for (int i = 0; i < 20 && !dyn->IsEOF(); ++i) {
        bar->setValue(bar->maximum());
        QApplication::processEvents();
        EXPECT_GE(g()->ColWidth(0), room(g()->TextMatrix(g()->Rows() - 1, 0))) << Last();
    }
    ASSERT_EQ(Last(), 1234);
    // Never narrower than it was, and no wider than the numbers need.
    EXPECT_GE(g()->ColWidth(0), first);
    EXPECT_LE(g()->ColWidth(0), room(QStringLiteral("1234")) + 1);
}

TEST_F(ResultGrid, CellsShownAreTheFieldTextsOfTheirRecordsWithOrWithoutCache)
{
    // Rows the dynaset keeps are formatted when read; without its cache, as they load. Either
    // way every cell is GetFieldText of its record, and reading cells leaves the dynaset alone.
    db->ExecuteSQL(QStringLiteral("create table t (N number, S varchar2(30), D date, X number(10,2), Z varchar2(10))"));
    db->ExecuteSQL(QStringLiteral("insert into t with k(i) as (select 1 from dual union all select i + 1 from k"
                                  " where i < 700) select i, 'row ' || i, date '2024-02-27' + i - 1 + i / 1440,"
                                  " case when mod(i, 4) = 0 then null else i / 8 end,"
                                  " case when mod(i, 3) = 0 then null else 'z' || i end from k"));
    const QString sql = QStringLiteral("select N, S, D, X, Z from t order by N");
    for (const int options : {int(OraDyn::ReadOnly), int(OraDyn::ReadOnly | OraDyn::NoCache)}) {
        dyn = Open(sql, options);
        grid.SetDynaset(dyn, db, session);
        grid.Refresh();
        ShowGrid();
        QScrollBar* bar = g()->verticalScrollBar();
        for (int i = 0; i < 20 && !dyn->IsEOF(); ++i) {
            bar->setValue(bar->maximum());
            QApplication::processEvents();
        }
        ASSERT_EQ(g()->Rows(), 701) << options;
        const qint64 at = dyn->RowPosition();
        const bool eof = dyn->IsEOF();
        auto check = Open(sql);
        for (int r = 1; r <= 700; ++r, check->MoveNext()) {
            ASSERT_EQ(g()->TextMatrix(r, 0), QString::number(r));
            for (int c = 1; c <= 5; ++c)
                ASSERT_EQ(g()->TextMatrix(r, c), GetFieldText(*check, c - 1)) << options << " " << r << "," << c;
        }
        EXPECT_EQ(dyn->RowPosition(), at);
        EXPECT_EQ(dyn->IsEOF(), eof);
        EXPECT_EQ(g()->TextMatrix(2, 3), GetFieldText(*Open(QStringLiteral("select date '2024-02-28' + 2 / 1440 from dual")), 0));
        EXPECT_EQ(g()->TextMatrix(4, 4), QString());
        grid.Reset();
    }
}

TEST_F(ResultGrid, ScrollingInTheMiddleFetchesNothing)
{
    Load(1000);
    ShowGrid();
    g()->setTopRow(20);
    QApplication::processEvents();
    EXPECT_EQ(g()->Rows(), 201);
}

TEST_F(ResultGrid, ScrollingUpToTheTopFetchesOneEarlierRow)
{
    Load(1000);
    ShowGrid();
    grid.GotoRecord(500);
    ASSERT_EQ(First(), 300);
    g()->setTopRow(1);
    QApplication::processEvents();
    EXPECT_EQ(First(), 299);
    EXPECT_EQ(g()->TopRow(), 2);
    ExpectRunIsConsistent();
    // At record 1 nothing is fetched.
    grid.FirstRec();
    g()->setTopRow(50);
    g()->setRow(60);
    g()->setTopRow(1);
    QApplication::processEvents();
    EXPECT_EQ(First(), 1);
}

TEST_F(ResultGrid, GotoRecordLoadsTheWindowAroundIt)
{
    Load(1000);
    ShowGrid();
    struct Case {
        qint64 record;
        qint64 first, last;
    } cases[] = {{1, 1, 201}, {500, 300, 700}, {950, 750, 1000}, {201, 1, 401}};
    for (const Case& c : cases) {
        grid.GotoRecord(c.record);
        EXPECT_EQ(First(), c.first) << c.record;
        EXPECT_EQ(Last(), c.last) << c.record;
        EXPECT_EQ(CurrentRecord(), c.record);
        ExpectRunIsConsistent();
    }
    grid.GotoRecord(500);
    EXPECT_EQ(g()->TextMatrix(g()->TopRow(), 0), QStringLiteral("500"));
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(ResultGrid, GotoAMissingRecordSaysInvalidRowAndChangesNothing)
{
    Load(300);
    grid.GotoRecord(250);
    const int rows = g()->Rows();
    const int row = g()->Row();
    for (qint64 bad : {qint64(301), qint64(100000), qint64(0), qint64(-5)}) {
        dialogs.shown.clear();
        grid.GotoRecord(bad);
        ASSERT_EQ(dialogs.shown.size(), 1) << bad;
        EXPECT_EQ(dialogs.Last().text, QStringLiteral("Invalid Row"));
        EXPECT_EQ(g()->Rows(), rows);
        EXPECT_EQ(g()->Row(), row);
        EXPECT_EQ(First(), 50);
    }
}

TEST_F(ResultGrid, GotoPromptTakesOnlyANumber)
{
    Load(1000);
    struct Case {
        QVariant answer;
        qint64 current;
    } cases[] = {{QStringLiteral("abc"), 1}, {QString(), 1}, {QStringLiteral("   "), 1}, {QStringLiteral("640"), 640},
                 {QStringLiteral(" 12 "), 12}};
    for (const Case& c : cases) {
        dialogs.Answer(c.answer);
        grid.GotoRec();
        EXPECT_EQ(dialogs.Last().kind, QStringLiteral("input"));
        EXPECT_EQ(dialogs.Last().text, QStringLiteral("Goto Record:"));
        EXPECT_EQ(dialogs.Last().title, QStringLiteral("Trelvic"));
        EXPECT_EQ(CurrentRecord(), c.current) << c.answer.toString().toStdString();
    }
}

TEST_F(ResultGrid, LastRecLoadsOnlyTheLastWindow)
{
    Load(1000);
    ShowGrid();
    int rowChanges = 0, cellEntries = 0;
    QObject::connect(&grid, &ucEditFlex::RowChange, [&] { ++rowChanges; });
    QObject::connect(&grid, &ucEditFlex::EnterCell, [&] { ++cellEntries; });
    grid.LastRec();
    EXPECT_EQ(First(), 800);
    EXPECT_EQ(Last(), 1000);
    EXPECT_EQ(CurrentRecord(), 1000);
    // The last record holds the longest text of the run: the column is as wide as it plus one W.
    const QFontMetrics fm(g()->font());
    EXPECT_GE(grid.ColWidth(2), Twips::FromPixelsX(fm.horizontalAdvance(QStringLiteral("row 1000")) + fm.horizontalAdvance(u'W')));
    EXPECT_GE(rowChanges, 1);
    EXPECT_GE(cellEntries, 1);
    // Already at the end: only the current row moves.
    g()->setRow(5);
    grid.LastRec();
    EXPECT_EQ(First(), 800);
    EXPECT_EQ(CurrentRecord(), 1000);
    grid.FirstRec();
    EXPECT_EQ(First(), 1);
    EXPECT_EQ(Last(), 201);
    EXPECT_EQ(g()->Row(), 1);
}

TEST_F(ResultGrid, NextAtTheLastLoadedRowAppendsAndStays)
{
    Load(250);
    ShowGrid();
    g()->setRow(200);
    grid.MoveNextRecord();
    EXPECT_EQ(Last(), 250);
    EXPECT_EQ(CurrentRecord(), 200);
    grid.MoveNextRecord();
    EXPECT_EQ(CurrentRecord(), 201);
    ExpectRunIsConsistent();
}

TEST_F(ResultGrid, PreviousAtTheFirstLoadedRow)
{
    Load(1000);
    ShowGrid();
    grid.GotoRecord(501); // 301..701
    // Put row 1 at the top without the scroll fetching the row before it.
    g()->setRedraw(false);
    g()->setTopRow(1);
    g()->setRow(1);
    g()->setRedraw(true);
    ASSERT_EQ(CurrentRecord(), 301);
    grid.MovePrevRecord();
    EXPECT_EQ(First(), 201);
    EXPECT_EQ(CurrentRecord(), 300);
    EXPECT_EQ(g()->Col(), 0);
    ExpectRunIsConsistent();

    grid.FirstRec();
    g()->setCol(2);
    grid.MovePrevRecord();
    EXPECT_EQ(First(), 1);
    EXPECT_EQ(g()->Row(), 1);
    EXPECT_EQ(g()->Col(), 0);
}

TEST_F(ResultGrid, PreviousOnTheTopVisibleRowScrollsUpByOne)
{
    Load(1000);
    ShowGrid();
    g()->setTopRow(50);
    g()->setRow(50);
    grid.MovePrevRecord();
    EXPECT_EQ(g()->TopRow(), 49);
    EXPECT_EQ(g()->Row(), 50);
    // Now below the top row: it just moves up.
    grid.MovePrevRecord();
    EXPECT_EQ(g()->Row(), 49);
    EXPECT_EQ(g()->TopRow(), 49);
    grid.MovePrevRecord();
    EXPECT_EQ(g()->Row(), 49);
    EXPECT_EQ(g()->TopRow(), 48);
}

TEST_F(ResultGrid, ShowAllKeepsTheRecordsAndBringsBackEveryField)
{
    Load(1000);
    ShowGrid();
    grid.GotoRecord(500);
    const qint64 top = g()->TextMatrix(g()->TopRow(), 0).toLongLong();
    // Hide column Z as the column menu would.
    g()->setCols(3);
    grid.ReloadAtTopRow();
    EXPECT_EQ(g()->Cols(), 4);
    EXPECT_EQ(g()->TextMatrix(0, 3), dyn->Fields()[2].Name());
    EXPECT_EQ(g()->TextMatrix(g()->TopRow(), 0).toLongLong(), top);
    EXPECT_EQ(First(), top - 200);
}

TEST_F(ResultGrid, RefreshRecordKeepsColumnsRefreshRebuildsThem)
{
    Load(300);
    // Columns moved: Z first, N hidden.
    g()->setCols(3);
    g()->setTextMatrix(0, 1, QStringLiteral("Z"));
    g()->setColData(1, 2);
    g()->setTextMatrix(0, 2, QStringLiteral("S"));
    g()->setColData(2, 1);
    grid.RefreshRecord();
    EXPECT_EQ(g()->Rows(), 201);
    EXPECT_EQ(g()->Cols(), 3);
    EXPECT_EQ(g()->TextMatrix(1, 1), QStringLiteral("z1"));
    EXPECT_EQ(g()->TextMatrix(3, 1), QString());
    EXPECT_EQ(g()->TextMatrix(1, 2), QStringLiteral("row 1"));
    grid.Refresh();
    EXPECT_EQ(g()->Cols(), 4);
    EXPECT_EQ(g()->TextMatrix(1, 2), QStringLiteral("row 1"));
}

TEST_F(ResultGrid, StatesWithoutADynaset)
{
    grid.Refresh();
    EXPECT_EQ(g()->Rows(), 2);
    EXPECT_EQ(g()->Cols(), 2);
    EXPECT_EQ(g()->TextMatrix(1, 1), QString());
    grid.Refresh(true); // no chart without rows
    EXPECT_EQ(g()->Rows(), 2);
    grid.RefreshRecord();
    EXPECT_EQ(g()->Rows(), 1);
    EXPECT_EQ(g()->Cols(), 1);
    // Every step returns at once.
    grid.FirstRec();
    grid.LastRec();
    grid.GotoRecord(5);
    grid.MoveNextRecord();
    grid.MovePrevRecord();
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(ResultGrid, BindingAloneShowsNothingClearingKeepsTheConnection)
{
    Load(10);
    ASSERT_EQ(g()->Rows(), 11);
    auto other = db->CreateDynaset(QStringLiteral("select s from t"), OraDyn::ReadOnly);
    grid.SetDynaset(other, db, session);
    EXPECT_EQ(g()->Rows(), 11);
    EXPECT_EQ(g()->Cols(), 4);
    grid.ClearRecords();
    EXPECT_EQ(g()->Rows(), 1);
    EXPECT_EQ(g()->Cols(), 1);
    EXPECT_EQ(grid.Dynaset(), nullptr);
    EXPECT_EQ(grid.oraDatabase, db);
    EXPECT_EQ(grid.oraSession, session);
    grid.SetDynaset(other, db, session);
    grid.Reset();
    EXPECT_EQ(grid.oraDatabase, nullptr);
    EXPECT_EQ(grid.oraSession, nullptr);
    EXPECT_EQ(grid.Dynaset(), nullptr);
}

TEST_F(ResultGrid, EditModeFollowsWhetherTheResultCanChange)
{
    MakeTable(5);
    std::vector<int> modes;
    QObject::connect(&grid, &ucEditFlex::EditModeChange, [&](int m) { modes.push_back(m); });
    struct Case {
        bool allowEdit;
        int options;
        int mode;
    } cases[] = {{true, OraDyn::ReadOnly, 0}, {true, OraDyn::Default, 1}, {false, OraDyn::Default, 0}};
    for (const Case& c : cases) {
        grid.AllowEdit = c.allowEdit;
        grid.SetDynaset(Open(QStringLiteral("select n, s from t"), c.options), db, session);
        modes.clear();
        grid.Refresh();
        EXPECT_EQ(grid.EditMode, c.mode);
        ASSERT_FALSE(modes.empty());
        EXPECT_EQ(modes.back(), c.mode);
    }

    // The user's ways in and out: F4, a click on the picture, the menu's Edit item.
    grid.AllowEdit = true;
    grid.SetDynaset(Open(QStringLiteral("select n, s from t"), OraDyn::Default), db, session);
    grid.Refresh();
    ShowGrid();
    QLabel* picture = grid.EditIndicator();
    const std::function<void()> ways[] = {
        [&] { QTest::keyClick(g(), Qt::Key_F4); },
        [&] { QTest::mouseClick(picture, Qt::LeftButton); },
        [&] {
            PopupMenu::SetChooser([](PopupMenu& menu) { return menu.IndexForKey(QStringLiteral("Edit")); });
            QTest::mouseClick(g()->viewport(), Qt::RightButton, {}, g()->visualRect(g()->model()->index(1, 1)).center());
            PopupMenu::SetChooser(nullptr);
        },
    };
    for (const auto& way : ways) {
        modes.clear();
        way();
        way();
        EXPECT_EQ(modes, (std::vector<int>{2, 1}));
        EXPECT_TRUE(picture->isVisible());
        EXPECT_EQ(picture->toolTip(), QStringLiteral("Read-Only"));
    }
    grid.AllowEdit = false;
    grid.SetDynaset(Open(QStringLiteral("select n, s from t"), OraDyn::Default), db, session);
    grid.Refresh();
    modes.clear();
    QTest::keyClick(g(), Qt::Key_F4);
    EXPECT_EQ(modes, (std::vector<int>{0}));
    EXPECT_FALSE(picture->isVisible());
}

TEST_F(ResultGrid, FarRecordsAreReadAheadAndShownTheSame)
{
    Load(12000);
    ShowGrid();
    grid.GotoRecord(11000);
    EXPECT_EQ(First(), 10800);
    EXPECT_EQ(Last(), 11200);
    EXPECT_EQ(CurrentRecord(), 11000);
    ExpectRunIsConsistent();
    grid.LastRec();
    EXPECT_EQ(First(), 11800);
    EXPECT_EQ(CurrentRecord(), 12000);
    EXPECT_TRUE(g()->isEnabled());
    grid.GotoRecord(12001);
    EXPECT_EQ(dialogs.Last().text, QStringLiteral("Invalid Row"));
    EXPECT_EQ(CurrentRecord(), 12000);
}

// The thumb dragged to the bottom loads further blocks inside the scroll; the row numbers
// must stay beside their cells on the screen all the while, after the thumb is let go and
// after Last and First.
TEST_F(ResultGrid, RowNumbersStayBesideTheirCellsWhileADragLoadsRows)
{
    Load(1234);
    ShowGrid();
    QScrollBar* bar = g()->verticalScrollBar();
    auto expectInPlace = [&](const char* what) {
        EXPECT_EQ(ShownPixels::Of(grid).FirstDifferingLine(), -1)
            << what << ": top row " << g()->TopRow() << " of " << g()->Rows() << ", first record " << First();
    };
    bar->setSliderDown(true);
    // Past row 999 the row numbers take a digit more and their column widens.
    while (Last() < 1100) {
        bar->setSliderPosition(bar->maximum());
        expectInPlace("dragged to the bottom");
    }
    bar->setSliderPosition(bar->maximum() - 5);
    expectInPlace("dragged up a little");
    bar->setSliderDown(false);
    expectInPlace("let go");
    grid.LastRec();
    expectInPlace("after Last");
    grid.FirstRec();
    expectInPlace("after First");
    ExpectRunIsConsistent();
}
