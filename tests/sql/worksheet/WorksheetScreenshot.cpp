// A picture of a worksheet with a result for a look by eye: runs only with TVK_SCREENSHOTS
// set to a folder.
#include "WorksheetFixture.h"

#include "controls/editor/rtCM.h"
#include "ora/OraDatabase.h"
#include "support/RecordingDialogs.h"

#include <QApplication>
#include <QDir>

#include <gtest/gtest.h>

TEST(WorksheetScreenshot, QueryWithRows)
{
    const QString dir = qEnvironmentVariable("TVK_SCREENSHOTS");
    if (dir.isEmpty())
        GTEST_SKIP() << "TVK_SCREENSHOTS not set";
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
