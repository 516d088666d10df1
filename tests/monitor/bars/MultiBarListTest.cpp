// The ranked multi-bar list: totals, segment widths, status pictures, sorting with its arrow,
// the drill-down button and menu, copying, and bars that scroll with their rows.
#include "BarListKit.h"

#include "monitor/bars/ucHMBar.h"
#include "platform/OleColor.h"
#include "support/RecordingDialogs.h"

#include <QClipboard>
#include <QHeaderView>
#include <QScrollBar>
#include <QToolButton>

using namespace barstest;

namespace {
constexpr qint64 kBlue = OleColor::Rgb(0, 0, 255);
constexpr qint64 kGreen = OleColor::Rgb(0, 255, 0);

struct Row {
    QString name;
    std::vector<double> values;
    qint64 status = 0;
};

class MultiBars : public BarsFixture {
protected:
    void SetUp() override
    {
        BarsFixture::SetUp();
        list.resize(700, 300);
        list.show();
    }
    // As the file I/O view fills it: name, reads, writes, the total in column 3 and the bar in
    // column 4, 3000 twips wide.
    void Fill(const std::vector<Row>& rows)
    {
        list.ResetValue();
        list.bColumn = 3;
        list.SetNumBar(int(rows.size()), 2);
        list.SetBarName(0, QStringLiteral("reads"), kBlue);
        list.SetBarName(1, QStringLiteral("writes"), kGreen);
        FlexGrid* g = list.GetFlex();
        g->setRedraw(false);
        g->setRows(int(rows.size()) + 1);
        g->setCols(5);
        const int widths[] = {600, 1800, 900, 1200, 3000};
        for (int c = 0; c < 5; ++c)
            g->setColWidth(c, widths[c]);
        g->setTextMatrix(0, 1, QStringLiteral("FILE_NAME"));
        g->setTextMatrix(0, 2, QStringLiteral("PCT"));
        g->setColAlignment(2, 7);
        for (int r = 1; r <= int(rows.size()); ++r) {
            const Row& row = rows[std::size_t(r - 1)];
            g->setTextMatrix(r, 0, QString::number(r));
            g->setTextMatrix(r, 1, row.name);
            g->setTextMatrix(r, 2, QString::number(row.values.empty() ? 0 : row.values[0]));
            g->setRowData(r, row.status);
            list.SetBarValue(r, row.values);
        }
        g->setRedraw(true);
        list.DrawBar();
    }
    BarPicture Bar(int row)
    {
        BarPicture bar;
        EXPECT_TRUE(list.BarOf(row, bar)) << row;
        return bar;
    }
    ucHMBar list;
};
} // namespace

TEST_F(MultiBars, OneScaleForAllBarsAndSegmentsOnTheBarsOwnScale)
{
    list.gShowAsTime = false;
    Fill({{"a.dbf", {20, 30}}, {"b.dbf", {30, 70}}, {"c.dbf", {-10, 5}}, {"d.dbf", {0, 0}}, {"e.dbf", {0, 25}}});
    EXPECT_EQ(Column(list.GetFlex(), 3), (QStringList{"50", "100", "-5", "0", "25"}));
    struct Expect {
        int row;
        double width;
        std::vector<double> segments;
    };
    const Expect expected[] = {
        {1, 1485, {594, 891}}, {2, 2970, {891, 2079}}, {5, 742.5, {742}},
    };
    for (const Expect& e : expected) {
        const BarPicture bar = Bar(e.row);
        EXPECT_DOUBLE_EQ(bar.width, e.width) << e.row;
        std::vector<double> widths;
        double x = 0;
        for (const BarPicture::Box& b : bar.boxes) {
            EXPECT_EQ(b.left, x) << "segments lie end to end";
            widths.push_back(b.width);
            x += b.width;
        }
        EXPECT_EQ(widths, e.segments) << e.row;
        EXPECT_LE(x, bar.width + 0.5) << "no segment runs past its bar";
    }
    const BarPicture two = Bar(2);
    EXPECT_EQ(two.boxes[0].colour, QColor(0, 0, 255));
    EXPECT_EQ(two.boxes[1].colour, QColor(0, 255, 0));
    BarPicture none;
    EXPECT_FALSE(list.BarOf(3, none)) << "a total below 0 draws no bar";
    EXPECT_FALSE(list.BarOf(4, none));

    // Totals as durations; values are discarded after the draw, so a second draw finds none.
    list.gShowAsTime = true;
    list.DrawBarValue();
    EXPECT_EQ(list.GetFlex()->TextMatrix(2, 3), QStringLiteral("[000:00:00.00]"));
}

TEST_F(MultiBars, TotalsAsDurationsColoursFromAColumnAndShadedRows)
{
    list.gAutoColorColumn = 1;
    list.gColorLine = true;
    Fill({{"CPU used by this session", {6000, 12}}, {"other", {100, 0}}});
    const FlexCellStore& cells = list.GetFlex()->Store();
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(cells.BackColor(1, c), quint32(OleColor::Rgb(255, 255, 255))) << c;
        EXPECT_EQ(cells.BackColor(2, c), quint32(OleColor::Rgb(234, 234, 234))) << c;
    }
    EXPECT_EQ(list.GetFlex()->TextMatrix(1, 3), QStringLiteral("[000:01:00.12]"));
    const BarPicture cpu = Bar(1);
    ASSERT_EQ(cpu.boxes.size(), 2u);
    EXPECT_EQ(cpu.boxes[0].colour, QColor(0, 0, 255));
    EXPECT_EQ(cpu.boxes[1].colour, QColor(0, 0, 255));
}

TEST_F(MultiBars, StatusPicturesByCodeUnlessTheMenuShows)
{
    Fill({{"a", {1, 1}, 0}, {"b", {1, 1}, 1}, {"c", {1, 1}, 2}, {"d", {1, 1}, 5}});
    EXPECT_EQ(list.StatusPictureOf(1), 0);
    EXPECT_EQ(list.StatusPictureOf(2), 1);
    EXPECT_EQ(list.StatusPictureOf(3), 2);
    EXPECT_EQ(list.StatusPictureOf(4), 0) << "any other code shows the first picture";
    list.gShowMenu = true;
    Fill({{"a", {1, 1}, 2}});
    EXPECT_EQ(list.StatusPictureOf(1), -1);
    // Without bars the status pictures still show.
    list.gShowMenu = false;
    list.ResetValue();
    list.bColumn = -1;
    list.GetFlex()->setRows(2);
    list.GetFlex()->setRowData(1, 1);
    list.DrawBar();
    EXPECT_EQ(list.StatusPictureOf(1), 1);
    BarPicture bar;
    EXPECT_FALSE(list.BarOf(1, bar));
}

TEST_F(MultiBars, DoubleClickedHeaderSortsUpDownUpAndBarsMoveWithTheirRows)
{
    Fill({{"b.dbf", {10, 0}}, {"c.dbf", {30, 0}}, {"a.dbf", {20, 0}}});
    FlexGrid* g = list.GetFlex();
    EXPECT_EQ(list.ArrowColumn(), 1) << "no sort yet: the arrow on column 1";
    EXPECT_FALSE(list.ArrowUp());
    const double widthOfA = Bar(3).width;
    const QStringList up{"a.dbf", "b.dbf", "c.dbf"};
    const QStringList down{"c.dbf", "b.dbf", "a.dbf"};
    for (const QStringList& expected : {up, down, up}) {
        DoubleClickHeader(g, 1);
        EXPECT_EQ(Column(g, 1), expected);
        EXPECT_EQ(list.ArrowColumn(), 1);
        EXPECT_EQ(list.ArrowUp(), expected == up);
    }
    EXPECT_EQ(Bar(1).width, widthOfA) << "a row's bar stays with it";
    EXPECT_EQ(Column(g, 3), (QStringList{"[000:00:00.20]", "[000:00:00.10]", "[000:00:00.30]"}));

    // Numbers sort as numbers.
    DoubleClickHeader(g, 2);
    EXPECT_EQ(Column(g, 2), (QStringList{"10", "20", "30"}));
    EXPECT_EQ(list.gLastSortCol, 2);
    // Not on the bar column's header, nor on a data row.
    DoubleClickHeader(g, 4);
    EXPECT_EQ(Column(g, 2), (QStringList{"10", "20", "30"}));
    const QRect cell = g->visualRect(g->Model()->index(0, 0));
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(Column(g, 2), (QStringList{"10", "20", "30"}));

    // A later draw puts the arrow back on the column the list is told to mark.
    list.gFirstSortColumn = 3;
    list.gFirstSortAorD = 0;
    list.DrawBar();
    EXPECT_EQ(list.ArrowColumn(), 3);
    EXPECT_FALSE(list.ArrowUp());
    list.gFirstSortColumn = -1;
    list.DrawBar();
    EXPECT_EQ(list.ArrowColumn(), 2) << "else the column sorted last";
    EXPECT_TRUE(list.ArrowUp());
}

TEST_F(MultiBars, ArrowSitsAtTheRightOfLeftAlignedHeadersAndSortModeZeroMovesNothing)
{
    Fill({{"b", {1, 0}}, {"a", {2, 0}}});
    FlexGrid* g = list.GetFlex();
    g->setTextMatrix(0, 1, QString()); // only the arrow has the header's text colour
    const QColor arrow(200, 0, 200);
    g->setForeColorFixed(OleColor::FromQColor(arrow));
    for (int alignment : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}) {
        g->setColAlignment(1, alignment);
        list.SortRows(1);
        const QImage header = g->horizontalHeader()->grab().toImage();
        const QHeaderView* h = g->horizontalHeader();
        const int left = h->sectionViewportPosition(0);
        const int right = left + h->sectionSize(0);
        // The arrow's pixels: in the right or the left half of the header cell.
        int dark = 0, inRight = 0;
        for (int x = left; x < right; ++x)
            for (int y = 0; y < header.height(); ++y)
                if (header.pixelColor(x, y) == arrow) {
                    ++dark;
                    inRight += x > (left + right) / 2;
                }
        ASSERT_GT(dark, 10) << alignment;
        const bool atRight = alignment <= 2 || alignment == 9;
        EXPECT_EQ(inRight == dark, atRight) << alignment;
        EXPECT_EQ(inRight == 0, !atRight) << alignment;
    }
    EXPECT_EQ(Column(g, 1), (QStringList{"b", "a"})) << "sort mode 0 leaves the rows";
    EXPECT_FALSE(list.ArrowUp());
    list.gAllowSort = false;
    list.DrawBar();
    EXPECT_EQ(list.ArrowColumn(), -1);
    DoubleClickHeader(g, 1);
    EXPECT_EQ(Column(g, 1), (QStringList{"b", "a"}));
}

TEST_F(MultiBars, DrillDownButtonFollowsTheCurrentRowAndItsMenuTellsTheKey)
{
    list.gShowMenu = true;
    Fill({{"a", {1, 1}}, {"b", {2, 1}}, {"c", {3, 1}}});
    QToolButton* button = list.MenuButton();
    ASSERT_TRUE(button->isVisible());
    FlexGrid* g = list.GetFlex();
    auto rowCentre = [&](int row) {
        return g->viewport()->mapTo(&list, g->visualRect(g->Model()->index(row - 1, 0)).center()).y();
    };
    EXPECT_NEAR(button->geometry().center().y(), rowCentre(1), 1);
    g->setRow(3);
    EXPECT_NEAR(button->geometry().center().y(), rowCentre(3), 1);

    list.DisableMenuItem(QStringLiteral("user"));
    PopupMenu& menu = list.Menu();
    ASSERT_EQ(menu.Count(), 8);
    QStringList enabled;
    for (int i = 1; i <= menu.Count(); ++i)
        if (menu.ItemAt(i)->enabled)
            enabled << menu.ItemKey(i);
    EXPECT_EQ(enabled, (QStringList{"session", "sql", "object", "datafile", "program", "module", "action"}));
    list.DisableMenuItem(QStringLiteral("sql"));
    EXPECT_TRUE(menu.ItemAt(menu.IndexForKey(QStringLiteral("user")))->enabled);
    EXPECT_FALSE(menu.ItemAt(menu.IndexForKey(QStringLiteral("sql")))->enabled);
    EXPECT_THROW(list.DisableMenuItem(QStringLiteral("table")), std::out_of_range);

    QString chosen;
    QObject::connect(&list, &ucHMBar::MenuClick, [&chosen](const QString& key) { chosen = key; });
    PopupMenu::SetChooser([](PopupMenu& m) { return m.IndexForKey(QStringLiteral("module")); });
    QTest::mouseClick(button, Qt::LeftButton);
    PopupMenu::SetChooser(nullptr);
    EXPECT_EQ(chosen, QStringLiteral("module"));

    // Without the menu the button hides and the items stay as they are.
    list.gShowMenu = false;
    list.DisableMenuItem(QStringLiteral("session"));
    EXPECT_TRUE(menu.ItemAt(1)->enabled);
    list.msf_EnterCell();
    EXPECT_FALSE(button->isVisible());
    list.gShowMenu = true;
    list.ResetValue();
    list.DrawBar();
    EXPECT_FALSE(button->isVisible()) << "an empty list shows no button";
}

TEST_F(MultiBars, SetBarValueGrowsByAHundredRowsAndReportsMissingValues)
{
    RecordingDialogs dialogs;
    list.ResetValue();
    list.bColumn = 1;
    list.SetNumBar(10, 2);
    for (int r = 1; r <= 10; ++r)
        list.SetBarValue(r, {double(r), 1});
    list.SetBarValue(11, {50, 0});
    EXPECT_EQ(list.NumBars(), 111);
    EXPECT_TRUE(dialogs.shown.isEmpty());
    list.SetBarValue(12, {7});
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.Last().text, QStringLiteral("Subscript out of range"));
    list.gShowAsTime = false;
    list.GetFlex()->setRows(13);
    list.GetFlex()->setCols(3);
    list.DrawBar();
    EXPECT_EQ(list.GetFlex()->TextMatrix(10, 1), QStringLiteral("11")) << "rows 1 to 10 kept";
    EXPECT_EQ(list.GetFlex()->TextMatrix(11, 1), QStringLiteral("50"));
    EXPECT_EQ(list.GetFlex()->TextMatrix(12, 1), QStringLiteral("7")) << "the field before the failure stays";
    EXPECT_THROW(list.SetBarName(3, QStringLiteral("x"), 0), std::out_of_range);
    EXPECT_THROW(list.SetColWidth(51, 100), std::out_of_range);
}

TEST_F(MultiBars, CtrlAloneWithCCopiesTheSelection)
{
    Fill({{"a.dbf", {1, 2}}, {"b.dbf", {3, 4}}});
    FlexGrid* g = list.GetFlex();
    g->setFocus();
    g->selectionModel()->select(QItemSelection(g->Model()->index(0, 0), g->Model()->index(1, 1)),
                                QItemSelectionModel::ClearAndSelect);
    QApplication::clipboard()->setText(QStringLiteral("untouched"));
    QTest::keyClick(g, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("untouched"));
    QTest::keyClick(g, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("a.dbf\t1\rb.dbf\t3"));
}

TEST_F(MultiBars, BarsScrollWithTheirRows)
{
    std::vector<Row> rows;
    for (int i = 0; i < 300; ++i)
        rows.push_back({QStringLiteral("file%1.dbf").arg(i + 1), {double(300 - i), double(i % 7)}});
    Fill(rows);
    auto* g = static_cast<BarListGrid*>(list.GetFlex());
    const QRect first = g->BarRect(1, 4);
    ASSERT_TRUE(first.isValid());
    QImage shown = Paint(g);
    // The first segment is blue: reads only in row 1.
    EXPECT_TRUE(PaintedAsGradient(shown, first, QColor(0, 0, 255)));
    g->setTopRow(101);
    shown = Paint(g);
    EXPECT_FALSE(g->BarRect(1, 4).isValid()) << "row 1 scrolled out";
    const QRect moved = g->BarRect(101, 4);
    ASSERT_TRUE(moved.isValid());
    EXPECT_EQ(moved.top(), first.top()) << "row 101's bar where row 1's was";
    // Its own length: 200 + 100 % 7 against the first row's 300.
    EXPECT_NEAR(moved.width(), first.width() * 202.0 / 300.0, 1);
    EXPECT_TRUE(PaintedAsGradient(shown, QRect(moved.left(), moved.top(), 20, moved.height()), QColor(0, 0, 255)));
    EXPECT_EQ(shown.pixelColor(moved.left() + 2, moved.top() - 1), QColor(255, 255, 255));
    EXPECT_EQ(shown.pixelColor(moved.left() + 2, moved.bottom() + 1), QColor(255, 255, 255));
}

TEST_F(MultiBars, FirstShowEmptiesTheListAndShowingItAgainKeepsItsRows)
{
    Fill({{"a.dbf", {1, 2}}, {"b.dbf", {3, 4}}});
    list.hide();
    list.show();
    EXPECT_EQ(Column(list.GetFlex(), 1), (QStringList{"a.dbf", "b.dbf"})) << "a view shown again keeps what it loaded";
    BarPicture bar;
    EXPECT_TRUE(list.BarOf(2, bar));

    ucHMBar fresh;
    fresh.GetFlex()->setRows(4);
    fresh.show();
    EXPECT_EQ(fresh.GetFlex()->Rows(), 1) << "the first show empties the grid to its header row";
}

TEST_F(MultiBars, CornerCellIsAFixedCellLikeTheOthers)
{
    FlexGrid* g = list.GetFlex();
    g->setBackColorFixed(OleColor::Rgb(0, 0, 128));
    g->setForeColorFixed(OleColor::Rgb(255, 255, 255));
    list.gFirstSortColumn = 0;
    list.gFirstSortAorD = 1;
    Fill({{"a", {1, 0}}, {"b", {2, 0}}});
    QApplication::processEvents();
    const QImage shown = g->grab().toImage();
    const QHeaderView* top = g->horizontalHeader();
    const QRect corner(0, 0, g->verticalHeader()->width(), top->height());
    ASSERT_GT(corner.width(), 10);
    // Column 4's header cell has no text: its ground beside the corner's, row by row.
    const int x4 = top->mapTo(g, QPoint(top->sectionViewportPosition(3) + top->sectionSize(3) / 2, 0)).x();
    for (int y = corner.top() + 2; y < corner.bottom() - 1; ++y)
        EXPECT_EQ(shown.pixelColor(corner.left() + 2, y), shown.pixelColor(x4, y)) << y;
    int arrow = 0;
    for (int y = corner.top(); y <= corner.bottom(); ++y)
        for (int x = corner.left(); x <= corner.right(); ++x)
            arrow += shown.pixelColor(x, y) == QColor(255, 255, 255);
    EXPECT_GT(arrow, 10) << "column 0's arrow shows in the corner";
}

TEST_F(MultiBars, SortableListsDrawFlatLinesBetweenHeaderCellsOthersNone)
{
    FlexGrid* g = list.GetFlex();
    const QColor line(255, 0, 255);
    g->setGridColorFixed(OleColor::FromQColor(line));
    g->setBackColorFixed(OleColor::Rgb(200, 220, 240));
    // The pixels at the border of header cells 3 and 4, which have no text.
    auto border = [g] {
        QApplication::processEvents();
        QHeaderView* h = g->horizontalHeader();
        const QImage shown = h->grab().toImage();
        const int x = h->sectionViewportPosition(3) - 1;
        QList<QColor> out;
        for (int y = 2; y < h->height() - 2; ++y)
            out << shown.pixelColor(x, y);
        return out;
    };
    Fill({{"a", {1, 0}}});
    for (const QColor& c : border())
        EXPECT_EQ(c, line);
    list.gAllowSort = false;
    list.DrawBar();
    EXPECT_EQ(g->GridLinesFixed(), 0);
    for (const QColor& c : border())
        EXPECT_EQ(c, QColor(200, 220, 240)) << "the ground runs on, no line";
}
