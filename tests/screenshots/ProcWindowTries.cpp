// The procedure window as a new user meets it on DEMO: open RAISE_SALARY from the object
// panel, break it, compile, follow the error row, mend it; break EMP_API's body; save a
// script and open it again. Kept as pictures; runs only with TVK_SCREENSHOTS set to a folder.
#include "controls/editor/CodeMax.h"
#include "controls/editor/rtCM.h"
#include "controls/flexgrid/FlexGrid.h"
#include "objects/ObjectListModel.h"
#include "objects/ucObjFm.h"
#include "platform/ProgramFolder.h"
#include "plsql/ProcWindowKinds.h"
#include "plsql/frmProcBuilder.h"
#include "support/RecordingDialogs.h"
#include "Tries.h"

#include <QAbstractItemView>
#include <QDir>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {
// Chooses the kind in the panel's selector and the named object in its list.
bool Choose(ucObjFm& p, const QString& kind, const QString& name)
{
    const int k = p.ucObjectType->findText(kind);
    if (k < 0)
        return false;
    p.ucObjectType->setCurrentIndex(k);
    emit p.ucObjectType->activated(k);
    Pump(800);
    const auto& rows = p.Model()->Rows();
    for (int i = 0; i < int(rows.size()); ++i) {
        if (rows[i].name == name) {
            p.lvObjects->setCurrentIndex(p.lvObjects->model()->index(i, 0));
            p.lvObjects->selectionModel()->select(p.lvObjects->model()->index(i, 0),
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            return true;
        }
    }
    return false;
}
} // namespace

TEST(ProcWindowTries, BreakCompileFollowTheErrorAndMend)
{
    if (Folder().isEmpty())
        GTEST_SKIP() << "TVK_SCREENSHOTS not set";
    RegisterProcWindowKinds();
    RecordingDialogs dialogs;
    MDIForm1 frame;
    frame.resize(1300, 820);
    frame.show();
    frmProcBuilder* w = OpenOnDemo<frmProcBuilder>(frame, "mnuOProcWindow");
    ASSERT_NE(w, nullptr);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
        sub->showMaximized();
    Pump(500);
    Shot(frame, "proc-01-opened.png");

    ucObjFm* panel = w->ObjectPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(Choose(*panel, "PROCEDURE", "RAISE_SALARY"));
    panel->DoObjectCommand("Open");
    Pump(500);
    const int n = w->SelectedIndex();
    rtCM* e = w->Editor(n);
    ASSERT_TRUE(e->Text().contains("RAISE_SALARY"));
    Shot(frame, "proc-02-raise-salary.png");

    e->SetText(QString(e->Text()).replace("p_emp_id;\r\n", "p_emp_id\r\n"));
    e->setFocus();
    QTest::keyClick(e->CodeMax1, Qt::Key_Return, Qt::ControlModifier);
    Pump(500);
    Shot(frame, "proc-03-compile-error.png");
    FlexGrid* grid = w->ErrorGrid(n);
    ASSERT_GE(grid->Rows(), 2);
    grid->setRow(1);
    emit grid->Click();
    Pump(300);
    EXPECT_EQ(e->CurrentLine(), 3);
    Shot(frame, "proc-04-error-row-clicked.png");

    e->SetText(QString(e->Text()).replace("p_emp_id\r\nEND", "p_emp_id;\r\nEND"));
    QTest::keyClick(e->CodeMax1, Qt::Key_Return, Qt::ControlModifier);
    Pump(500);
    EXPECT_EQ(w->PanelText("RUN"), "Execute successfully");
    Shot(frame, "proc-05-compiled.png");

    ASSERT_TRUE(Choose(*panel, "PACKAGE", "EMP_API"));
    panel->DoObjectCommand("OpenBody");
    Pump(500);
    rtCM* body = w->Editor(w->SelectedIndex());
    body->SetText(QString(body->Text()).replace("  END HIRE;\r\n\r\n  PROCEDURE HIRE", "\r\n  PROCEDURE HIRE"));
    QTest::keyClick(body->CodeMax1, Qt::Key_Return, Qt::ControlModifier);
    Pump(500);
    EXPECT_TRUE(w->PanelText("RUN").startsWith("ORA-24344"));
    Shot(frame, "proc-06-emp-api-invalid.png");

    const QString script = QDir(ProgramFolder::Path()).filePath("try.sql");
    w->TabStrip2->setCurrentIndex(1);
    w->ScriptPane(w->SelectedIndex())->SetText("begin\r\n  raise_salary(1, 5);\r\nend;");
    dialogs.Answer(script);
    ASSERT_TRUE(w->SaveScriptFile());
    w->ScriptPane(w->SelectedIndex())->SetText(QString());
    w->OpenScriptFrom(script);
    Pump(300);
    EXPECT_TRUE(w->ScriptPane(w->SelectedIndex())->Text().contains("raise_salary"));
    Shot(frame, "proc-07-script-reopened.png");
    for (const auto& s : dialogs.shown)
        std::printf("dialog %s: %s\n", qPrintable(s.kind), qPrintable(s.text.left(120)));
}
