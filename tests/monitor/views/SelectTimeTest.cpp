// The Select Time dialog: two-digit fields, an end before the start refused, the window's
// close as Cancel, and the values kept for the next opening.
#include "monitor/views/frmTime.h"
#include "support/PictureFolder.h"
#include "support/RecordingDialogs.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QSpinBox>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

void Set(frmTime& d, const QDate& date, int h, int m, int s, const QDate& date1, int h1, int m1, int s1)
{
    d.dpStart->setDate(date);
    d.udHr->setValue(h);
    d.udMin->setValue(m);
    d.udSec->setValue(s);
    d.dpEnd->setDate(date1);
    d.udHr1->setValue(h1);
    d.udMin1->setValue(m1);
    d.udSec1->setValue(s1);
}

} // namespace

TEST(SelectTime, TwoDigitFieldsAndTheOrderOfTheEnds)
{
    RecordingDialogs dialogs;
    frmTime d;
    EXPECT_EQ(d.windowTitle(), "Select Time");
    EXPECT_EQ(frmTime::TwoDigits(7), "07");
    EXPECT_EQ(frmTime::TwoDigits(23), "23");
    const QDate day(2024, 5, 1);
    Set(d, day, 9, 5, 0, day, 9, 5, 0);
    EXPECT_EQ(d.txtHr->text() + d.txtMin->text() + d.txtSec->text(), "090500");
    EXPECT_TRUE(d.txtHr->isReadOnly());
    EXPECT_EQ(d.udHr->maximum(), 23);
    EXPECT_EQ(d.udSec1->maximum(), 59);
    // Equal ends: one second's window.
    d.OkClick();
    EXPECT_EQ(d.rtn, 1);
    EXPECT_EQ(d.gStarttime, "2024/05/01 09:05:00");
    EXPECT_EQ(d.gEndTime, "2024/05/01 09:05:00");
    EXPECT_TRUE(dialogs.shown.isEmpty());
    // The next day at an earlier hour is later.
    Set(d, day, 22, 0, 0, day.addDays(1), 1, 0, 0);
    d.OkClick();
    EXPECT_EQ(d.rtn, 1);
    // One second before the start: refused, the dialog stays and rtn is as it was.
    d.rtn = 0;
    d.show();
    Set(d, day, 9, 5, 1, day, 9, 5, 0);
    PictureFolder::Shot(d, "halvane_select_time.png");
    d.OkClick();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.Last().text, "End Time must be larger then Start Time");
    EXPECT_EQ(d.rtn, 0);
    EXPECT_TRUE(d.isVisible());
    d.CancelClick();
    EXPECT_FALSE(d.isVisible());
}

TEST(SelectTime, ClosingByTheTitleBarIsCancelAndTheValuesStay)
{
    RecordingDialogs dialogs;
    // Opened over a view, yet centred on the screen.
    QWidget view;
    view.setGeometry(0, 0, 300, 200);
    frmTime d(&view);
    Set(d, QDate(2024, 5, 1), 8, 0, 0, QDate(2024, 5, 1), 9, 0, 0);
    QTimer::singleShot(0, &d, [&] { d.OkClick(); });
    EXPECT_EQ(d.Show(), 1);
    // Opened again: what was chosen, then closed by the window's own close.
    QTimer::singleShot(0, &d, [&] {
        EXPECT_EQ(d.frameGeometry().center(), d.screen()->availableGeometry().center());
        EXPECT_EQ(d.txtHr->text(), "08");
        EXPECT_EQ(d.txtHr1->text(), "09");
        d.close();
    });
    EXPECT_EQ(d.Show(), 0);
    EXPECT_EQ(d.rtn, 0);
}
