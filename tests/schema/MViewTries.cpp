// The materialized view windows tried as a new user on DEMO: the Create windows' pages from
// the DBA menu. TVK_SCREENSHOTS names a folder. Prints the messages that came up.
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

void ChooseFromList(QComboBox* c, const QString& entry)
{
    c->showPopup();
    Pump(150);
    c->hidePopup();
    const int i = c->findText(entry);
    ASSERT_GE(i, 0) << entry.toStdString();
    c->setCurrentIndex(i);
    emit c->activated(i);
    Pump(150);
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
    ChooseFromList(l.cmbUserTable, "EMPLOYEES");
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
