// Timestamp and interval cells of the result grid on DEMO, kept as pictures for a look by
// eye: shown with their precision, and one edited in place. Kept only where TVK_SCREENSHOTS names a folder.
#include "controls/flexgrid/FlexGrid.h"
#include "data/grid/ucEditFlex.h"

#include "common/FieldText.h"
#include "controls/shared/ucText.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraSession.h"
#include "support/RecordingDialogs.h"
#include "support/PictureFolder.h"
#include "support/EventWait.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

TEST(DataTries, TimestampAndIntervalCells)
{
    const QString folder = PictureFolder::Path();
    RecordingDialogs dialogs;
    const int keep = gOO4OMajorVersion;
    gOO4OMajorVersion = 10;
    auto session = OraSession::Create();
    auto db = session->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("demo/demo"));
    session->BeginTrans();
    db->ExecuteSQL(QStringLiteral("create table shifts (id number primary key, started timestamp(3),"
                                  " logged timestamp with time zone, lasted interval day to second(2),"
                                  " tenure interval year to month)"));
    for (int i = 1; i <= 4; ++i)
        db->ExecuteSQL(QStringLiteral("insert into shifts values (%1, timestamp '2024-03-0%1 08:15:30.125',"
                                      " to_timestamp_tz('2024-03-0%1 08:15 +01:00', 'YYYY-MM-DD HH24:MI TZH:TZM'),"
                                      " numtodsinterval(%1 * 7.5, 'HOUR'), interval '%1-6' year to month)")
                           .arg(i));
    ucEditFlex grid;
    grid.resize(900, 300);
    grid.show();
    grid.SetDynaset(db->CreateDynaset(QStringLiteral("select * from shifts order by id"), 0), db, session);
    grid.Refresh();
    grid.SetEditable(true);
    grid.GetFlex()->setRow(2);
    grid.GetFlex()->setCol(4);
    grid.GetFlex()->setFocus();
    QTest::keyClicks(grid.GetFlex(), QStringLiteral("+"));
    QTest::keyClicks(grid.CellEditor()->hwnd(), QStringLiteral("00 09:30:00.00"));
    Pump(200);
    grid.grab().save(folder + QStringLiteral("/grid-datetime-editing.png"));
    QTest::keyClick(grid.CellEditor()->hwnd(), Qt::Key_Return);
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(grid.GetFlex()->TextMatrix(2, 4), QStringLiteral("+00 09:30:00.00"));
    session->ResetTrans();
    gOO4OMajorVersion = keep;
}
