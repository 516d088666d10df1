// A picture of a worksheet with a result for a look by eye: runs only with TVK_SCREENSHOTS
// set to a folder.
#include "WorksheetFixture.h"
#include "common/ImageLists.h"

#include "controls/editor/rtCM.h"
#include "platform/PopupMenu.h"
#include "sql/worksheet/WorksheetMenus.h"
#include "sql/worksheet/frmBrowse.h"
#include "ora/OraDatabase.h"
#include "platform/ProgramFolder.h"
#include "support/RecordingDialogs.h"
#include "support/TempProgramFolder.h"

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QMenu>

#include <gtest/gtest.h>

TEST(WorksheetScreenshot, QueryWithRows)
{
    const QString dir = qEnvironmentVariable("TVK_SCREENSHOTS");
    if (dir.isEmpty())
        GTEST_SKIP() << "TVK_SCREENSHOTS not set";
    ImageLists::Register(); // the program's pictures, as at start-up
    RecordingDialogs dialogs;
    auto session = OraSession::Create();
    auto db = session->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("DEMO"), QStringLiteral("demo"));
    session->BeginTrans();
    FakeWindow win;
    win.session = session;
    auto bar = MakeToolbar();
    Sheet sheet(session, db, bar.get(), &win);
    sheet.ws.resize(1000, 640);
    sheet.ws.show();
    sheet.ws.rtCM1()->SetText(QStringLiteral("select emp_id, first_name, last_name, hire_date, salary\r\n"
                                             "  from employees\r\n order by emp_id"));
    sheet.ws.TBClick(QStringLiteral("run2"));
    QApplication::processEvents();
    sheet.ws.grab().save(QDir(dir).filePath(QStringLiteral("worksheet_result.png")));
    sheet.ws.SelectTab(QStringLiteral("execution_history"));
    QApplication::processEvents();
    sheet.ws.grab().save(QDir(dir).filePath(QStringLiteral("worksheet_history.png")));
    EXPECT_TRUE(dialogs.shown.isEmpty()) << (dialogs.shown.isEmpty() ? QString() : dialogs.Last().text);
    session->ResetTrans();
}

TEST(WorksheetScreenshot, ScriptOutputAndStatistics)
{
    const QString dir = qEnvironmentVariable("TVK_SCREENSHOTS");
    if (dir.isEmpty())
        GTEST_SKIP() << "TVK_SCREENSHOTS not set";
    TempProgramFolder folder;
    ProgramFolder::Seed();
    RecordingDialogs dialogs;
    auto session = OraSession::Create();
    auto db = session->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("DEMO"), QStringLiteral("demo"));
    session->BeginTrans();
    FakeWindow win;
    win.session = session;
    auto bar = MakeToolbar();
    Sheet sheet(session, db, bar.get(), &win);
    sheet.ws.resize(1000, 640);
    sheet.ws.show();
    sheet.ws.rtCM1()->SetText(QStringLiteral("PROMPT Departments and their heads\r\n"
                                             "select dept_id, name, location from departments order by dept_id;\r\n"
                                             "select emp_id, last_name, salary from employees where manager_id is null;\r\n"));
    sheet.ws.SetSelStart(0);
    sheet.ws.SetSelLength(int(sheet.ws.Text().size()));
    sheet.ws.TBClick(QStringLiteral("run_script"));
    QApplication::processEvents();
    sheet.ws.grab().save(QDir(dir).filePath(QStringLiteral("worksheet_script.png")));
    sheet.ws.LoadStat();
    db->CreateDynaset(QStringLiteral("select 1 from dual"));
    sheet.ws.LoadStat();
    QApplication::processEvents();
    sheet.ws.grab().save(QDir(dir).filePath(QStringLiteral("worksheet_statistics.png")));
    session->ResetTrans();
}

TEST(WorksheetScreenshot, MenusAdvisorAndRecordBrowser)
{
    const QString dir = qEnvironmentVariable("TVK_SCREENSHOTS");
    if (dir.isEmpty())
        GTEST_SKIP() << "TVK_SCREENSHOTS not set";
    ImageLists::Register(); // the program's pictures, as at start-up
    RecordingDialogs dialogs;
    auto session = OraSession::Create();
    auto db = session->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("DEMO"), QStringLiteral("demo"));
    FakeWindow win;
    win.session = session;
    auto bar = MakeToolbar();
    Sheet sheet(session, db, bar.get(), &win);
    sheet.ws.resize(1000, 640);
    sheet.ws.show();

    // Each context menu as it opens, the editor's with its sub-menus laid out.
    for (const char* name : {"editor", "script", "history", "statistic"}) {
        PopupMenu& m = sheet.ws.Menus().Select(name);
        QMenu menu;
        QHash<QAction*, int> numbers;
        m.Fill(menu, numbers);
        menu.adjustSize();
        menu.grab().save(QDir(dir).filePath(QStringLiteral("worksheet_menu_%1.png").arg(QLatin1String(name))));
        for (QAction* a : menu.actions())
            if (QMenu* sub = a->menu()) {
                sub->adjustSize();
                sub->grab().save(QDir(dir).filePath(QStringLiteral("worksheet_menu_%1_%2.png")
                                                        .arg(QLatin1String(name), a->text().remove('&').left(12))));
            }
    }

    sheet.ws.rtCM1()->SetText(QStringLiteral("select * from employees where dept_id = 10"));
    sheet.ws.RunSQLAdvisor();
    QApplication::processEvents();
    sheet.ws.grab().save(QDir(dir).filePath(QStringLiteral("worksheet_advisor.png")));

    sheet.ws.RunSQL(QStringLiteral("select emp_id, first_name, last_name, hire_date, salary from employees"));
    sheet.ws.BrowseRecord();
    QApplication::processEvents();
    if (frmBrowse* b = frmBrowse::Current()) {
        b->grab().save(QDir(dir).filePath(QStringLiteral("record_browser.png")));
        b->close();
    }
}
