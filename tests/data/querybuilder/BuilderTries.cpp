// The builder as a new user meets it on DEMO: two tables dragged in and joined, kept as a
// picture for a look by eye. Kept only where TVK_SCREENSHOTS names a folder.
#include "common/ImageLists.h"
#include "controls/shared/ucEditGrid.h"
#include "data/querybuilder/BuilderDragList.h"
#include "data/querybuilder/SchemaBrowser.h"
#include "data/querybuilder/Workspace.h"
#include "data/querybuilder/ucSQL.h"
#include "data/querybuilder/ucTable.h"
#include "platform/PopupMenu.h"
#include "support/RecordingDialogs.h"
#include "support/ora/DemoQueries.h"
#include "support/PictureFolder.h"

#include <QApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

TEST(BuilderTries, TwoBoxesAndAnOuterJoin)
{
    const QString folder = PictureFolder::Path();
    RecordingDialogs dialogs;
    ImageLists::Register();
    ucSQL b;
    b.resize(1300, 820);
    b.show();
    b.oraDatabase = Logon();
    b.username = "DEMO";
    b.LoadSchema();
    Workspace& ws = *b.workspace;
    SchemaBrowser& browser = *b.browser;
    const auto drop = [&](const QString& name, int x, int y, const char* key) {
        browser.ListView1->setCurrentItem(browser.ListView1->findItems(name, Qt::MatchExactly).value(0));
        PopupMenu::SetChooser([key](PopupMenu& m) { return m.IndexForKey(key); });
        ws.ObjectDragStarted(browser.SelectedName());
        ws.CanvasDrop(x, y);
        ws.ObjectDragEnded();
        PopupMenu::SetChooser(nullptr);
    };
    drop("EMPLOYEES", 600, 600, "allcolumn");
    drop("DEPARTMENTS", 4200, 1400, "addtable");
    BuilderDragList* list = ws.Box(1)->GetListView();
    list->setCurrentItem(list->findItems("DEPT_ID", Qt::MatchExactly).value(0));
    ws.ColumnDragStarted(1);
    BuilderDragList* target = ws.Box(2)->GetListView();
    ws.BoxDrop(2, target->visualItemRect(target->findItems("DEPT_ID", Qt::MatchExactly).value(0)).center());
    ws.ColumnDragEnded(1);
    ASSERT_EQ(b.Model().Links().size(), 1);
    const QueryLink l = b.Model().Links().first();
    ws.CanvasPress((l.X1 + l.X2) / 2, (l.Y1 + l.Y2) / 2, Qt::LeftButton);
    ws.CanvasClick();
    ws.ShowZone(4200, 1400);
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
    EXPECT_TRUE(b.grab().save(folder + "/querybuilder_two_boxes.png"));
}

} // namespace
