// The object browser as a new user meets it: Tools > Object Browser on DEMO, kept as pictures
// for a look by eye. Kept only where TVK_SCREENSHOTS names a folder.
#include "objects/ObjectListModel.h"
#include "objects/ObjectWindowKinds.h"
#include "objects/frmObjFilter.h"
#include "objects/frmViewObj.h"
#include "objects/ucObjFm.h"
#include "objects/ucSynType.h"
#include "ora/OraDatabase.h"
#include "ora/OraSession.h"
#include "support/RecordingDialogs.h"
#include "Tries.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QCheckBox>

#include <gtest/gtest.h>

#include <memory>

namespace {

QStringList Names(const ucObjFm& p)
{
    QStringList out;
    for (const ObjectListRow& r : p.Model()->Rows())
        out << r.name;
    return out;
}

// Tools > Object Browser, then the logon on DEMO: the object window, maximized.
frmViewObj* OpenObjectWindow(MDIForm1& frame)
{
    frame.resize(1100, 720);
    frame.show();
    frmViewObj* w = OpenOnDemo<frmViewObj>(frame, "mnuOObjWindow");
    if (w)
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
            sub->showMaximized();
    Pump(500);
    return w;
}
// The object window on DEMO, maximized in its frame; the dialogs shown on the way are printed.
class ObjectBrowserTries : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterObjectWindowKinds();
        frame = std::make_unique<MDIForm1>();
        w = OpenObjectWindow(*frame);
        PrintDialogs();
        ASSERT_NE(w, nullptr);
    }
    void PrintDialogs() const
    {
        for (const auto& d : dialogs.shown)
            std::printf("dialog: %s\n", qPrintable(d.text));
    }

    RecordingDialogs dialogs;
    std::unique_ptr<MDIForm1> frame;
    frmViewObj* w = nullptr;
};
} // namespace

TEST_F(ObjectBrowserTries, ToolsObjectBrowserOnDemo)
{
    EXPECT_EQ(Names(*w->Panel(0)), QStringList({"AUDIT_LOG", "CONTACTS", "CONTACT_NOTES_NT", "DEPARTMENTS", "EMPLOYEES", "LOGIN_EVENTS", "ORDERS_BY_COUNTRY", "SALES"}));
    Shot(*frame, "objbrowser_1_tables.png");

    w->ClickTab(9);
    Pump(300);
    EXPECT_EQ(Names(*w->Panel(9)), QStringList({"DEPT_SUM", "EMP", "STAFF"}));
    Shot(*frame, "objbrowser_2_synonyms.png");

    ucObjFm* p = w->Panel(9);
    p->cmbSchemaN->setEditText("S%");
    QTest::keyClick(p->cmbSchemaN->lineEdit(), Qt::Key_Return);
    Pump(500);
    QStringList users;
    for (int i = 0; i < p->cmbSchemaN->count(); ++i)
        users << p->cmbSchemaN->itemText(i);
    EXPECT_EQ(users, QStringList({"PUBLIC", "SCOTT", "SYSTEM"}));
    Shot(*frame, "objbrowser_3_schema_pattern.png");
    // The open drop-down is a window of its own.
    if (QWidget* popup = p->cmbSchemaN->view()->window(); popup && popup->isVisible())
        popup->grab().save(Folder() + "/objbrowser_3_schema_dropdown.png");
    p->cmbSchemaN->hidePopup();
    p->cmbSchemaN->setEditText("DEMO");
    QTest::keyClick(p->cmbSchemaN->lineEdit(), Qt::Key_Return);
    Pump(300);

    w->ClickTab(8);
    Pump(300);
    w->OpenSelectedOnRight();
    Pump(300);
    w->ClickTab(0);
    Pump(300);
    Shot(*frame, "objbrowser_4_sequence_right.png");
    w->CloseKindWindow(8);
    Pump(300);

    ucObjFm* t = w->Panel(0);
    t->SelectTab(3);
    t->cmbSearch->setEditText("EMP%");
    QTest::keyClick(t->cmbSearch->lineEdit(), Qt::Key_Return);
    Pump(300);
    EXPECT_EQ(Names(*t), QStringList({"EMPLOYEES"}));
    Shot(*frame, "objbrowser_5_search.png");
    t->SelectTab(1);

    // Keyboard only: the kind strip takes the focus and the arrows choose the kind.
    w->TabStrip1->setFocus();
    QTest::keyClick(w->TabStrip1, Qt::Key_Right);
    Pump(300);
    EXPECT_EQ(w->MainTitleTag(), "INDEX");
    QTest::keyClick(w->TabStrip1, Qt::Key_Right);
    Pump(300);
    EXPECT_EQ(w->MainTitleTag(), "VIEW");
    Shot(*frame, "objbrowser_6_keys.png");
    w->close();
    Pump(200);
}

TEST_F(ObjectBrowserTries, ObjectWindowCommandsOnDemo)
{
    ucObjFm* t = w->Panel(0);

    // Filter EMP%, then Refresh lists every table again.
    QTimer::singleShot(300, [&] {
        if (auto* d = qobject_cast<frmObjFilter*>(QApplication::activeModalWidget())) {
            d->txtText->setText("EMP%");
            Shot(*frame, "objcmd_1_filter_dialog.png");
            QTest::keyClick(d->txtText, Qt::Key_Return);
        }
    });
    t->ToolButton("Filter")->trigger();
    Pump(300);
    EXPECT_EQ(Names(*t), QStringList({"EMPLOYEES"}));
    Shot(*frame, "objcmd_2_filtered.png");
    t->ToolButton("Refresh")->trigger();
    Pump(300);
    const QStringList tables = Names(*t);
    EXPECT_EQ(tables, QStringList({"AUDIT_LOG", "CONTACTS", "CONTACT_NOTES_NT", "DEPARTMENTS", "EMPLOYEES", "LOGIN_EVENTS", "ORDERS_BY_COUNTRY", "SALES"}));

    // Two tables into Favorites, one taken out there.
    t->lvObjects->clearSelection();
    for (const char* name : {"DEPARTMENTS", "EMPLOYEES"})
        t->lvObjects->selectionModel()->select(t->Model()->index(tables.indexOf(name), 0), QItemSelectionModel::Select);
    t->ToolButton("favadd")->trigger();
    Pump(200);
    t->SelectTab(4);
    Pump(200);
    EXPECT_EQ(Names(*t), QStringList({"DEPARTMENTS", "EMPLOYEES"}));
    t->lvObjects->selectionModel()->select(t->Model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
    t->ToolButton("favadd")->trigger();
    Pump(200);
    EXPECT_EQ(Names(*t), QStringList({"EMPLOYEES"}));
    Shot(*frame, "objcmd_3_favorites.png");

    // A click names the table in the title bar and puts it on Recent.
    t->SelectTab(1);
    Pump(300);
    const QRect row = t->lvObjects->visualRect(t->Model()->index(tables.indexOf("EMPLOYEES"), 0));
    QTest::mouseClick(t->lvObjects->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    Pump(200);
    EXPECT_TRUE(w->lbMTitle->text().startsWith("TABLE - EMPLOYEES    Created: ")) << w->lbMTitle->text().toStdString();
    Shot(*frame, "objcmd_4_clicked.png");
    t->SelectTab(2);
    Pump(200);
    EXPECT_EQ(Names(*t).value(0), "EMPLOYEES");
    Shot(*frame, "objcmd_5_recent.png");
    t->SelectTab(1);
    Pump(200);

    // Every TABLE menu command needs a dialog not built yet, so a right click shows nothing.
    QTest::mouseClick(t->lvObjects->viewport(), Qt::RightButton, Qt::NoModifier, row.center());
    Pump(200);
    QWidget* popup = QApplication::activePopupWidget();
    EXPECT_EQ(popup, nullptr);
    if (popup)
        popup->close();

    // SEQUENCE on the right, then the window's splitter dragged to the left.
    w->ClickTab(8);
    Pump(300);
    w->OpenSelectedOnRight();
    Pump(300);
    auto* bar = w->findChild<QFrame*>("Picture1");
    ASSERT_NE(bar, nullptr);
    const int before = bar->x();
    const QPoint grip(bar->width() / 2, bar->height() / 2);
    QTest::mousePress(bar, Qt::LeftButton, {}, grip);
    QMouseEvent move(QEvent::MouseMove, QPointF(grip - QPoint(150, 0)), bar->mapToGlobal(QPointF(grip - QPoint(150, 0))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, grip - QPoint(150, 0));
    Pump(300);
    EXPECT_LT(bar->x(), before - 100);
    Shot(*frame, "objcmd_6_splitter.png");
    PrintDialogs();
    w->close();
    Pump(200);
}

TEST_F(ObjectBrowserTries, SynonymTypeFilterOnPublic)
{
    w->ClickTab(9);
    Pump(300);
    ucObjFm* p = w->Panel(9);
    ASSERT_NE(p->ucSynType1, nullptr);
    p->cmbSchemaN->setEditText("PUBLIC");
    QTest::keyClick(p->cmbSchemaN->lineEdit(), Qt::Key_Return);
    Pump(300);
    EXPECT_EQ(Names(*p), QStringList({"EMPLOYEES", "EMP_DETAILS", "RAISE_SALARY"}));
    Shot(*frame, "synfilter_1_public.png");
    QTest::mouseClick(p->ucSynType1->chkTable, Qt::LeftButton, {}, QPoint(6, p->ucSynType1->chkTable->height() / 2));
    p->ToolButton("Refresh")->trigger();
    Pump(300);
    EXPECT_EQ(Names(*p), QStringList({"EMP_DETAILS", "RAISE_SALARY"}));
    Shot(*frame, "synfilter_2_table_unticked.png");
    // A narrow list column still shows every box.
    p->FitToolbarWidth();
    Pump(200);
    p->ucSynType1->grab().save(Folder() + "/synfilter_3_filter.png");
    PrintDialogs();
    w->close();
    Pump(200);
}

// Tables a user made with quoted names, listed and opened under those names.
TEST(ObjectBrowserQuotedNames, AMixedCaseTableUnderItsOwnName)
{
    {
        auto db = OraSession::Create()->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("demo/demo"));
        db->ExecuteSQL(QStringLiteral("create table \"Order Lines\" (\"Line No\" number primary key, \"item\" varchar2(20))"));
        db->ExecuteSQL(QStringLiteral("create table \"Emp\" (id number)"));
    }
    RecordingDialogs dialogs;
    RegisterObjectWindowKinds();
    MDIForm1 frame;
    frmViewObj* w = OpenObjectWindow(frame);
    ASSERT_NE(w, nullptr);
    ucObjFm* t = w->Panel(0);
    const QStringList tables = Names(*t);
    EXPECT_EQ(tables, QStringList({"AUDIT_LOG", "CONTACTS", "CONTACT_NOTES_NT", "DEPARTMENTS", "EMPLOYEES", "Emp", "LOGIN_EVENTS", "ORDERS_BY_COUNTRY",
                                   "Order Lines", "SALES"}));
    const QRect row = t->lvObjects->visualRect(t->Model()->index(tables.indexOf("Order Lines"), 0));
    QTest::mouseClick(t->lvObjects->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    Pump(500);
    EXPECT_TRUE(w->lbMTitle->text().startsWith("TABLE - Order Lines    Created: ")) << w->lbMTitle->text().toStdString();
    Shot(frame, "objbrowser_6_quoted_names.png");
    for (const auto& d : dialogs.shown)
        std::printf("dialog: %s\n", qPrintable(d.text));
    w->close();
    Pump(200);
}
