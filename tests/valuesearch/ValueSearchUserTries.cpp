// What a new user tries in Fennrow, played through the real window on the demo database and
// kept as pictures for a look by eye where TVK_SCREENSHOTS names a folder.
#include "valuesearch/frmFennquest.h"

#include "companion/CompanionCommandLine.h"
#include "controls/flexgrid/FlexGrid.h"
#include "controls/shared/ucText.h"
#include "ora/embedded/EmbeddedInstance.h"
#include "support/EventWait.h"
#include "support/RecordingDialogs.h"
#include "support/companion/CompanionStartUp.h"
#include "support/PictureFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

TEST(ValueSearchUserTries, SearchSalesBrowseSortCopyAndStop)
{
    const QString dir = PictureFolder::Path();
    EmbeddedInstance::Get().Reset();
    RecordingDialogs dialogs;
    frmFennquest w;
    w.resize(1100, 800);
    AnswerLogonAsDemo(w, dir + "/fennrow_logon.png");
    ASSERT_TRUE(w.Load(CompanionCommandLine::Read({}, nullptr)));
    EXPECT_EQ(w.windowTitle(), "Fennrow Finder - DEMO@DEMO");
    w.showNormal();
    w.resize(1100, 800);
    Pump(200);
    w.grab().save(dir + "/fennrow_start.png");

    w.chkView->setChecked(true);
    // past CONTACT_NOTES_NT, a nested table's storage table that is read through its column only
    w.chkIgnoreError->setChecked(true);
    w.txtSearch->setText("SALES");
    w.ToolbarClick("search");
    ASSERT_TRUE(WaitFor([&] { return !w.Searching(); }));
    Pump();
    w.grab().save(dir + "/fennrow_sales_found.png");
    ASSERT_EQ(w.MSFlexGrid1->Rows(), 4);
    EXPECT_EQ(w.MSFlexGrid1->TextMatrix(3, 2), "EMP_DETAILS");
    EXPECT_EQ(w.MSFlexGrid1->TextMatrix(3, 4), "5");
    EXPECT_EQ(w.MSFlexGrid1->TextMatrix(2, 4), "4");

    const QRect cell = w.MSFlexGrid1->visualRect(w.MSFlexGrid1->model()->index(2, 1));
    QTest::mouseClick(w.MSFlexGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_TRUE(WaitFor([&] { return !w.LoadingRows(); }));
    Pump(150);
    w.grab().save(dir + "/fennrow_emp_details_rows.png");
    EXPECT_EQ(w.MSFlexGrid2->Rows(), 6);

    QHeaderView* header = w.MSFlexGrid1->horizontalHeader();
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {},
                       QPoint(header->sectionViewportPosition(3) + 5, header->height() / 2));
    Pump(150);
    w.grab().save(dir + "/fennrow_sorted_by_records.png");

    w.MSFlexGrid2->setFocus();
    w.MSFlexGrid2->selectAll();
    QTest::keyClick(w.MSFlexGrid2, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(QApplication::clipboard()->text().contains("SALES"));

    w.cmbUser->setEditText("<All>");
    w.txtSearch->setText("E");
    w.ToolbarClick("search");
    Pump(30);
    w.ToolbarClick("stop");
    Pump(10);
    w.grab().save(dir + "/fennrow_stopping.png");
    ASSERT_TRUE(WaitFor([&] { return !w.Searching(); }));
    Pump();
    w.grab().save(dir + "/fennrow_aborted.png");
    EXPECT_EQ(w.PanelText(3), "Search Aborted.");
    w.close();
    EmbeddedInstance::Get().Reset();
}
