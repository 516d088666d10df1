// The materialized view windows tried as a new user on DEMO: the Create windows' pages from
// the DBA menu; a log on EMPLOYEES with its primary key and new values, the view EMP_PAY fast
// on demand over its key, name and pay; then both in the object browser: the view's status,
// formatted query, synonyms and script, COMPLETE applied, its container and the log table
// described. TVK_SCREENSHOTS names a folder. Prints the messages that came up.
#include "controls/editor/ucScript.h"
#include "controls/grid/ucMyGrid.h"
#include "objects/frmDescObj.h"
#include "ora/OraDatabase.h"
#include "schema/LookupCombo.h"
#include "schema/frmCreateMView.h"
#include "schema/frmCreateMViewLog.h"
#include "schema/ucMView.h"
#include "schema/ucMViewLog.h"
#include "support/ora/DemoQueries.h"
#include "ObjectWindowTries.h"
#include "TriesSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "support/ComboPick.h"

#include <gtest/gtest.h>

namespace {
template <class W>
W* OpenedFromMenu(MDIForm1& frame, const char* item)
{
    QAction* entry = frame.Item(item);
    if (!entry || !entry->isEnabled()) {
        ADD_FAILURE() << item << " is not offered";
        return nullptr;
    }
    entry->trigger();
    W* w = nullptr;
    WaitFor([&] { return (w = frame.findChild<W*>()) != nullptr; }, 5000);
    if (!w)
        ADD_FAILURE() << "no window from " << item;
    Pump(300);
    return w;
}

frmDescObj* DescribeWindow()
{
    frmDescObj* described = nullptr;
    WaitFor([&] {
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<frmDescObj*>(t); d && d->isVisible())
                described = d;
        return described != nullptr;
    }, 5000);
    Pump(400);
    return described;
}
} // namespace

TEST(MViewTries, CreateWindowsPagesOnDemo)
{
    RecordingDialogs dialogs;
    RegisterTableWindows();
    MDIForm1 frame;
    frame.resize(1280, 860);
    frame.move(10, 10);
    frame.show();
    ASSERT_NE(ShowInObjectWindow(frame, "TABLE", 0, "EMPLOYEES"), nullptr);

    auto* log = OpenedFromMenu<frmCreateMViewLog>(frame, "mnuCreateMViewLog");
    ASSERT_NE(log, nullptr);
    ucMViewLog& l = *log->ucMViewLog1;
    PickFromList(l.cmbUserTable, "EMPLOYEES", 150);
    l.chkNewValues->click();
    Shot(*log, "mview_log_1_general.png");
    l.SelectTab("Storage");
    Pump(150);
    Shot(*log, "mview_log_2_storage.png");
    l.SelectTab("Options");
    Pump(150);
    Shot(*log, "mview_log_3_options.png");
    l.cmdShowSQL->click();
    Pump(150);
    Shot(*log, "mview_log_4_show_sql.png");
    PrintMessages(dialogs, "Create Materialized View Log");
    log->close();

    auto* view = OpenedFromMenu<frmCreateMView>(frame, "mnuCreateMView");
    ASSERT_NE(view, nullptr);
    ucMView& v = *view->ucMView1;
    v.txtName->setText("EMP_PAY");
    v.rtCM1->SetText("select emp_id, last_name, salary from employees");
    Shot(*view, "mview_1_general.png");
    for (const char* key : {"Refresh", "Storage", "Index", "Options"}) {
        v.SelectTab(key);
        Pump(150);
        Shot(*view, QString("mview_2_%1.png").arg(key).toLower());
    }
    v.optRefreshType[1]->click();
    v.cmdShowSQL->click();
    Pump(150);
    Shot(*view, "mview_3_show_sql.png");
    PrintMessages(dialogs, "Create Materialized View");
    view->close();
    frame.close();
    Pump(300);
}

TEST(MViewTries, ALogAndAFastViewFromTheDbaMenuThenInTheBrowser)
{
    RecordingDialogs dialogs;
    RegisterTableWindows();
    OraDatabasePtr own = Logon();
    const auto cleanup = [&own] {
        for (const char* sql : {"DROP SYNONYM EMP_PAY_SYN", "DROP MATERIALIZED VIEW EMP_PAY", "DROP MATERIALIZED VIEW LOG ON EMPLOYEES"})
            ErrorCode([&] { own->ExecuteSQL(sql); });
    };
    cleanup();
    MDIForm1 frame;
    frame.resize(1280, 860);
    frame.move(10, 10);
    frame.show();
    DetailPanel* table = ShowInObjectWindow(frame, "TABLE", 0, "EMPLOYEES");
    ASSERT_NE(table, nullptr);
    const OraDatabasePtr windowDb = table->oraDatabase;

    // the log: primary key and new values
    auto* log = OpenedFromMenu<frmCreateMViewLog>(frame, "mnuCreateMViewLog");
    ASSERT_NE(log, nullptr);
    ucMViewLog& l = *log->ucMViewLog1;
    PickFromList(l.cmbUserTable, "EMPLOYEES", 150);
    EXPECT_TRUE(l.chkPrimaryKey->isChecked());
    l.chkNewValues->click();
    l.cmdCreate->click();
    Pump(300);
    Shot(*log, "try_1_log_created.png");
    EXPECT_EQ(dialogs.Last().text, "Command Success") << l.ucScript1->Text().toStdString();
    PrintMessages(dialogs, "Create Materialized View Log on EMPLOYEES");
    log->close();

    // the view: fast, on demand
    auto* view = OpenedFromMenu<frmCreateMView>(frame, "mnuCreateMView");
    ASSERT_NE(view, nullptr);
    ucMView& v = *view->ucMView1;
    v.txtName->setText("emp_pay");
    emit v.txtName->editingFinished();
    v.rtCM1->SetText("select emp_id, last_name, salary from employees where salary > 0");
    v.SelectTab("Refresh");
    v.optRefreshType[1]->click();
    Pump(150);
    Shot(*view, "try_2_view_refresh.png");
    v.cmdCreate->click();
    Pump(300);
    Shot(*view, "try_3_view_created.png");
    EXPECT_EQ(dialogs.Last().text, "Command Success") << v.ucScript1->Text().toStdString();
    PrintMessages(dialogs, "Create Materialized View EMP_PAY");
    view->close();
    // on the window's own session: the statistics block left it in its transaction
    windowDb->ExecuteSQL("CREATE SYNONYM EMP_PAY_SYN FOR EMP_PAY");

    // the view in the browser
    auto* p = qobject_cast<ucMView*>(ShowInObjectWindow(frame, "MATERIALIZED VIEW", 10, "EMP_PAY"));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->txtRefreshStatus->text(), "FRESH");
    EXPECT_TRUE(p->rtCM1->Text().startsWith("-- Formatted by Trelvic"));
    Shot(frame, "try_4_browser_general.png");
    p->SelectTab("Synonyms");
    Pump(300);
    EXPECT_EQ(p->msFlexFrame->TextMatrix(1, 2), "EMP_PAY_SYN");
    Shot(frame, "try_5_browser_synonyms.png");
    p->SelectTab("Script");
    Pump(500);
    Shot(frame, "try_6_browser_script.png");
    p->SelectTab("Refresh");
    p->optRefreshType[2]->click();
    p->cmdCreate->click();
    Pump(300);
    Shot(frame, "try_7_browser_complete_applied.png");
    EXPECT_EQ(dialogs.Last().text, "Command Success") << p->ucScript1->Text().toStdString();
    EXPECT_EQ(Rows(own, "select refresh_method from user_mviews where mview_name = 'EMP_PAY'"), QStringList{"COMPLETE"});
    PrintMessages(dialogs, "EMP_PAY in the browser");
    p->SelectTab("General");
    p->cmdContainer->click();
    if (frmDescObj* d = DescribeWindow()) {
        Shot(*d, "try_8_container_described.png");
        d->close();
    } else {
        ADD_FAILURE() << "no Describe window for the container";
    }
    PrintMessages(dialogs, "the container");

    // the log in the browser, under its log table's name
    auto* lp = qobject_cast<ucMViewLog*>(ShowInObjectWindow(frame, "MATERIALIZED VIEW LOG", 11, "MLOG$_EMPLOYEES"));
    ASSERT_NE(lp, nullptr);
    EXPECT_EQ(lp->cmbUserTable->currentText(), "EMPLOYEES");
    Shot(frame, "try_9_browser_log.png");
    lp->SelectTab("Script");
    Pump(500);
    Shot(frame, "try_10_browser_log_script.png");
    lp->SelectTab("General");
    lp->cmdContainer->click();
    if (frmDescObj* d = DescribeWindow()) {
        Shot(*d, "try_11_log_table_described.png");
        d->close();
    } else {
        ADD_FAILURE() << "no Describe window for the log table";
    }
    PrintMessages(dialogs, "the log in the browser");
    frame.close();
    Pump(300);
    cleanup();
}
