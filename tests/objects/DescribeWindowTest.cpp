#include "DemoPanels.h"
#include "DescribeWindowList.h"
#include "ProbePanel.h"

#include "common/DialogOpeners.h"
#include "common/ImageLists.h"
#include "controls/shared/cNoStatusBar.h"
#include "objects/DescribeOpener.h"
#include "objects/frmDescObj.h"
#include "objects/ucDesObj.h"
#include "ora/OraParameter.h"
#include "platform/IconRegistry.h"
#include "support/RecordingDialogs.h"

#include <QApplication>
#include <QPointer>

#include <gtest/gtest.h>

namespace {
void CloseAll()
{
    for (frmDescObj* w : OpenDescribeWindows())
        w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

DialogRequest RequestOn(const OraDatabasePtr& db, const QString& type, const QString& name)
{
    DialogRequest r;
    r.database = db;
    r.session = db->Session();
    r.username = "DEMO";
    r.servername = "DEMO";
    r.password = "demo";
    r.schema = "DEMO";
    r.objectType = type;
    r.names = name + "\t";
    return r;
}

class DescribeWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ImageLists::Register();
        ProbePanel::calls.clear();
        ProbePanel::For({0, 3, 10});
        ProbePanel::For({1, 12}, false);
    }
    void TearDown() override
    {
        CloseAll();
        ProbePanel::For({0, 3, 10}, false);
    }
    RecordingDialogs dialogs;
    OraDatabasePtr db = Demo();
};
} // namespace

TEST_F(DescribeWindowTest, TheSameKindKeepsItsPanelAnotherKindReplacesIt)
{
    ucDesObj d;
    d.oraDatabase = db;
    d.oraSession = db->Session();
    d.username = "DEMO";
    d.servername = "DEMO";
    d.ColorIndex = 2;
    d.resize(600, 400);
    d.InitObjects(0);
    QPointer<DetailPanel> table = d.Panel();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->objectName(), "ucObjOther1");
    EXPECT_EQ(table->oraDatabase, db);
    EXPECT_EQ(table->ColorIndex, 2);
    EXPECT_EQ(ProbePanel::calls, QStringList({"InitTab 0", "InitObject DEMO@DEMO"}));

    d.InitObjects(0);
    EXPECT_EQ(d.Panel(), table);
    EXPECT_EQ(d.findChildren<DetailPanel*>().size(), 1);
    EXPECT_EQ(ProbePanel::calls.size(), 2);

    // A procedure gets a panel of its own and no InitObject, which only tables and indexes have.
    d.InitObjects(3);
    EXPECT_TRUE(table.isNull());
    ASSERT_NE(d.Panel(), nullptr);
    EXPECT_EQ(d.findChildren<DetailPanel*>().size(), 1);
    EXPECT_EQ(ProbePanel::calls.mid(2), QStringList({"InitTab 3"}));

    d.sUser = "DEMO";
    d.sObject = "RAISE_SALARY";
    d.DescObject();
    EXPECT_EQ(ProbePanel::calls.last(), "DisObject DEMO.RAISE_SALARY");
    EXPECT_EQ(static_cast<ProbePanel*>(d.Panel())->status, "VALID");

    // Reset drops what the panel held, and the panel gets the describe panel's connection back.
    d.Reset();
    EXPECT_EQ(ProbePanel::calls.last(), "Reset");
    EXPECT_EQ(d.Panel()->oraDatabase, db);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(DescribeWindowTest, StatusBarShowsTheKindAndObjectCaptionTheConnection)
{
    struct Case {
        int kind;
        const char* object;
        bool viaSynonym;
        const char* icon; // key in the object-type pictures, "" for none
    };
    const Case cases[] = {
        {3, "RAISE_SALARY", false, "PROCEDURE"},
        // Reached through PUBLIC.RAISE_SALARY: the window shows the same.
        {3, "RAISE_SALARY", true, "PROCEDURE"},
        {0, "EMPLOYEES", false, "TABLE"},
        // The pictures have none for this kind: the panel goes without one.
        {10, "EMP_MV", false, ""},
    };
    for (const Case& c : cases) {
        auto* w = new frmDescObj;
        w->oraDatabase = db;
        w->oraSession = db->Session();
        w->username = "DEMO";
        w->servername = "DEMO";
        w->sUser = "DEMO";
        w->sObject = c.object;
        bool syn = c.viaSynonym;
        w->InitObjects(c.kind, syn, c.viaSynonym ? "PUBLIC" : "", c.viaSynonym ? c.object : "");
        w->show();
        const QString type = GetObjectTypeName(c.kind);
        cNoStatusBar* bar = w->StatusBar();
        ASSERT_EQ(bar->PanelCount(), 2);
        EXPECT_EQ(bar->PanelKey(1), "TYPE");
        EXPECT_EQ(bar->PanelKey(2), "OBJECT");
        EXPECT_EQ(bar->PanelText("TYPE"), type);
        EXPECT_EQ(bar->PanelText("OBJECT"), QString("DEMO.") + c.object);
        const int picture = IconRegistry::Instance().Position("ilObjectType", c.icon);
        EXPECT_EQ(bar->PanelIcon("TYPE"), QString(c.icon).isEmpty() ? -1 : picture - 1) << type;
        EXPECT_TRUE(QString(c.icon).isEmpty() || picture > 0);
        EXPECT_EQ(w->windowTitle(), "DEMO@DEMO");
        // The panel fills the window above the status bar.
        EXPECT_GT(w->DescribePanel()->height(), w->height() / 2);
        EXPECT_EQ(w->DescribePanel()->Panel()->sObject, QString()); // nothing shown before DescObject
        w->DescObject();
        EXPECT_EQ(w->DescribePanel()->Panel()->sObject, c.object);
        w->close();
    }
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(DescribeWindowTest, AKindWithoutAPanelClassIsSaidAndTheWindowStaysEmpty)
{
    QPointer<frmDescObj> w = new frmDescObj;
    w->oraDatabase = db;
    w->oraSession = db->Session();
    w->username = "DEMO";
    w->servername = "DEMO";
    w->sUser = "DEMO";
    w->sObject = "ADDRESS_T";
    bool syn = false;
    w->InitObjects(12, syn, "DEMO", "ADDRESS_T");
    w->show();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.Last().text, "There is no detail panel for objects of type TYPE.");
    EXPECT_EQ(w->DescribePanel()->Panel(), nullptr);
    EXPECT_TRUE(w->findChildren<DetailPanel*>().isEmpty());
    EXPECT_EQ(w->StatusBar()->PanelText("TYPE"), "TYPE");
    EXPECT_EQ(w->StatusBar()->PanelIcon("TYPE"), -1);
    // Asking again for the same kind says nothing more; describing does nothing.
    w->DescribePanel()->InitObjects(12);
    w->DescObject();
    EXPECT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(w->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

TEST_F(DescribeWindowTest, OpenersRefuseWhatCannotBeShown)
{
    struct Case {
        const char* type;
        const char* message; // "" when a window opens
    };
    const Case cases[] = {
        {"PROCEDURE", ""},
        {"PACKAGE BODY", "Describe object type PACKAGE BODY is  not supported!"},
        {"TYPE", "Describe object type TYPE is  not supported!"},   // in the index, no panel class
        {"INDEX", "Describe object type INDEX is  not supported!"}, // no class registered here
    };
    DescribeOpener::Register();
    for (const Case& c : cases) {
        dialogs.shown.clear();
        DialogRequest r = RequestOn(db, c.type, "RAISE_SALARY");
        r.selectAnyTable = true;
        r.colorIndex = 3;
        ASSERT_TRUE(DialogOpeners::Open("ShowDescribeObject", r));
        const QList<frmDescObj*> open = OpenDescribeWindows();
        if (QString(c.message).isEmpty()) {
            EXPECT_TRUE(dialogs.shown.isEmpty()) << c.type;
            ASSERT_EQ(open.size(), 1) << c.type;
            EXPECT_EQ(open[0]->StatusBar()->PanelText("OBJECT"), "DEMO.RAISE_SALARY");
            const DetailPanel* panel = open[0]->DescribePanel()->Panel();
            EXPECT_EQ(static_cast<const ProbePanel*>(panel)->status, "VALID");
            EXPECT_TRUE(panel->isSelectAnyTable);
            EXPECT_EQ(panel->ColorIndex, 3);
            EXPECT_EQ(panel->password, "demo");
        } else {
            ASSERT_EQ(dialogs.shown.size(), 1) << c.type;
            EXPECT_EQ(dialogs.Last().text, c.message);
            EXPECT_TRUE(open.isEmpty()) << c.type;
        }
        CloseAll();
    }
    DialogOpeners::Register("ShowDescribeObject", {});
}

TEST_F(DescribeWindowTest, ClosingKeepsTheOpenersBindsAndItsConnection)
{
    // The opener's own binds, as a worksheet's variable and the name lookup leave them.
    RebindParameter(db, "x", OraValue(QString("kept")), OraParamDir::Input);
    RebindParameter(db, "owner", OraValue(QString("DEMO")), OraParamDir::Input);
    ASSERT_EQ(DescribeOpener::Open(RequestOn(db, "PROCEDURE", "RAISE_SALARY")), QString());
    ASSERT_EQ(OpenDescribeWindows().size(), 1);
    QPointer<frmDescObj> w = OpenDescribeWindows()[0];
    // The panel bound "type" on the shared collection; it leaves with the window.
    ASSERT_NE(db->Parameters().Find("type"), nullptr);
    emit w->DescribePanel()->Panel()->CloseWin(); // the panel asks for its window to close
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(db->Parameters().Find("type"), nullptr);
    ASSERT_NE(db->Parameters().Find("x"), nullptr);
    EXPECT_EQ(db->Parameters()["x"].Value().ToString(), "kept");
    EXPECT_NE(db->Parameters().Find("owner"), nullptr);
    OraDynasetPtr d = db->CreateDynaset("SELECT :x FROM dual", 4);
    EXPECT_EQ(GetFieldText(d, 0), "kept");

    // An opener that closes first takes nothing from the window: it still reloads.
    OraDatabasePtr opener = Demo();
    ASSERT_EQ(DescribeOpener::Open(RequestOn(opener, "TABLE", "EMPLOYEES")), QString());
    w = OpenDescribeWindows()[0];
    std::weak_ptr<OraDatabase> gone = opener;
    opener.reset();
    EXPECT_FALSE(gone.expired());
    auto* panel = static_cast<ProbePanel*>(w->DescribePanel()->Panel());
    panel->status.clear();
    w->DescObject();
    EXPECT_EQ(panel->status, "VALID");
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.expired());
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(DescribeWindowTest, TheBrowserOpensOneWindowPerSelectedObjectOfItsKind)
{
    EXPECT_EQ(Panel(0, db)->ToolButton("open"), nullptr); // absent until the window exists
    DescribeOpener::Register();
    auto p = Panel(0, db);
    ASSERT_NE(p->ToolButton("open"), nullptr);
    p->lvObjects->clearSelection();
    const QStringList all = Names(*p);
    for (const QString& n : {QString("DEPARTMENTS"), QString("EMPLOYEES")})
        p->lvObjects->selectionModel()->select(p->Model()->index(int(all.indexOf(n)), 0), QItemSelectionModel::Select);
    p->DoObjectCommand("open");
    QStringList shown;
    for (frmDescObj* w : OpenDescribeWindows()) {
        EXPECT_EQ(w->StatusBar()->PanelText("TYPE"), "TABLE");
        EXPECT_EQ(static_cast<ProbePanel*>(w->DescribePanel()->Panel())->status, "VALID");
        EXPECT_EQ(w->oraDatabase, db);
        shown << w->StatusBar()->PanelText("OBJECT");
    }
    shown.sort();
    EXPECT_EQ(shown, QStringList({"DEMO.DEPARTMENTS", "DEMO.EMPLOYEES"}));
    EXPECT_TRUE(dialogs.shown.isEmpty());
    DialogOpeners::Register("ShowDescribeObject", {});
}
