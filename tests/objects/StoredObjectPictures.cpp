// The stored-object panel in the object window on the demo instance, kept as pictures for a
// look by eye: kept only where TVK_SCREENSHOTS names a folder.
#include "DemoPanels.h"
#include "controls/editor/rtCM.h"
#include "controls/grid/ucMyGrid.h"
#include "objects/ObjectListModel.h"
#include "objects/frmViewObj.h"
#include "objects/ucCompileError.h"
#include "objects/ucObjFm.h"
#include "objects/ucObjOther.h"
#include "ora/OraDatabase.h"
#include "ora/OraSession.h"
#include "ora/core/OraError.h"
#include "support/EventWait.h"
#include "support/RecordingDialogs.h"
#include "support/PictureFolder.h"

#include <QApplication>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {
// Long enough for a panel's worker to deliver and the window to paint.
constexpr int kLoad = 150;

ucObjOther* Show(frmViewObj& w, int kind, const QString& name)
{
    w.ClickTab(kind);
    Pump(kLoad);
    ucObjFm* p = w.Panel(kind);
    const QVector<ObjectListRow>& rows = p->Model()->Rows();
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].name == name) {
            p->lvObjects->setCurrentIndex(p->Model()->index(i, 0));
            p->ShowSelectedObject();
        }
    Pump(kLoad);
    return qobject_cast<ucObjOther*>(p->DetailPanelShown());
}
} // namespace

TEST(StoredObjectPictures, DemoInstance)
{
    const QString dir = PictureFolder::Path();
    ucObjOther::Register();
    RecordingDialogs dialogs;
    // a trigger whose body does not compile: listed INVALID with its error
    try {
        Demo()->ExecuteSQL(QStringLiteral("CREATE OR REPLACE TRIGGER PIC_BAD_T BEFORE INSERT ON AUDIT_LOG FOR EACH ROW\n"
                                          "BEGIN\n  :NEW.LOG_ID := NO_SUCH_SEQ.NEXTVAL;\nEND;"));
    } catch (const OraError&) {
    }
    const auto window = ShownWindow(Demo(), 1100, 620);
    frmViewObj& w = *window;
    Pump(300);

    ucObjOther* proc = Show(w, 3, "RAISE_SALARY");
    ASSERT_NE(proc, nullptr);
    for (const QString& tab : proc->TabKeys()) {
        proc->SelectTab(tab);
        Pump(kLoad);
        w.grab().save(dir + "/stored_raise_salary_" + QString(tab).replace(' ', '_').toLower() + ".png");
    }
    // a broken edit, compiled: its error listed, a click there
    proc->noAskCompile = true;
    proc->SelectTab("Code");
    proc->rtbFrame->SetText(proc->rtbFrame->Text().replace("UPDATE EMPLOYEES", "UPDATE EMPLOYEEZ"));
    proc->CompileSource();
    Pump(kLoad);
    if (proc->ucCompileError1) {
        proc->ucCompileError1->Grid()->SetRow(1);
        int b = 1, s = 0;
        float x = 0, y = 0;
        proc->ucCompileError1->Grid()->OnMouseUp(&b, &s, &x, &y);
    }
    Pump(kLoad);
    w.grab().save(dir + "/stored_raise_salary_compile_error.png");
    // put it back
    proc->rtbFrame->SetText(proc->rtbFrame->Text().replace("UPDATE EMPLOYEEZ", "UPDATE EMPLOYEES"));
    proc->CompileSource();
    Pump(kLoad);

    ucObjOther* trig = Show(w, 6, "EMP_SALARY_AUDIT");
    ASSERT_NE(trig, nullptr);
    for (const QString& tab : {QStringLiteral("Info"), QStringLiteral("Columns"), QStringLiteral("Code")}) {
        trig->SelectTab(tab);
        Pump(kLoad);
        w.grab().save(dir + "/stored_emp_salary_audit_" + tab.toLower() + ".png");
    }
    ucObjOther* bad = Show(w, 6, "PIC_BAD_T");
    ASSERT_NE(bad, nullptr);
    for (const QString& tab : bad->TabKeys()) {
        bad->SelectTab(tab);
        Pump(kLoad);
        w.grab().save(dir + "/stored_invalid_trigger_" + QString(tab).replace(' ', '_').toLower() + ".png");
    }
    // compiled again from its Code tab: the errors the instance's compiler finds, listed under it
    bad->noAskCompile = true;
    bad->SelectTab("Code");
    bad->CompileSource();
    Pump(kLoad);
    w.grab().save(dir + "/stored_invalid_trigger_compiled.png");
    ucObjOther* key = Show(w, 6, "EMP_NEW_KEY");
    ASSERT_NE(key, nullptr);
    key->SelectTab("Code");
    Pump(kLoad);
    w.grab().save(dir + "/stored_emp_new_key_code.png");
    ucObjOther* pkg = Show(w, 5, "EMP_API");
    ASSERT_NE(pkg, nullptr);
    pkg->SelectTab("Arguments");
    Pump(kLoad);
    w.grab().save(dir + "/stored_emp_api_arguments.png");
    pkg->ButtonClick("col");
    Pump(kLoad);
    w.grab().save(dir + "/stored_emp_api_arguments_collapsed.png");
    pkg->ButtonClick("exp");
    pkg->SelectTab("Package Body");
    Pump(kLoad);
    w.grab().save(dir + "/stored_emp_api_body.png");
    ucObjOther* seq = Show(w, 8, "EMP_SEQ");
    ASSERT_NE(seq, nullptr);
    seq->SelectTab("Script");
    Pump(kLoad);
    w.grab().save(dir + "/stored_emp_seq_script.png");
    // a synonym's target below its Info grid
    ucObjOther* syn = Show(w, 9, "DEPT_SUM");
    ASSERT_NE(syn, nullptr);
    syn->SelectTab("Info");
    Pump(kLoad);
    w.grab().save(dir + "/stored_dept_sum_info.png");
    Show(w, 3, "ARCHIVE_AUDIT");
    w.grab().save(dir + "/stored_invalid_procedure.png");
    for (const auto& d : dialogs.shown)
        std::printf("dialog: %s\n", qPrintable(d.text));
    w.close();
    Demo()->ExecuteSQL(QStringLiteral("DROP TRIGGER PIC_BAD_T"));
}
