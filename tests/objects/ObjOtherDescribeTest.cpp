// The stored-object panel's ways into the Describe panel and window on the demo instance:
// a synonym's target under its Info grid, Ctrl+D in the editor, the dependency tree's browse.
#include "DemoPanels.h"
#include "DescribeWindowList.h"
#include "ProbePanel.h"

#include "controls/editor/CodeMax.h"
#include "controls/editor/rtCM.h"
#include "controls/grid/ucMyGrid.h"
#include "controls/shared/cNoStatusBar.h"
#include "objects/DescribeOpener.h"
#include "objects/frmDescObj.h"
#include "objects/ucDesObj.h"
#include "objects/ucObjOther.h"
#include "objects/ucReference.h"
#include "platform/Twips.h"
#include "support/RecordingDialogs.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {
struct ObjOtherDescribe : ::testing::Test {
    RecordingDialogs dialogs;
    OraDatabasePtr db = Demo();
    std::unique_ptr<ucObjOther> panel;

    void SetUp() override
    {
        ucObjOther::Register();
        ProbePanel::For({0}); // tables: a panel reading the status on the connection it got
    }
    void TearDown() override
    {
        panel.reset();
        for (frmDescObj* w : OpenDescribeWindows())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ProbePanel::For({0}, false);
    }
    ucObjOther& Make(int kind, const QString& object)
    {
        panel = std::make_unique<ucObjOther>();
        panel->oraDatabase = db;
        panel->oraSession = db->Session();
        panel->username = "DEMO";
        panel->servername = "DEMO";
        panel->password = "demo";
        panel->isSelectAnyTable = true;
        panel->resize(900, 700);
        int k = kind;
        panel->InitTab(k);
        panel->sUser = "DEMO";
        panel->sObject = object;
        panel->show();
        return *panel;
    }
    static QRect Box(QWidget* w) { return w->geometry(); }
    void Flush()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};
} // namespace

TEST_F(ObjOtherDescribe, SynonymInfoShowsItsTargetBelowAndNestsNoFurther)
{
    db->ExecuteSQL("CREATE SYNONYM SYN_OF_SYN FOR EMP");
    db->ExecuteSQL("CREATE SYNONYM LOOP_A FOR LOOP_B");
    db->ExecuteSQL("CREATE SYNONYM LOOP_B FOR LOOP_A");
    struct Case {
        const char* synonym;
        const char* target;      // what the panel below shows
        bool targetIsSynonym;    // its own Info grid, with no describe panel inside
    } cases[] = {
        {"EMP", "DEMO.EMPLOYEES", false},
        {"SYN_OF_SYN", "DEMO.EMP", true},
        {"LOOP_A", "DEMO.LOOP_B", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.synonym);
        ucObjOther& p = Make(9, c.synonym);
        ASSERT_NE(p.Picture2, nullptr); // from InitTab on, hidden till the Info tab shows it
        p.SelectTab("Info");
        Flush();
        ASSERT_NE(p.ucDesObj1, nullptr);
        EXPECT_TRUE(p.ucDesObj1->isVisible());
        EXPECT_TRUE(p.Picture2->isVisible());
        DetailPanel* inner = p.ucDesObj1->Panel();
        ASSERT_NE(inner, nullptr);
        EXPECT_EQ(inner->sUser + "." + inner->sObject, c.target);
        EXPECT_EQ(inner->oraDatabase, db);
        EXPECT_EQ(inner->password, "demo");
        // grid above the bar, the target below it, 20 twips apart
        EXPECT_LT(Box(p.msFlexFrame).bottom(), Box(p.Picture2).top());
        EXPECT_LT(Box(p.Picture2).bottom(), Box(p.ucDesObj1).top());
        EXPECT_EQ(Box(p.Picture2).top(), Twips::ToPixelsY(p.SplitterTop()));
        int l = 0, t = 0, w = 0, h = 0; // until the bar is moved, all four rows show above it
        p.msFlexFrame->CellBoundary(4, 1, l, t, w, h);
        EXPECT_GT(h, 0);
        EXPECT_LE(Twips::ToPixelsY(t + h), p.msFlexFrame->height());
        if (c.targetIsSynonym) {
            auto* nested = qobject_cast<ucObjOther*>(inner);
            ASSERT_NE(nested, nullptr);
            EXPECT_EQ(nested->SelectedTabKey(), "Info");
            EXPECT_EQ(nested->msFlexFrame->TextMatrix(1, 2), c.target);
            EXPECT_EQ(nested->ucDesObj1, nullptr);
            EXPECT_FALSE(nested->Picture2->isVisible());
            EXPECT_GT(nested->msFlexFrame->height(), nested->height() / 2); // the grid takes the tab
        } else {
            EXPECT_EQ(static_cast<ProbePanel*>(inner)->status, "VALID");
        }
        EXPECT_TRUE(dialogs.shown.isEmpty());
        p.SelectTab("Dependencies");
        EXPECT_FALSE(p.ucDesObj1->isVisible());
        EXPECT_FALSE(p.Picture2->isVisible());
    }
    for (const char* s : {"SYN_OF_SYN", "LOOP_A", "LOOP_B"})
        db->ExecuteSQL(QString("DROP SYNONYM ") + s);
}

TEST_F(ObjOtherDescribe, SplitterDragsWithinItsLimitsAndTheTabFollows)
{
    ucObjOther& p = Make(9, "EMP");
    p.SelectTab("Info");
    Flush();
    QWidget* bar = p.Picture2;
    const auto mouse = [&](QEvent::Type t, int y) {
        QMouseEvent e(t, QPointF(5, y), bar->mapToGlobal(QPointF(5, y)), Qt::LeftButton,
                      t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &e);
    };
    const int frame = Twips::FromPixelsY(p.frmDetails->height());
    const int barH = Twips::FromPixelsY(bar->height());
    struct Case {
        int offset;  // pixels from the bar's top
        int top;     // twips afterwards
    } cases[] = {
        {-2000, 500},
        {Twips::ToPixelsY(600), 1100},
        {5000, frame - barH - 1000},
    };
    for (const Case& c : cases) {
        mouse(QEvent::MouseMove, c.offset); // not pressed: nothing moves
        EXPECT_NE(p.SplitterTop(), c.top);
        const int before = p.SplitterTop();
        mouse(QEvent::MouseButtonPress, 0);
        mouse(QEvent::MouseMove, c.offset);
        mouse(QEvent::MouseButtonRelease, c.offset);
        Flush();
        if (c.top == 1100)
            EXPECT_NEAR(p.SplitterTop(), 1100, 2 * Twips::FromPixelsY(1)) << before;
        else
            EXPECT_EQ(p.SplitterTop(), c.top);
        EXPECT_EQ(bar->y(), Twips::ToPixelsY(p.SplitterTop()));
        EXPECT_LT(Box(p.msFlexFrame).bottom(), bar->y());
        EXPECT_GT(p.ucDesObj1->y(), Box(bar).bottom());
    }
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 1), bar->mapToGlobal(QPointF(5, 1)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &dbl);
    Flush();
    EXPECT_EQ(p.SplitterTop(), 500);
    EXPECT_EQ(bar->y(), Twips::ToPixelsY(500));
}

TEST_F(ObjOtherDescribe, CtrlDDescribesTheWordAtTheCaret)
{
    struct Case {
        const char* text;
        const char* object;  // the window's OBJECT panel, "" when none opens
        const char* message; // the message box, "" for none
    } cases[] = {
        {"  UPDATE employees SET", "DEMO.EMPLOYEES", ""},
        {"  UPDATE demo.employees SET", "DEMO.EMPLOYEES", ""},
        {"  UPDATE nothing_such SET", "", "Object \"NOTHING_SUCH\" not found !"},
    };
    ucObjOther& p = Make(3, "RAISE_SALARY");
    p.SelectTab("Code");
    ASSERT_NE(p.rtbFrame, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        dialogs.shown.clear();
        p.rtbFrame->SetText(c.text);
        const int caret = int(QString(c.text).indexOf(" SET")) - 2;
        p.rtbFrame->SetSelStart(caret);
        p.rtbFrame->SetSelEnd(caret);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_D, Qt::ControlModifier);
        QApplication::sendEvent(p.rtbFrame->CodeMax1, &press);
        Flush();
        const QList<frmDescObj*> open = OpenDescribeWindows();
        ExpectDescribed(open, c.object, db);
        for (frmDescObj* w : open)
            w->close();
        Flush();
        ASSERT_EQ(dialogs.shown.size(), QString(c.message).isEmpty() ? 0 : 1);
        if (!dialogs.shown.isEmpty())
            EXPECT_EQ(dialogs.Last().text, c.message);
    }
    EXPECT_TRUE(p.rtbFrame->Text().contains("nothing_such")); // the editor kept its own text
}

TEST_F(ObjOtherDescribe, DependencyBrowseOpensTheRowsObject)
{
    struct Case {
        int kind;
        const char* object;
        const char* rowName;
        const char* rowType;
        const char* windowType;
    } cases[] = {
        {6, "EMP_SALARY_AUDIT", "EMPLOYEES", "TABLE", "TABLE"},
        {5, "EMP_API", "EMP_API", "PACKAGE BODY", "PACKAGE"}, // a body opens as its package
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        ucObjOther& p = Make(c.kind, c.object);
        p.SelectTab("Dependencies");
        ucMyGrid* g = p.ucReference1->Grid();
        int row = 0;
        for (int r = 1; r <= g->rows() && !row; ++r)
            if (g->TextMatrix(r, 2) == c.rowName && g->TextMatrix(r, 3) == c.rowType)
                row = r;
        ASSERT_GT(row, 0);
        g->SetRow(row);
        g->cmdBrowse()->click();
        Flush();
        const QList<frmDescObj*> open = OpenDescribeWindows();
        ASSERT_EQ(open.size(), 1);
        EXPECT_EQ(open[0]->StatusBar()->PanelText("TYPE"), c.windowType);
        EXPECT_EQ(open[0]->StatusBar()->PanelText("OBJECT"), QString("DEMO.") + c.rowName);
        EXPECT_EQ(open[0]->oraDatabase, db);
        EXPECT_EQ(open[0]->password, "demo");
        EXPECT_TRUE(open[0]->isSelectAnyTable);
        EXPECT_TRUE(dialogs.shown.isEmpty());
        open[0]->close();
        Flush();
    }
}

TEST_F(ObjOtherDescribe, ResetDropsTheTargetsConnectionToo)
{
    ucObjOther& p = Make(9, "EMP");
    p.SelectTab("Info");
    ASSERT_NE(p.ucDesObj1, nullptr);
    p.Reset();
    EXPECT_EQ(p.ucDesObj1->oraDatabase, nullptr);
    EXPECT_EQ(p.ucDesObj1->Panel()->oraDatabase, nullptr);
    auto fresh = Demo();
    p.oraDatabase = fresh;
    p.oraSession = fresh->Session();
    p.DisObject();
    EXPECT_EQ(p.ucDesObj1->Panel()->oraDatabase, fresh);
    EXPECT_EQ(static_cast<ProbePanel*>(p.ucDesObj1->Panel())->status, "VALID");
}
