// What a new user types in a SQL window on DEMO: a foreign key with ON DELETE CASCADE between
// two new tables, a parent deleted and its children gone, and EMPLOYEES' salaries pivoted by
// department; kept as pictures for a look by eye where TVK_SCREENSHOTS names a folder.
#include "common/ColorThemes.h"
#include "common/ImageLists.h"
#include "controls/editor/rtCM.h"
#include "ora/OraDatabase.h"
#include "ora/OraSession.h"
#include "sql/SQLform.h"
#include "sql/SqlWindowKinds.h"
#include "sql/worksheet/ucWS.h"
#include "support/RecordingDialogs.h"
#include "support/ora/SqlContract.h"
#include "Tries.h"

#include <gtest/gtest.h>

TEST(SqlWindowTries, ACascadingForeignKeyAndAPivotOnDemo)
{
    RecordingDialogs dialogs;
    RegisterSqlWindowKinds();
    ImageLists::Register();
    ColorThemes::InitColorThemes();
    MDIForm1 frame;
    frame.resize(1100, 720);
    frame.move(20, 20);
    frame.show();
    SQLform* sql = OpenOnDemo<SQLform>(frame, "mnOSQLWindow");
    ASSERT_NE(sql, nullptr);
    ucWS* ws = sql->ActiveWorksheet();
    dialogs.shown.clear();
    const auto run = [&](const char* text, const char* picture = nullptr) {
        ws->rtCM1()->SetText(QString::fromLatin1(text));
        ws->RunSQL();
        Pump(800);
        std::printf("%s\n  RUN panel: %s\n", text, qPrintable(sql->GetPanelText("RUN")));
        for (const auto& s : dialogs.shown)
            std::printf("  message: %s\n", qPrintable(s.text));
        EXPECT_TRUE(dialogs.shown.isEmpty()) << text;
        dialogs.shown.clear();
        if (picture)
            Shot(frame, QString::fromLatin1(picture));
    };
    run("create table try_parent (id number primary key, name varchar2(20))");
    run("create table try_child (id number primary key, parent_id number)");
    run("alter table try_child add constraint try_child_fk foreign key (parent_id) references try_parent on delete cascade");
    run("insert into try_parent values (1, 'first')");
    run("insert into try_parent values (2, 'second')");
    run("insert into try_child values (10, 1)");
    run("insert into try_child values (11, 1)");
    run("insert into try_child values (12, 2)");
    run("delete from try_parent where id = 1");
    run("select * from try_child", "sqlwindow_1_cascade_children_gone.png");
    run("commit");
    run("select * from (select dept_id, salary from employees)"
        " pivot (sum(salary) as total, count(*) as staff for dept_id in (10 as accounting, 20 as research, 30 as sales))",
        "sqlwindow_2_pivot_salaries.png");
    sql->DiscardAllWorksheets();
    // What the window did, as another session sees it after the commit.
    auto db = OraSession::Create()->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("demo/demo"));
    EXPECT_EQ(JoinedRows(db, QStringLiteral("select listagg(id, ',') within group (order by id) from try_child")), QStringLiteral("12"));
    EXPECT_EQ(JoinedRows(db, QStringLiteral("select delete_rule from user_constraints where constraint_name = 'TRY_CHILD_FK'")),
              QStringLiteral("CASCADE"));
}
