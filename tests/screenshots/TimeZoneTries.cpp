// A worksheet of time-zone values on DEMO as a new user queries them: a column WITH TIME ZONE
// filled in a region and at an offset, converted AT TIME ZONE, and the session's clocks; kept
// as a picture for a look by eye where TVK_SCREENSHOTS names a folder.
#include "common/ColorThemes.h"
#include "common/ImageLists.h"
#include "controls/editor/rtCM.h"
#include "sql/SQLform.h"
#include "sql/SqlWindowKinds.h"
#include "sql/worksheet/ucWS.h"
#include "support/RecordingDialogs.h"
#include "Tries.h"

#include <gtest/gtest.h>

TEST(TimeZoneTries, ZonedValuesInTheGrid)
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
        for (const auto& s : dialogs.shown)
            std::printf("  message: %s\n", qPrintable(s.text));
        EXPECT_TRUE(dialogs.shown.isEmpty()) << text;
        dialogs.shown.clear();
        if (picture)
            Shot(frame, QString::fromLatin1(picture));
    };
    run("alter session set time_zone = 'Asia/Tokyo'");
    run("create table try_meetings (id number primary key, starts timestamp with time zone)");
    run("insert into try_meetings values (1, timestamp '2024-07-01 09:00:00 Europe/Paris')");
    run("insert into try_meetings values (2, timestamp '2024-07-01 09:00:00.25 -05:00')");
    run("select id, starts, starts at time zone 'America/New_York' in_new_york, sys_extract_utc(starts) utc,"
        " to_char(starts, 'TZR TZD') zone, sessiontimezone, current_timestamp from try_meetings order by id",
        "timezones_1_meetings.png");
    // Kept as instants: the same meeting written another way sorts with it, and a local time
    // zone column reads in the session's zone.
    run("alter table try_meetings add (noted timestamp with local time zone)");
    run("insert into try_meetings values (3, timestamp '2024-07-01 07:00:00 +00:00', timestamp '2024-07-01 07:00:00 +00:00')");
    run("update try_meetings set noted = starts where noted is null");
    run("select id, starts, noted, count(*) over (partition by starts) same_instant from try_meetings order by starts, id",
        "timezones_2_instants.png");
    sql->DiscardAllWorksheets();
}
