#include "controls/grid/ucMyGrid.h"
#include "ora/OraDatabase.h"
#include "ora/OraSession.h"
#include "platform/ProgramFolder.h"
#include "platform/RegistryStore.h"
#include "sql/engine/ucMyVariable.h"
#include "support/RecordingDialogs.h"

#include <QFile>
#include <QToolButton>

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

#include "support/QtPrint.h"

#include <QRegularExpression>
#include <QStringList>

class VariablePanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = OraSession::Create()->OpenDatabase("DEMO", "DEMO", "demo");
        panel.oraDatabase = db;
        panel.resize(500, 200);
        panel.show();
    }
    RecordingDialogs dialogs;
    OraDatabasePtr db;
    ucMyVariable panel;
};

TEST_F(VariablePanel, RefreshShowsReturnedValuesByType)
{
    EXPECT_EQ(panel.rows(), QStringLiteral("0"));
    EXPECT_EQ(panel.TextMatrix(0, 2), QStringLiteral("Value"));
    db->Parameters().Add("N", OraValue(42), 3, 3);
    db->Parameters().Add("S", OraValue(), 3, 1);
    db->Parameters().Add("C", OraValue(), 3, 112);
    panel.AddVariable("N", "1", "Integer");
    panel.AddVariable("S", "was", "String");
    panel.AddVariable("C", "<CLOB>", "CLOB");
    panel.AddVariable("&X", "typed", "Substitution");
    panel.RefreshVariables();
    EXPECT_EQ(panel.TextMatrix(1, 2), QStringLiteral("42"));
    EXPECT_EQ(panel.TextMatrix(2, 2), QString());
    EXPECT_EQ(panel.TextMatrix(3, 2), QStringLiteral("<CLOB>"));
    EXPECT_EQ(panel.TextMatrix(4, 2), QStringLiteral("typed"));
    EXPECT_TRUE(dialogs.shown.isEmpty());

    // a row without its parameter reports it and the others still refresh
    panel.AddVariable("GONE", "v", "String");
    panel.RefreshVariables();
    EXPECT_EQ(dialogs.shown.size(), 1);

    panel.ClearVariables();
    EXPECT_EQ(panel.rows(), QStringLiteral("0"));
    EXPECT_EQ(db->Parameters().Count(), 0);
}

TEST_F(VariablePanel, ValueButtonFollowsTheValueColumn)
{
    panel.AddVariable("D", "", "CLOB");
    panel.AddVariable("S", "x", "String");
    db->Parameters().Add("D", OraValue(), 3, 112);
    ucMyGrid* g = panel.Grid();
    g->SetRow(1);
    g->SetCol(2);
    emit g->SelectionChange(1, 2);
    EXPECT_TRUE(panel.MoreButton()->isVisible());
    ASSERT_NE(panel.MoreButton()->menu(), nullptr); // drop-down for LOBs
    QStringList items;
    for (QAction* a : panel.MoreButton()->menu()->actions())
        items << a->text() + "=" + a->data().toString();
    EXPECT_EQ(items, (QStringList{"Open=", "Open with...=openwith", "Save as...=saveAs"}));
    EXPECT_GT(g->ColWidth(2), g->ColWidth(1)); // the value gets the room
    g->SetRow(2);
    emit g->SelectionChange(2, 2);
    EXPECT_TRUE(panel.MoreButton()->isVisible());
    EXPECT_EQ(panel.MoreButton()->menu(), nullptr);
    emit g->SelectionChange(2, 1);
    EXPECT_FALSE(panel.MoreButton()->isVisible());

    g->SetRow(1);
    panel.ButtonClick();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.Last().text, QStringLiteral("Cannot open Null value."));
    panel.ButtonMenuClick("saveAs");
    EXPECT_EQ(dialogs.Last().text, QStringLiteral("Cannot save Null value."));
}

// Through ODBC a cursor the driver returned no result set for holds the driver's message:
// the value button says it and opens no cursor window.
TEST(PanelOdbc, ACursorWithoutAResultSetShowsTheDriversMessage)
{
    const char* driver = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";
    if (!QFile::exists(QString::fromLatin1(driver)))
        GTEST_SKIP() << "SQLite ODBC driver not installed";
    RegistryStore::ResetInstance();
    RegistryStore::Instance().SetValue("Software\\tvk\\database", "OdbcConnectString",
                                       QString("DRIVER=%1;Database={DBQ};UID={UID};PWD={PWD}").arg(driver));
    RecordingDialogs dialogs;
    OraSessionPtr session = OraSession::Create();
    OraDatabasePtr db = session->OpenDatabase(ProgramFolder::File("cursor-panel.db"), "tester/secret");
    db->ExecuteSQL("create table tc (id integer)");
    db->Parameters().Add("C1", OraValue(), 2, 102);
    db->Parameters().Add("C2", OraValue(), 2, 102);
    db->ExecuteSQL("select id from tc where id in (:C1, :C2, 1)");
    const QString message = db->Parameters()["C2"].Value().ToString();
    ASSERT_FALSE(message.isEmpty());

    ucMyVariable panel;
    panel.oraDatabase = db;
    panel.oraSession = session;
    int viewerCalls = 0;
    ucMyVariable::CursorViewer() = [&](const OraDynasetPtr&, const OraDatabasePtr&, const OraSessionPtr&, int, QWidget*) {
        ++viewerCalls;
    };
    panel.AddVariable("C2", "<Cursor>", "Cursor");
    panel.Grid()->SetRow(1);
    panel.ButtonClick();
    ucMyVariable::CursorViewer() = nullptr;
    EXPECT_EQ(viewerCalls, 0);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.Last().text, message);
}
