// Pictures of the result panel for a look by eye: kept only where TVK_SCREENSHOTS names a folder.
#include "ora/OraDatabase.h"
#include "ora/OraSession.h"
#include "sql/results/ucResults.h"
#include "support/RecordingDialogs.h"
#include "support/PictureFolder.h"

#include <QApplication>
#include <QDir>

#include <gtest/gtest.h>

TEST(ResultsScreenshot, OneAndSeveralPanes)
{
    const QString dir = PictureFolder::Path();
    RecordingDialogs dialogs;
    auto db = OraSession::Create()->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("demo/demo"));
    ucResults panel;
    panel.resize(1000, 420);
    panel.show();
    panel.ClearResults();
    const auto add = [&](const QString& sql) { panel.AddDynaset(db->CreateDynaset(sql, 4), db, db->Session(), sql); };
    add(QStringLiteral("select emp_id, first_name, last_name, hire_date, salary from employees order by emp_id"));
    QApplication::processEvents();
    panel.grab().save(QDir(dir).filePath(QStringLiteral("results_one.png")));
    panel.ClearResults();
    add(QStringLiteral("select * from departments d"));
    add(QStringLiteral("select emp_id, last_name, dept_id from employees e\r\n where dept_id = 10"));
    add(QStringLiteral("select count(*) from audit_log"));
    QApplication::processEvents();
    panel.grab().save(QDir(dir).filePath(QStringLiteral("results_three.png")));
    EXPECT_TRUE(dialogs.shown.isEmpty());
}
