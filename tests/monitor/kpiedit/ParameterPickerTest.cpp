// The parameter picker: its exact statements and bind on the scripted driver, the value-type
// reload rule and Add; the same statements on the demo instance's real names and through
// unixODBC with SQLite's ODBC driver.
#include "KpiEditorKit.h"

#include "controls/shared/KeyedToolbar.h"
#include "ora/OraDatabase.h"
#include "support/ora/OdbcFixture.h"

#include <QComboBox>
#include <QListWidget>

namespace {

const QString kStatQuery = "select name from v$statname where upper(name) like :name_pattern order by name";
const QString kEventQuery = "select name from v$event_name where upper(name) like :name_pattern order by name";

QStringList Names(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// The user's choice of a value type in the drop-down.
void ChooseType(frmFunPara& p, const QString& type)
{
    p.cmbVType->setCurrentText(type);
    p.VTypeClick();
}

class PickerOnScript : public ScriptedMonitor {
protected:
    TempProgramFolder home;
    std::unique_ptr<frmNewFunc> newFunc;
    std::unique_ptr<frmFunPara> para;
    std::unique_ptr<frmFunction> editor;

    void SetUp() override
    {
        ScriptedMonitor::SetUp();
        WriteProgramFile("function.xml", "<?xml version=\"1.0\"?>\n<FUNCTIONS><FUNCTION NAME=\"Commit Ratio\" TYPE=\"1\" "
                                         "UOM=\"%\"><DESC/></FUNCTION></FUNCTIONS>\n");
        ASSERT_TRUE(Start());
        LoadKPIFunctionList();
        newFunc = std::make_unique<frmNewFunc>();
        para = std::make_unique<frmFunPara>(w->RunSQL());
        editor = std::make_unique<frmFunction>(KpiFunctions(), *newFunc, *para);
    }
    void TearDown() override
    {
        editor.reset();
        para.reset();
        newFunc.reset();
        ScriptedMonitor::TearDown();
    }
};

} // namespace

TEST_F(PickerOnScript, TheQueriesBindTheUpperCasedTextAndTheListReloadsOnlyForAnotherType)
{
    using V = QVector<QVector<OraValue>>;
    driver->OnQuery(kStatQuery, QStringList{"NAME"}, V{{"user commits"}, {"user rollbacks"}});
    driver->OnQuery(kEventQuery, QStringList{"NAME"}, V{{"log file sync"}});
    EXPECT_EQ(frmFunPara::ListQuery("STATISTIC"), kStatQuery);
    EXPECT_EQ(frmFunPara::ListQuery("EVENT"), kEventQuery);
    EXPECT_TRUE(para->List1->count() == 0);
    EXPECT_EQ(para->cmbVType->currentText(), "STATISTIC");
    EXPECT_EQ(para->cmbOper->currentText(), "+");
    // Until the program first enables it (as it does when it makes the dialog), a type choice loads nothing.
    ChooseType(*para, "STATISTIC");
    EXPECT_TRUE(driver->Calls().empty());
    EXPECT_EQ(para->VTypeTag(), "");
    para->EnableObjects(true);

    // The first choice of STATISTIC lists them all: the list showed no type yet.
    para->txtSearch->setText("ignored");
    ChooseType(*para, "STATISTIC");
    ASSERT_EQ(driver->Calls().size(), 1) << driver->Statements().join(" | ").toStdString();
    EXPECT_EQ(driver->Calls()[0].sql, kStatQuery);
    EXPECT_EQ(driver->Calls()[0].Bound("name_pattern").ToString(), "%%");
    EXPECT_EQ(Names(para->List1), (QStringList{"user commits", "user rollbacks"}));
    EXPECT_EQ(para->List1->currentRow(), 0);

    // The same type again loads nothing; the search binds its text upper-cased.
    para->txtSearch->setText("Commit");
    ChooseType(*para, "STATISTIC");
    EXPECT_EQ(driver->Calls().size(), 1);
    para->Toolbar1->Button("search")->click();
    ASSERT_EQ(driver->Calls().size(), 2);
    EXPECT_EQ(driver->Calls()[1].Bound("name_pattern").ToString(), "%COMMIT%");

    ChooseType(*para, "EVENT");
    ASSERT_EQ(driver->Calls().size(), 3);
    EXPECT_EQ(driver->Calls()[2].sql, kEventQuery);
    EXPECT_EQ(driver->Calls()[2].Bound("name_pattern").ToString(), "%%");
    EXPECT_EQ(para->txtSearch->text(), "");
    EXPECT_EQ(Names(para->List1), QStringList{"log file sync"});

    // A server error is shown and the list keeps its names.
    driver->OnError(kEventQuery, 942, "table or view does not exist");
    para->LoadListValue();
    EXPECT_EQ(dialogs.Last().text, "ORA-00942: table or view does not exist");
    EXPECT_EQ(Names(para->List1), QStringList{"log file sync"});

    // While a statement runs the type is not changed.
    para->EnableObjects(false);
    ChooseType(*para, "STATISTIC");
    EXPECT_EQ(driver->Calls().size(), 4);
    EXPECT_FALSE(para->cmdAdd->isEnabled());
    para->EnableObjects(true);
}

TEST_F(PickerOnScript, AddHandsTheSelectionToTheEditorEachTime)
{
    using V = QVector<QVector<OraValue>>;
    driver->OnQuery(kStatQuery, QStringList{"NAME"}, V{{"user commits"}, {"user rollbacks"}});
    para->LoadListValue();
    para->Option1[1]->setChecked(true);
    para->cmbOper->setCurrentText("-");
    para->List1->setCurrentRow(1);
    para->cmdAdd->click();
    para->cmdAdd->click();
    EXPECT_EQ(Rows(editor->lvB), (QStringList{"user rollbacks", "user rollbacks"}));
    EXPECT_EQ(Rows(editor->lvB, 2), (QStringList{"-", "-"}));
    KpiFunction f;
    ASSERT_TRUE(KpiFunctions().GetKPIFunction("Commit Ratio", f));
    EXPECT_EQ(f.terms.size(), 2u);
    EXPECT_EQ(editor->FormulaText(), R"(() / (-STATISTIC("user rollbacks")-STATISTIC("user rollbacks")) * 100)");

    // The editor's "add" preselects the list that had the focus last.
    ModalAnswer close([this](QWidget* d) {
        if (d == para.get())
            para->cmdClose->click();
    });
    editor->show();
    editor->activateWindow();
    QApplication::processEvents();
    editor->lvB->setFocus();
    QApplication::processEvents();
    editor->lvA->setFocus();
    QApplication::processEvents();
    editor->Toolbar2Click("add");
    EXPECT_TRUE(para->Option1[0]->isChecked());
    editor->hide();
}

TEST(PickerOnDemo, BothListsShowTheInstancesOwnNames)
{
    ProgramFolder::Seed();
    RecordingDialogs dialogs;
    frmPerfMain w;
    ASSERT_TRUE(w.Load(CommandLine({"SYSTEM", "DEMO"}, "manager\n")));
    frmFunPara para(w.RunSQL());
    para.EnableObjects(true);
    para.txtSearch->setText("user c");
    para.LoadListValue();
    ASSERT_TRUE(dialogs.shown.isEmpty()) << Shown(dialogs);
    const QStringList stats = Names(para.List1);
    EXPECT_TRUE(stats.contains("user commits")) << stats.join(", ").toStdString();
    for (const QString& s : stats)
        EXPECT_TRUE(s.toUpper().contains("USER C")) << s.toStdString();
    EXPECT_EQ(stats, [&] { QStringList s = stats; s.sort(); return s; }());

    ChooseType(para, "EVENT");
    ASSERT_TRUE(dialogs.shown.isEmpty()) << Shown(dialogs);
    // The events the instance waits on, by name.
    const QStringList events = Names(para.List1);
    EXPECT_TRUE(events.contains("log file sync")) << events.join(", ").toStdString();
    EXPECT_TRUE(events.contains("db file sequential read"));
    EXPECT_EQ(events, [&] { QStringList s = events; s.sort(); return s; }());
    para.txtSearch->setText("sql*net");
    para.LoadListValue();
    const QStringList net = Names(para.List1);
    EXPECT_FALSE(net.isEmpty());
    for (const QString& e : net)
        EXPECT_TRUE(e.startsWith("SQL*Net")) << e.toStdString();
}

class PickerOverOdbc : public OdbcFixture {
protected:
    RecordingDialogs dialogs;
};

TEST_F(PickerOverOdbc, TheStatementsRunOnTheDriverWithTheBind)
{
    for (const char* t : {"v$statname", "v$event_name"})
        db->ExecuteSQL(QString("drop table if exists %1").arg(t));
    db->ExecuteSQL("create table v$statname (statistic_no integer, name varchar(64))");
    db->ExecuteSQL("insert into v$statname values (1, 'user rollbacks')");
    db->ExecuteSQL("insert into v$statname values (2, 'user commits')");
    db->ExecuteSQL("insert into v$statname values (3, 'execute count')");
    db->ExecuteSQL("create table v$event_name (event_no integer, name varchar(64))");
    db->ExecuteSQL("insert into v$event_name values (1, 'log file sync')");
    frmPerfMain w;
    w.RunSQL().SQLoraDatabase = db;
    frmFunPara para(w.RunSQL());
    para.txtSearch->setText("user");
    para.LoadListValue();
    ASSERT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();
    EXPECT_EQ(Names(para.List1), (QStringList{"user commits", "user rollbacks"}));
    para.txtSearch->setText("SYNC");
    para.cmbVType->setCurrentText("EVENT");
    para.LoadListValue();
    ASSERT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();
    EXPECT_EQ(Names(para.List1), QStringList{"log file sync"});
}
