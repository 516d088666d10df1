// Describe windows as a new user meets them: DESC and Ctrl+D in a SQL window on DEMO, and
// the object browser's open command, kept as pictures for a look by eye where
// TVK_SCREENSHOTS names a folder; prints the windows and messages that came up.
#include "common/ColorThemes.h"
#include "../objects/DescribeWindowList.h"
#include "common/ImageLists.h"
#include "controls/editor/CodeMax.h"
#include "controls/editor/rtCM.h"
#include "controls/shared/cNoStatusBar.h"
#include "objects/DescribeOpener.h"
#include "objects/ObjectWindowKinds.h"
#include "objects/frmDescObj.h"
#include "sql/SQLform.h"
#include "sql/SqlWindowKinds.h"
#include "sql/worksheet/ucWS.h"
#include "support/RecordingDialogs.h"
#include "Tries.h"

#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

namespace {
// What came up since the last call: the Describe windows (then closed) and the messages.
void Report(const char* what, RecordingDialogs& dialogs, const QString& picture, QWidget& frame)
{
    const QList<frmDescObj*> open = OpenDescribeWindows();
    std::printf("%s:\n", what);
    for (frmDescObj* d : open) {
        std::printf("  window \"%s\" TYPE %s OBJECT %s\n", qPrintable(d->windowTitle()),
                    qPrintable(d->StatusBar()->PanelText("TYPE")), qPrintable(d->StatusBar()->PanelText("OBJECT")));
        d->move(frame.x() + 120, frame.y() + 90);
        d->raise();
    }
    for (const auto& s : dialogs.shown)
        std::printf("  message: %s\n", qPrintable(s.text));
    dialogs.shown.clear();
    Pump(600);
    if (!open.isEmpty())
        Shot(*open[0], picture);
    for (frmDescObj* d : open)
        d->close();
    Pump(200);
}
} // namespace

TEST(DescribeTries, DescAndCtrlDInASqlWindowOnDemo)
{
    RecordingDialogs dialogs;
    RegisterSqlWindowKinds();
    RegisterObjectWindowKinds();
    DescribeOpener::Register();
    ImageLists::Register();
    ColorThemes::InitColorThemes(); // both as at start-up
    MDIForm1 frame;
    frame.resize(1100, 720);
    frame.move(20, 20);
    frame.show();
    SQLform* sql = OpenOnDemo<SQLform>(frame, "mnOSQLWindow");
    ASSERT_NE(sql, nullptr);
    ucWS* ws = sql->ActiveWorksheet();
    dialogs.shown.clear();

    const struct {
        const char* text;
        const char* picture;
    } statements[] = {
        {"desc employees", "describe_1_desc_table.png"},
        {"desc emp", "describe_2_desc_synonym.png"},
        {"desc raise_salary", "describe_3_desc_procedure.png"},
        {"desc nothing_such", "describe_4_desc_missing.png"},
    };
    for (const auto& s : statements) {
        ws->rtCM1()->SetText(s.text);
        ws->RunSQL();
        Pump(300);
        std::printf("RUN panel: %s\n", qPrintable(sql->GetPanelText("RUN")));
        Report(s.text, dialogs, s.picture, frame);
    }
    Shot(frame, "describe_5_sqlwindow_after.png");

    ws->rtCM1()->SetText("select * from staff");
    ws->rtCM1()->SetSelStart(16);
    ws->rtCM1()->SetSelEnd(16);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_D, Qt::ControlModifier);
    QApplication::sendEvent(ws->rtCM1()->CodeMax1, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_D, Qt::ControlModifier);
    QApplication::sendEvent(ws->rtCM1()->CodeMax1, &release);
    Pump(800);
    Report("Ctrl+D on STAFF", dialogs, "describe_6_ctrl_d_synonym.png", frame);
    sql->DiscardAllWorksheets();
}
