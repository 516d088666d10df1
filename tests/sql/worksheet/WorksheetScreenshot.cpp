// A picture of a worksheet with a result for a look by eye: kept only where TVK_SCREENSHOTS
// names a folder.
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
#include "support/PictureFolder.h"

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

// A shown worksheet on the demo instance with the program's pictures and a fresh program
// folder, and the folder its pictures go to.
class WorksheetScreenshot : public DemoSheetTest {
protected:
    void SetUp() override
    {
        dir = PictureFolder::Path();
        ImageLists::Register(); // as at start-up
        folder = std::make_unique<TempProgramFolder>();
        ProgramFolder::Seed();
        DemoSheetTest::SetUp();
        ws().resize(1000, 640);
        ws().show();
    }
    void Save(QWidget& widget, const QString& name) const { widget.grab().save(QDir(dir).filePath(name)); }

    QString dir;
    std::unique_ptr<TempProgramFolder> folder;
};

} // namespace

TEST_F(WorksheetScreenshot, QueryWithRows)
{
    session->BeginTrans();
    ws().rtCM1()->SetText(QStringLiteral("select emp_id, first_name, last_name, hire_date, salary\r\n"
                                         "  from employees\r\n order by emp_id"));
    ws().TBClick(QStringLiteral("run2"));
    QApplication::processEvents();
    Save(ws(), QStringLiteral("worksheet_result.png"));
    ws().SelectTab(QStringLiteral("execution_history"));
    QApplication::processEvents();
    Save(ws(), QStringLiteral("worksheet_history.png"));
    EXPECT_TRUE(dialogs.shown.isEmpty()) << (dialogs.shown.isEmpty() ? QString() : dialogs.Last().text);
    session->ResetTrans();
}

TEST_F(WorksheetScreenshot, ScriptOutputAndStatistics)
{
    session->BeginTrans();
    ws().rtCM1()->SetText(QStringLiteral("PROMPT Departments and their heads\r\n"
                                         "select dept_id, name, location from departments order by dept_id;\r\n"
                                         "select emp_id, last_name, salary from employees where manager_id is null;\r\n"));
    ws().SetSelStart(0);
    ws().SetSelLength(int(ws().Text().size()));
    ws().TBClick(QStringLiteral("run_script"));
    QApplication::processEvents();
    Save(ws(), QStringLiteral("worksheet_script.png"));
    ws().LoadStat();
    db->CreateDynaset(QStringLiteral("select 1 from dual"));
    ws().LoadStat();
    QApplication::processEvents();
    Save(ws(), QStringLiteral("worksheet_statistics.png"));
    session->ResetTrans();
}

TEST_F(WorksheetScreenshot, MenusAdvisorAndRecordBrowser)
{
    // Each context menu as it opens, the editor's with its sub-menus laid out.
    for (const char* name : {"editor", "script", "history", "statistic"}) {
        PopupMenu& m = ws().Menus().Select(name);
        QMenu menu;
        QHash<QAction*, int> numbers;
        m.Fill(menu, numbers);
        menu.adjustSize();
        Save(menu, QStringLiteral("worksheet_menu_%1.png").arg(QLatin1String(name)));
        for (QAction* a : menu.actions())
            if (QMenu* sub = a->menu()) {
                sub->adjustSize();
                Save(*sub, QStringLiteral("worksheet_menu_%1_%2.png")
                               .arg(QLatin1String(name), a->text().remove('&').left(12)));
            }
    }

    ws().rtCM1()->SetText(QStringLiteral("select * from employees where dept_id = 10"));
    ws().RunSQLAdvisor();
    QApplication::processEvents();
    Save(ws(), QStringLiteral("worksheet_advisor.png"));

    ws().RunSQL(QStringLiteral("select emp_id, first_name, last_name, hire_date, salary from employees"));
    ws().BrowseRecord();
    QApplication::processEvents();
    if (frmBrowse* b = frmBrowse::Current()) {
        Save(*b, QStringLiteral("record_browser.png"));
        b->close();
    }
}
