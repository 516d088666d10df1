// The index and table panels' Script and Info/Stats pages in the object window on the demo
// instance while another thread holds the session: what the user does to the window while a
// page waits reaches the panel only after the page is shown, and the page then shown is the
// one of the object the user went to.
#include "../objects/DemoPanels.h"
#include "common/ImageLists.h"
#include "controls/editor/rtCM.h"
#include "controls/grid/ucMyGrid.h"
#include "objects/DetailPanel.h"
#include "objects/KindTabStrip.h"
#include "objects/PanelWatch.h"
#include "schema/SchemaWindowKinds.h"
#include "schema/ucEditTable.h"
#include "schema/ucIndex.h"
#include "schema/ucTableDetail.h"
#include "support/EventWait.h"
#include "support/PictureFolder.h"
#include "support/RecordingDialogs.h"
#include "support/ora/DemoQueries.h"
#include "support/ora/HeldSession.h"

#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {
struct PageCase {
    const char* kind; // the object window's tab
    int panel;        // its list
    QString first, second;
    QString page;
};

// The text of the page shown: the script, or the dictionary row's name.
QString PageText(DetailPanel* d, const QString& page)
{
    if (auto* i = dynamic_cast<ucIndex*>(d))
        return page == "Script" ? i->rtbFrame->Text() : PanelWatch::GridRows(i->msFlexFrame).filter("INDEX_NAME|").join(',');
    if (auto* t = dynamic_cast<ucEditTable*>(d))
        return t->ucTableDetail1 ? t->ucTableDetail1->rtbFrame->Text() : QString();
    return QString();
}

bool Shows(const QString& text, const QString& page, const QString& name)
{
    // the object's own DDL, not a dependent's mention of it
    const QRegularExpression own("CREATE (UNIQUE )?(INDEX|TABLE) (\"DEMO\"\\.)?\"" + name + "\"");
    return page == "Script" ? text.contains(own) : text == "INDEX_NAME|" + name;
}

bool Working(DetailPanel* d)
{
    auto* a = dynamic_cast<AlterPanel*>(d);
    return a && a->Working();
}

// The object window on db with the kind's tab clicked and the object's row clicked; the
// panel that shows it, idle; nullptr, a failure added, when a step fails.
AlterPanel* ShowIn(frmViewObj& w, const char* kind, int panel, const QString& name)
{
    int tab = -1;
    for (int i = 0; i < w.TabStrip1->count(); ++i)
        if (w.TabStrip1->tabText(i) == kind)
            tab = i;
    w.ClickTab(tab);
    ucObjFm* list = w.Panel(panel);
    if (tab < 0 || !list) {
        ADD_FAILURE() << "no list of " << kind;
        return nullptr;
    }
    Click(*list, name);
    auto* p = dynamic_cast<AlterPanel*>(list->DetailPanelShown());
    if (!p || !WaitFor([&] { return !p->Working(); })) {
        ADD_FAILURE() << "no panel for " << qPrintable(name);
        return nullptr;
    }
    return p;
}
} // namespace

TEST(PanelPageWait, WhatTheUserDoesWhileAPageWaitsForTheSessionComesAfterIt)
{
    ImageLists::Register();
    RegisterSchemaWindowKinds();
    const QVector<PageCase> cases{
        {"INDEX", 1, "EMP_NAME_IX", "EMP_EMAIL_UK", "Script"},
        {"INDEX", 1, "EMP_NAME_IX", "EMP_EMAIL_UK", "Info/Stats"},
        {"TABLE", 0, "DEPARTMENTS", "EMPLOYEES", "Script"},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.page.toStdString());
        RecordingDialogs dialogs;
        const OraDatabasePtr db = Demo();
        auto w = ShownWindow(db, 1100, 700);
        AlterPanel* panel = ShowIn(*w, c.kind, c.panel, c.first);
        ASSERT_NE(panel, nullptr);
        ucObjFm* list = w->Panel(c.panel);
        panel->SelectTab("General");
        const QStringList names = Names(*list);
        const QModelIndex second = list->Model()->index(int(names.indexOf(c.second)), 0);
        ASSERT_TRUE(second.isValid());

        int statements = 0; // the panel's own loads, each between Executing true and false
        QObject::connect(panel, &DetailPanel::Executing, panel, [&](bool on) { statements += on ? 1 : 0; });
        HeldSession slow(db->Session());
        int statementsWhileWaiting = -1;
        bool heldMeanwhile = false;
        QString pageWhileWaiting;
        QTimer meanwhile;
        QObject::connect(&meanwhile, &QTimer::timeout, [&] {
            if (!Working(panel))
                return;
            meanwhile.stop();
            heldMeanwhile = slow.Holding();
            // another object clicked in the list and the page's tab clicked again
            QTest::mouseClick(list->lvObjects->viewport(), Qt::LeftButton, {}, list->lvObjects->visualRect(second).center());
            QTest::mouseClick(panel->TabStrip1, Qt::LeftButton, {}, panel->TabStrip1->tabRect(panel->TabStrip1->IndexOfKey(c.page)).center());
            QTest::qWait(50);
            statementsWhileWaiting = statements;
            pageWhileWaiting = PageText(panel, c.page);
            PictureFolder::Shot(*w, QString("pagewait_%1_%2_waiting.png").arg(c.kind, c.page.left(4)));
            slow.Release();
        });
        meanwhile.start(0);
        panel->SelectTab(c.page);

        EXPECT_TRUE(heldMeanwhile) << "the window stood still until the session was free";
        EXPECT_EQ(statementsWhileWaiting, 0) << "a load of the panel ran while the page waited";
        EXPECT_FALSE(Shows(pageWhileWaiting, c.page, c.second)) << pageWhileWaiting.left(120).toStdString();
        // then the object clicked meanwhile, on the page the user is on
        ASSERT_TRUE(WaitFor([&] { return !Working(panel) && Shows(PageText(panel, c.page), c.page, c.second); }));
        Pump(100);
        EXPECT_EQ(panel->sObject, c.second);
        EXPECT_EQ(panel->SelectedTabKey(), c.page);
        const QString last = PageText(panel, c.page);
        EXPECT_TRUE(Shows(last, c.page, c.second)) << last.left(120).toStdString();
        EXPECT_FALSE(Shows(last, c.page, c.first)) << last.left(120).toStdString();
        EXPECT_EQ(list->lvObjects->currentIndex().row(), second.row());
        EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();
        PictureFolder::Shot(*w, QString("pagewait_%1_%2_after.png").arg(c.kind, c.page.left(4)));
        w->close();
    }
}

// The window closed while the index panel's script waits for the session: the window goes
// once the session is free, not from under the waiting panel, and nothing is left on the session.
TEST(PanelPageWait, ClosingTheWindowWhileTheScriptWaitsClosesIt)
{
    ImageLists::Register();
    RegisterSchemaWindowKinds();
    RecordingDialogs dialogs;
    const OraDatabasePtr db = Demo();
    auto owned = ShownWindow(db, 1100, 700);
    QPointer<frmViewObj> w = owned.release();
    w->setAttribute(Qt::WA_DeleteOnClose, true);
    QPointer<AlterPanel> panel = ShowIn(*w, "INDEX", 1, "EMP_NAME_IX");
    ASSERT_FALSE(panel.isNull());
    panel->SelectTab("General");
    {
        HeldSession slow(db->Session());
        QTimer meanwhile;
        QObject::connect(&meanwhile, &QTimer::timeout, [&] {
            if (!panel || !panel->Working())
                return;
            meanwhile.stop();
            w->close();
            slow.Release();
        });
        meanwhile.start(0);
        panel->SelectTab("Script");
        ASSERT_TRUE(WaitFor([&] { return w.isNull(); }));
    }
    EXPECT_TRUE(panel.isNull());
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();
    EXPECT_EQ(Rows(db, "select 1 from dual"), QStringList{"1"});
}
