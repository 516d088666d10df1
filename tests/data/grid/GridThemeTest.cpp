#include "common/ColorThemes.h"
#include "common/MainOptions.h"
#include "controls/editor/rtCM.h"
#include "controls/grid/ucMyGrid.h"
#include "controls/flexgrid/FlexGrid.h"
#include "data/grid/ucEditFlex.h"
#include "platform/OleColor.h"

#include <QTableView>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

class GridThemeTest : public ::testing::Test {
protected:
    void SetUp() override { ColorThemes::InitColorThemes(); }
};

} // namespace

TEST_F(GridThemeTest, WindowWalkReachesEveryKindOfGridAndTheEditor)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* flex = new FlexGrid;
    auto* list = new ucMyGrid;
    auto* editor = new rtCM;
    auto* editFlex = new ucEditFlex;
    layout->addWidget(flex);
    layout->addWidget(list);
    layout->addWidget(editor);
    layout->addWidget(editFlex);

    ColorThemes::SetFormColor(&window, 3, false);

    EXPECT_EQ(flex->BackColor(), gThemeBackColor[3]);
    EXPECT_EQ(flex->BackColorBkg(), gThemeBackColor[3]);
    EXPECT_EQ(flex->BackColorFixed(), gThemeBackColorFixed[3]);
    EXPECT_EQ(flex->ForeColorSel(), gThemeForeColorSel[3]);
    EXPECT_EQ(flex->GridColorFixed(), gThemeGridColorFixed[3]);
    EXPECT_EQ(flex->GridLinesFixed(), 1);

    EXPECT_EQ(list->ColorIndex, 3);
    EXPECT_EQ(list->BackColor(), int(gThemeBackColor[3]));
    EXPECT_EQ(list->BackColorSel(), int(gThemeBackColorSel[3]));
    // A system colour keeps its top bit through the grid's 32-bit members.
    EXPECT_EQ(quint32(list->ForeColor()), quint32(gThemeForeColor[3]));

    EXPECT_EQ(editor->BackColor(), long(gThemeBackColor[3]));
    EXPECT_EQ(editor->MarginColor, long(gThemeMarginColor[3]));

    EXPECT_EQ(editFlex->ColorIndex, 3);
    EXPECT_EQ(editFlex->BackColorFixed(), gThemeBackColorFixed[3]);
    EXPECT_EQ(editFlex->GetFlex()->BackColor(), gThemeBackColor[3]);
    // The record view's inner grid takes the theme as well.
    QTableView* inner = editFlex->GetFlex(false);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->palette().color(QPalette::Base), OleColor::ToQColor(gThemeBackColor[3]));
}

TEST_F(GridThemeTest, GridRoutinesTakeANegativeIndexAsThemeZero)
{
    FlexGrid flex;
    ColorThemes::ColorFlexGrid(&flex, -1);
    EXPECT_EQ(flex.BackColor(), gThemeBackColor[0]);
    EXPECT_EQ(flex.BackColorFixed(), OleColor::ButtonFace);

    ucMyGrid list;
    list.ColorIndex = 5;
    ColorThemes::ColorListGrid(&list, -3);
    EXPECT_EQ(list.ColorIndex, 0);
    EXPECT_EQ(list.BackColorSel(), int(gThemeBackColorSel[0]));

    // Past the tables: the number is kept, the colours are not touched.
    const qint64 back = flex.BackColor();
    ColorThemes::ColorListGrid(&list, 8);
    ColorThemes::ColorFlexGrid(&flex, 8);
    EXPECT_EQ(list.ColorIndex, 8);
    EXPECT_EQ(flex.BackColor(), back);
}

TEST_F(GridThemeTest, GridFontOptionsApplyEachOnTheirOwn)
{
    ucMyGrid grid;
    const QString name = grid.FontName();
    gGridFontName.clear();
    gGridFontSize = 13;
    ColorThemes::SetGridFont(&grid);
    EXPECT_EQ(grid.FontName(), name);
    EXPECT_EQ(grid.FontSize(), 13);
    gGridFontName = "DejaVu Sans Mono";
    gGridFontSize = 0;
    ColorThemes::SetGridFont(&grid);
    EXPECT_EQ(grid.FontName(), "DejaVu Sans Mono");
    EXPECT_EQ(grid.FontSize(), 13);
    gGridFontName.clear();
}
