// The result grid's surface: where the views and bars go, and the properties that reach
// through to the grid and the record view.
#include "controls/flexgrid/FlexGrid.h"
#include "data/grid/ucEditFlex.h"

#include "controls/shared/KeyedToolbar.h"
#include "controls/shared/ucEditGrid.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraSession.h"
#include "ora/core/OraTypes.h"
#include "platform/OleColor.h"
#include "platform/Twips.h"
#include "support/RecordingDialogs.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

#include <gtest/gtest.h>

namespace {
struct Surface : ::testing::Test {
    void SetUp() override
    {
        grid.resize(640, 480);
        grid.show();
        QApplication::processEvents();
    }
    // An updatable result, so edit mode can be switched on.
    void BindUpdatable()
    {
        session = OraSession::Create();
        db = session->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("demo/demo"));
        db->ExecuteSQL(QStringLiteral("create table t (n number, s varchar2(10))"));
        db->ExecuteSQL(QStringLiteral("insert into t values (1, 'a')"));
        grid.SetDynaset(db->CreateDynaset(QStringLiteral("select n, s from t"), OraDyn::Default), db, session);
        grid.Refresh();
    }
    KeyedToolbar* bar(const char* name) { return grid.Toolbar(QString::fromLatin1(name)); }

    RecordingDialogs dialogs;
    OraSessionPtr session;
    OraDatabasePtr db;
    ucEditFlex grid;
};
} // namespace

TEST_F(Surface, ViewsShareTheTopLeftCornerAndTheFullWidth)
{
    const int W = grid.width(), H = grid.height();
    EXPECT_EQ(grid.GetFlex()->geometry(), QRect(0, 0, W, H));
    EXPECT_EQ(grid.RecordView()->geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(grid.RecordView()->width(), W);
    const int recH = H - bar("tbLeft")->sizeHint().height() - Twips::ToPixelsY(40);
    EXPECT_EQ(grid.RecordView()->height(), recH);
    EXPECT_EQ(bar("tbLeft")->geometry().topLeft(), QPoint(0, recH + Twips::ToPixelsY(20)));
    EXPECT_EQ(bar("tbRight")->x() + bar("tbRight")->width(), W);
    EXPECT_EQ(bar("tbRight")->y(), bar("tbLeft")->y());
    EXPECT_EQ(bar("tbAdd")->geometry().topLeft(), bar("tbLeft")->geometry().topLeft());
    EXPECT_FALSE(bar("tbEdit")->isVisible());
    EXPECT_FALSE(bar("tbDel")->isVisible());
}

TEST_F(Surface, EditModeShortensTheGridForItsBars)
{
    BindUpdatable();
    ASSERT_EQ(grid.EditMode, 1);
    grid.SetEditable(true);
    ASSERT_EQ(grid.EditMode, 2);
    const int W = grid.width(), H = grid.height();
    const int gridH = H - bar("tbEdit")->sizeHint().height() - Twips::ToPixelsY(40);
    EXPECT_EQ(grid.GetFlex()->geometry(), QRect(0, 0, W, gridH));
    EXPECT_TRUE(bar("tbEdit")->isVisible());
    EXPECT_TRUE(bar("tbDel")->isVisible());
    EXPECT_EQ(bar("tbEdit")->geometry().topLeft(), QPoint(0, gridH + Twips::ToPixelsY(20)));
    EXPECT_EQ(bar("tbDel")->x() + bar("tbDel")->width(), W);
    grid.SetEditable(false);
    EXPECT_EQ(grid.GetFlex()->height(), H);
    EXPECT_FALSE(bar("tbEdit")->isVisible());
}

TEST_F(Surface, EditIndicatorTakesTheFixedColourAndHidesWithoutAllowEdit)
{
    // Before edit mode was ever set up the indicator is left alone.
    grid.setBackColorFixed(OleColor::Rgb(10, 20, 30));
    EXPECT_TRUE(grid.EditIndicator()->pixmap().isNull());
    EXPECT_EQ(grid.RecordView()->BackColorFixed(), OleColor::Rgb(10, 20, 30));
    BindUpdatable();
    grid.setBackColorFixed(OleColor::Rgb(200, 100, 50));
    EXPECT_EQ(grid.EditIndicator()->palette().color(QPalette::Window), QColor(200, 100, 50));
    EXPECT_TRUE(grid.EditIndicator()->isVisible());
    grid.AllowEdit = false;
    grid.resize(600, 400);
    QApplication::processEvents();
    EXPECT_FALSE(grid.EditIndicator()->isVisible());
}

TEST_F(Surface, PropertiesReachTheGridAndTheRecordView)
{
    EXPECT_EQ(grid.GetFlex(true), static_cast<QTableView*>(grid.GetFlex()));
    EXPECT_EQ(grid.GetFlex(false), grid.RecordView()->GetFlex());

    grid.setCols(3);
    grid.setRows(1);
    grid.AddItem(QStringLiteral("1\ta\tb"));
    grid.AddItem(QStringLiteral("3\tc\td"), -1);
    grid.AddItem(QStringLiteral("2\tx\ty"), 2);
    EXPECT_EQ(grid.rows(), 4);
    EXPECT_EQ(grid.TextMatrix(1, 1), QStringLiteral("a"));
    EXPECT_EQ(grid.TextMatrix(2, 0), QStringLiteral("2"));
    EXPECT_EQ(grid.TextMatrix(3, 2), QStringLiteral("d"));

    grid.setColWidth(1, 1500);
    EXPECT_NEAR(grid.ColWidth(1), 1500, 15);
    grid.setTag(QStringLiteral("keep"));
    EXPECT_EQ(grid.Tag(), QStringLiteral("keep"));
    grid.setBackColorSel(OleColor::Rgb(1, 2, 3));
    EXPECT_EQ(grid.BackColorSel(), OleColor::Rgb(1, 2, 3));
    EXPECT_EQ(grid.RecordView()->BackColorSel(), OleColor::Rgb(1, 2, 3));
    grid.setScrollBars(0);
    EXPECT_EQ(grid.ScrollBars(), 0);
    EXPECT_EQ(grid.RecordView()->ScrollBars(), 0);

    QFont f = grid.GetFlex()->font();
    f.setPointSizeF(8.25);
    grid.GetFlex()->setFont(f);
    EXPECT_EQ(grid.FontSize(), 8);
    grid.setFontSize(12);
    EXPECT_EQ(grid.FontSize(), 12);
    EXPECT_EQ(grid.RecordView()->FontSize(), 12);
}

TEST_F(Surface, DisablingLocksTextBoxesAndDisablesTheRest)
{
    grid.SetEnabled(false);
    EXPECT_TRUE(grid.isEnabled());
    for (QWidget* w : grid.GetControls()) {
        if (auto* le = qobject_cast<QLineEdit*>(w)) {
            EXPECT_TRUE(le->isEnabled()) << w->objectName().toStdString();
            EXPECT_TRUE(le->isReadOnly()) << w->objectName().toStdString();
        } else {
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        }
    }
    grid.SetEnabled(true);
    EXPECT_TRUE(grid.GetFlex()->isEnabled());
}
