// The object window on the demo instance kept as pictures for a look by eye where
// TVK_SCREENSHOTS names a folder. The walk through the main window's menu lives with the
// other screenshots.
#include "DemoPanels.h"
#include "objects/ObjectListModel.h"
#include "objects/frmViewObj.h"
#include "objects/ucObjFm.h"
#include "ora/OraDatabase.h"
#include "ora/OraSession.h"
#include "support/EventWait.h"
#include "support/RecordingDialogs.h"
#include "support/PictureFolder.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

TEST(ObjectWindowPictures, DemoInstance)
{
    const QString dir = PictureFolder::Path();
    RecordingDialogs dialogs;
    const auto window = ShownWindow(Demo(), 900, 560);
    frmViewObj& w = *window;
    Pump(300);
    w.grab().save(dir + "/objwin_1_tables.png");
    w.ClickTab(9);
    Pump(200);
    w.grab().save(dir + "/objwin_2_synonyms.png");
    ucObjFm* p = w.Panel(9);
    p->cmbSchemaN->setEditText("S%");
    QTest::keyClick(p->cmbSchemaN->lineEdit(), Qt::Key_Return);
    Pump(300);
    if (QWidget* popup = p->cmbSchemaN->view()->window(); popup && popup->isVisible())
        popup->grab().save(dir + "/objwin_3_schema_dropdown.png");
    p->cmbSchemaN->hidePopup();
    p->cmbSchemaN->setEditText("DEMO");
    QTest::keyClick(p->cmbSchemaN->lineEdit(), Qt::Key_Return);
    w.ClickTab(8);
    Pump(200);
    w.OpenSelectedOnRight();
    w.ClickTab(0);
    Pump(200);
    w.grab().save(dir + "/objwin_4_sequence_right.png");
    w.CloseKindWindow(8);
    ucObjFm* t = w.Panel(0);
    t->SelectTab(3);
    t->cmbSearch->setEditText("EMP%");
    QTest::keyClick(t->cmbSearch->lineEdit(), Qt::Key_Return);
    Pump(200);
    w.grab().save(dir + "/objwin_5_search.png");
    for (const auto& d : dialogs.shown)
        std::printf("dialog: %s\n", qPrintable(d.text));
    EXPECT_TRUE(dialogs.shown.isEmpty());
    w.close();
}

TEST(ObjectWindowPictures, SelectorFieldList)
{
    const QString dir = PictureFolder::Path();
    RecordingDialogs dialogs;
    auto db = Demo();
    ucObjFm p;
    p.oraDatabase = db;
    p.oraSession = db->Session();
    p.username = "DEMO";
    p.gParentType = "SQLWIN";
    p.gShowSelectorOnly = true;
    p.gShowDetail = true;
    p.resize(260, 520);
    p.InitObjects(0);
    p.show();
    Pump(200);
    const QModelIndex row = p.Model()->index(2, 0);
    p.lvObjects->setCurrentIndex(row);
    emit p.lvObjects->clicked(row);
    Pump(200);
    p.grab().save(dir + "/selector_fields.png");
    EXPECT_TRUE(dialogs.shown.isEmpty());
}
