// The stored-object panel in the object window on the demo instance, kept as pictures for a
// look by eye: runs only with TVK_SCREENSHOTS set to a folder.
#include "controls/editor/rtCM.h"
#include "controls/grid/ucMyGrid.h"
#include "objects/ObjectListModel.h"
#include "objects/frmViewObj.h"
#include "objects/ucCompileError.h"
#include "objects/ucObjFm.h"
#include "objects/ucObjOther.h"
#include "ora/OraDatabase.h"
#include "ora/OraSession.h"
#include "support/RecordingDialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {
void Pump(int ms = 150)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

ucObjOther* Show(frmViewObj& w, int kind, const QString& name)
{
    w.ClickTab(kind);
    Pump();
    ucObjFm* p = w.Panel(kind);
    const QVector<ObjectListRow>& rows = p->Model()->Rows();
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].name == name) {
            p->lvObjects->setCurrentIndex(p->Model()->index(i, 0));
            p->ShowSelectedObject();
        }
    Pump();
    return qobject_cast<ucObjOther*>(p->DetailPanelShown());
}
} // namespace

TEST(StoredObjectPictures, DemoInstance)
{
    const QString dir = qEnvironmentVariable("TVK_SCREENSHOTS");
    if (dir.isEmpty())
        GTEST_SKIP() << "TVK_SCREENSHOTS not set";
    ucObjOther::Register();
    RecordingDialogs dialogs;
    auto db = OraSession::Create()->OpenDatabase("DEMO", "demo/demo");
    frmViewObj w;
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.oraDatabase = db;
    w.oraSession = db->Session();
    w.username = "DEMO";
    w.servername = "DEMO";
    w.setWindowTitle("01:ObjWin:DEMO@DEMO");
    w.ResetSQLConnection();
    w.resize(1100, 620);
    w.show();
    Pump(300);

    ucObjOther* proc = Show(w, 3, "RAISE_SALARY");
    ASSERT_NE(proc, nullptr);
    for (const QString& tab : proc->TabKeys()) {
        proc->SelectTab(tab);
        Pump();
        w.grab().save(dir + "/stored_raise_salary_" + QString(tab).replace(' ', '_').toLower() + ".png");
    }
    // a broken edit, compiled: its error listed, a click there
    proc->noAskCompile = true;
    proc->SelectTab("Code");
    proc->rtbFrame->SetText(proc->rtbFrame->Text().replace("UPDATE EMPLOYEES", "UPDATE EMPLOYEEZ"));
    proc->CompileSource();
    Pump();
    if (proc->ucCompileError1) {
        proc->ucCompileError1->Grid()->SetRow(1);
        int b = 1, s = 0;
        float x = 0, y = 0;
        proc->ucCompileError1->Grid()->OnMouseUp(&b, &s, &x, &y);
    }
    Pump();
    w.grab().save(dir + "/stored_raise_salary_compile_error.png");
    // put it back
    proc->rtbFrame->SetText(proc->rtbFrame->Text().replace("UPDATE EMPLOYEEZ", "UPDATE EMPLOYEES"));
    proc->CompileSource();
    Pump();

    ucObjOther* trig = Show(w, 6, "EMP_SALARY_AUDIT");
    ASSERT_NE(trig, nullptr);
    for (const QString& tab : {QStringLiteral("Info"), QStringLiteral("Columns"), QStringLiteral("Code")}) {
        trig->SelectTab(tab);
        Pump();
        w.grab().save(dir + "/stored_emp_salary_audit_" + tab.toLower() + ".png");
    }
    ucObjOther* pkg = Show(w, 5, "EMP_API");
    ASSERT_NE(pkg, nullptr);
    pkg->SelectTab("Arguments");
    Pump();
    w.grab().save(dir + "/stored_emp_api_arguments.png");
    pkg->ButtonClick("col");
    Pump();
    w.grab().save(dir + "/stored_emp_api_arguments_collapsed.png");
    pkg->ButtonClick("exp");
    pkg->SelectTab("Package Body");
    Pump();
    w.grab().save(dir + "/stored_emp_api_body.png");
    ucObjOther* seq = Show(w, 8, "EMP_SEQ");
    ASSERT_NE(seq, nullptr);
    seq->SelectTab("Script");
    Pump();
    w.grab().save(dir + "/stored_emp_seq_script.png");
    Show(w, 3, "ARCHIVE_AUDIT");
    w.grab().save(dir + "/stored_invalid_procedure.png");
    for (const auto& d : dialogs.shown)
        std::printf("dialog: %s\n", qPrintable(d.text));
    w.close();
}
