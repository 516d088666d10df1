// A detail panel's statement and the user's input to its window meanwhile, on the demo instance.
#include "DemoPanels.h"
#include "objects/DetailPanel.h"
#include "objects/DetailPanelFactory.h"
#include "objects/PanelRunner.h"
#include "controls/editor/rtCM.h"
#include "objects/KindTabStrip.h"
#include "objects/frmViewObj.h"
#include "objects/ucObjOther.h"
#include "objects/ucObjFm.h"
#include "support/PictureFolder.h"
#include "support/RecordingDialogs.h"
#include "support/ora/HeldSession.h"

#include <QDeadlineTimer>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>

namespace {
// Reads the name of each object it is to show from the database, noting how deep the reads nest.
class NameReadingPanel : public DetailPanel {
public:
    explicit NameReadingPanel(QWidget* parent) : DetailPanel(parent), m_run(*this) {}
    void InitTab(int&) override {}
    void DisObject() override
    {
        deepest = std::max(deepest, ++depth);
        const PanelFetch f = m_run.Fetch({QStringLiteral("SELECT :name FROM dual"), {{QStringLiteral("name"), sObject}}});
        shown << (f.ok && !f.rows.isEmpty() ? f.rows[0].value(0) : f.error);
        --depth;
    }
    PanelRunner m_run;
    int depth = 0;
    int deepest = 0;
    QStringList shown;
};

void PumpUntil(const std::function<bool()>& done)
{
    QDeadlineTimer deadline(20000);
    while (!done() && !deadline.hasExpired())
        QTest::qWait(5);
}
// The object window on its PROCEDURE kind, the stored-object panel on its Code tab.
struct ProcedureCode {
    OraDatabasePtr db;
    std::unique_ptr<frmViewObj> w;
    ucObjFm* p = nullptr;
    ucObjOther* panel = nullptr;
    bool Open()
    {
        ucObjOther::Register();
        db = Demo();
        w = ShownWindow(db, 1000, 640);
        QTest::mouseClick(w->TabStrip1, Qt::LeftButton, {}, w->TabStrip1->tabRect(3).center());
        p = w->Panel(3);
        panel = p ? dynamic_cast<ucObjOther*>(p->DetailPanelShown()) : nullptr;
        if (panel)
            panel->SelectTab("Code");
        return panel != nullptr;
    }
};
} // namespace

TEST(PanelWait, ClicksAndKeysOnTheWindowDuringAPanelsStatementRunAfterItInTurn)
{
    RecordingDialogs dialogs;
    DetailPanelFactory::Register(0, [](QWidget* parent) { return new NameReadingPanel(parent); });
    auto db = Demo();
    auto w = ShownWindow(db, 1000, 640);
    ucObjFm* p = w->Panel(0);
    ASSERT_NE(p, nullptr);
    auto* panel = dynamic_cast<NameReadingPanel*>(p->DetailPanelShown());
    ASSERT_NE(panel, nullptr);
    const QStringList names = Names(*p);
    const int emp = int(names.indexOf("EMPLOYEES"));
    ASSERT_GE(emp, 0);
    ASSERT_LT(emp + 1, names.size());
    const auto at = [&](const QString& name) {
        return p->lvObjects->visualRect(p->Model()->index(int(names.indexOf(name)), 0)).center();
    };
    const int before = int(panel->shown.size());

    // The session is busy with another statement: the panel's read waits for it.
    HeldSession slow(db->Session());
    QStringList shownWhileWaiting;
    int deepestWhileWaiting = 0;
    QTimer meanwhile;
    QObject::connect(&meanwhile, &QTimer::timeout, [&] {
        if (panel->depth == 0)
            return;
        meanwhile.stop();
        // Another row clicked and the arrow key pressed while the first read waits.
        QTest::mouseClick(p->lvObjects->viewport(), Qt::LeftButton, {}, at("EMPLOYEES"));
        QTest::keyClick(p->lvObjects, Qt::Key_Down);
        QTest::qWait(50);
        PictureFolder::Shot(*w, "panelwait_1_clicked_during_the_statement.png");
        deepestWhileWaiting = panel->deepest;
        shownWhileWaiting = panel->shown.mid(before);
        slow.Release();
    });
    meanwhile.start(0);
    QTest::mouseClick(p->lvObjects->viewport(), Qt::LeftButton, {}, at("DEPARTMENTS"));

    // Nothing re-entered the waiting read, nothing was shown before it was back.
    EXPECT_EQ(deepestWhileWaiting, 1);
    EXPECT_TRUE(shownWhileWaiting.isEmpty()) << shownWhileWaiting.join(',').toStdString();
    // What was asked meanwhile is not lost: it runs afterwards, in the order it was asked.
    PumpUntil([&] { return panel->shown.size() >= before + 3; });
    EXPECT_EQ(panel->shown.mid(before), QStringList({"DEPARTMENTS", "EMPLOYEES", names[emp + 1]}));
    EXPECT_EQ(panel->deepest, 1);
    EXPECT_EQ(p->lvObjects->currentIndex().row(), emp + 1);
    EXPECT_TRUE(w->KindTitle(0).startsWith("TABLE - " + names[emp + 1])) << w->KindTitle(0).toStdString();
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();
    PictureFolder::Shot(*w, "panelwait_2_after.png");
    w->close();
    DetailPanelFactory::Register(0, {});
}

// The stored-object panel of the object window: the arrow key pressed while the code of one
// procedure waits for the session. The panel shows the procedure the key moved to, not the
// one whose read ended last, and it read each once.
TEST(PanelWait, AnArrowKeyWhileAProceduresCodeLoadsShowsTheNextOneAfterIt)
{
    RecordingDialogs dialogs;
    ProcedureCode code;
    ASSERT_TRUE(code.Open());
    auto& w = code.w;
    ucObjFm* p = code.p;
    ucObjOther* panel = code.panel;
    auto& db = code.db;
    const QStringList names = Names(*p);
    const int raise = int(names.indexOf("RAISE_SALARY"));
    ASSERT_GT(raise, 0);
    const QString above = names[raise - 1];
    int loads = 0, open = 0, deepest = 0;
    QObject::connect(panel, &DetailPanel::Executing, [&](bool on) {
        open += on ? 1 : -1;
        loads += on ? 1 : 0;
        deepest = std::max(deepest, open);
    });

    HeldSession slow(db->Session());
    QString codeWhileWaiting;
    QTimer meanwhile;
    QObject::connect(&meanwhile, &QTimer::timeout, [&] {
        if (open == 0)
            return;
        meanwhile.stop();
        p->lvObjects->setFocus();
        QTest::keyClick(p->lvObjects, Qt::Key_Up);
        QTest::qWait(50);
        codeWhileWaiting = panel->rtbFrame->Text();
        slow.Release();
    });
    meanwhile.start(0);
    // The row made current as a key does it, selection first.
    p->lvObjects->selectionModel()->setCurrentIndex(p->Model()->index(raise, 0), QItemSelectionModel::ClearAndSelect);
    PumpUntil([&] { return p->lvObjects->currentIndex().row() == raise - 1 && open == 0 && loads >= 2; });

    ASSERT_NE(panel->rtbFrame, nullptr);
    EXPECT_FALSE(codeWhileWaiting.contains("DEMO." + above)) << codeWhileWaiting.left(80).toStdString();
    EXPECT_TRUE(panel->rtbFrame->Text().startsWith("-- PROCEDURE: DEMO." + above)) << panel->rtbFrame->Text().left(80).toStdString();
    EXPECT_TRUE(w->KindTitle(3).startsWith("PROCEDURE - " + above)) << w->KindTitle(3).toStdString();
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(deepest, 1);
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();
    w->close();
}

// A row clicked with the mouse shows its own code, whichever row was current before: the
// press makes the row current before the list's selection follows it.
TEST(PanelWait, ARowClickedWithTheMouseShowsItsOwnCode)
{
    RecordingDialogs dialogs;
    ProcedureCode code;
    ASSERT_TRUE(code.Open());
    auto& w = code.w;
    ucObjFm* p = code.p;
    ucObjOther* panel = code.panel;
    const QStringList names = Names(*p);
    ASSERT_GE(names.size(), 3);
    for (const int row : {2, 0, 1}) {
        const QModelIndex at = p->Model()->index(row, 0);
        p->lvObjects->scrollTo(at);
        QTest::mouseClick(p->lvObjects->viewport(), Qt::LeftButton, {}, p->lvObjects->visualRect(at).center());
        const auto first = [&] {
            return panel->rtbFrame ? panel->rtbFrame->Text().section(QRegularExpression("[\\r\\n]"), 0, 0).trimmed() : QString();
        };
        PumpUntil([&] { return first() == "-- PROCEDURE: DEMO." + names[row]; });
        EXPECT_EQ(p->lvObjects->currentIndex().row(), row);
        EXPECT_EQ(first(), "-- PROCEDURE: DEMO." + names[row]);
        EXPECT_TRUE(w->KindTitle(3).startsWith("PROCEDURE - " + names[row])) << w->KindTitle(3).toStdString();
    }
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();
    w->close();
}

// The window closed while the sequence panel's script waits for the session: the window stays
// live meanwhile (nothing of the script runs on its thread), and goes once the session is free.
TEST(PanelWait, ClosingTheWindowWhileAScriptWaitsForTheSessionClosesIt)
{
    RecordingDialogs dialogs;
    ucObjOther::Register();
    const OraDatabasePtr db = Demo();
    auto w = ShownWindow(db, 1000, 640);
    int tab = -1;
    for (int i = 0; i < w->TabStrip1->count(); ++i)
        if (w->TabStrip1->tabText(i) == "SEQUENCE")
            tab = i;
    ASSERT_GE(tab, 0);
    QTest::mouseClick(w->TabStrip1, Qt::LeftButton, {}, w->TabStrip1->tabRect(tab).center());
    ucObjFm* list = w->Panel(8);
    ASSERT_NE(list, nullptr);
    Click(*list, "EMP_SEQ");
    const QPointer<ucObjOther> panel = dynamic_cast<ucObjOther*>(list->DetailPanelShown());
    ASSERT_FALSE(panel.isNull());
    panel->SelectTab("Info");
    int open = 0;
    bool closed = false, heldAtClose = false;
    QObject::connect(panel, &DetailPanel::Executing, [&](bool on) { open += on ? 1 : -1; });
    {
        HeldSession slow(db->Session());
        QTimer meanwhile;
        QObject::connect(&meanwhile, &QTimer::timeout, [&] {
            if (open == 0)
                return;
            meanwhile.stop();
            closed = true;
            heldAtClose = slow.Holding();
            w->close();
            slow.Release();
        });
        meanwhile.start(0);
        panel->SelectTab("Script");
        ASSERT_TRUE(closed);
    }
    EXPECT_TRUE(heldAtClose) << "the window stood still until the session was free";
    PumpUntil([&] { return !w->isVisible(); });
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();
}
