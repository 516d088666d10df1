// Pictures of the plan control for a look by eye: kept only where TVK_SCREENSHOTS names a folder.
#include "common/ImageLists.h"
#include "controls/treegrid/ucMyGrid3.h"
#include "dba/plan/ucPlan.h"
#include "ora/OraDatabase.h"
#include "ora/OraSession.h"
#include "support/RecordingDialogs.h"
#include "support/PictureFolder.h"

#include <QApplication>
#include <QDir>

#include <gtest/gtest.h>

TEST(PlanScreenshot, PlanAndStatisticsOnDemo)
{
    const QString dir = PictureFolder::Path();
    RecordingDialogs dialogs;
    ImageLists::Register();
    ucPlan plan;
    plan.resize(1000, 360);
    plan.oraDatabase = OraSession::Create()->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("demo/demo"));
    plan.show();
    plan.RunPlan(QStringLiteral("select e.last_name, d.name, m.last_name manager\r\n"
                                "  from employees e, departments d, employees m\r\n"
                                " where e.dept_id = d.dept_id and m.emp_id = e.manager_id\r\n"
                                "   and d.name like 'S%' order by 1"));
    QApplication::processEvents();
    plan.grab().save(QDir(dir).filePath(QStringLiteral("plan_tree.png")));
    plan.TabClick(QStringLiteral("statistics"));
    QApplication::processEvents();
    plan.grab().save(QDir(dir).filePath(QStringLiteral("plan_statistics.png")));
    EXPECT_TRUE(dialogs.shown.isEmpty());
}
