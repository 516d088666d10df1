// The Export Data dialog over the demo instance: its checks before a run, the object export
// of a mixed-case table, refused INSERT columns, failed outputs, and the grid's launch.
#include "data/export/frmExportData.h"
#include "data/export/ExportDataOpener.h"
#include "data/grid/ucEditFlex.h"

#include "common/DialogOpeners.h"
#include "controls/shared/ucEditGrid.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraSession.h"
#include "ora/core/OraTypes.h"
#include "support/RecordingDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class ExportDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        session = OraSession::Create();
        db = session->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("demo/demo"));
        dlg = frmExportData::Get();
        dlg->oraDatabase = db;
    }

    // Prepares the dialog for a result set as the grid does.
    void ForResult(const QString& sql)
    {
        dlg->sqldynaset = db->CreateDynaset(sql, OraDyn::ReadOnly);
        dlg->ShowObjectFrame(false);
        dlg->Reset();
        dlg->SetColumns(dlg->sqldynaset, nullptr);
        dlg->show();
        QApplication::processEvents();
    }

    void TearDown() override { dlg->hide(); }

    QString First(const QString& sql)
    {
        auto d = db->CreateDynaset(sql, OraDyn::ReadOnly);
        return d->IsEOF() ? QString() : d->Fields()[0].Value().ToString();
    }

    RecordingDialogs dialogs;
    OraSessionPtr session;
    OraDatabasePtr db;
    frmExportData* dlg = nullptr;
};

} // namespace

TEST_F(ExportDialog, ExportChecksComeInTheirOrderAndStopTheRun)
{
    ForResult(QStringLiteral("select emp_id, last_name from employees"));
    dlg->SelectTab(QStringLiteral("sql"));
    dlg->txtOutTable->setText(QStringLiteral("  "));
    dlg->optFile->setChecked(true);
    dlg->chkSplit->setChecked(true);
    dlg->cmbFileSize->setCurrentText(QStringLiteral("many"));
    dlg->txtFile->clear();

    struct Step {
        std::function<void()> mend;
        const char* message;
    } steps[] = {
        {[] {}, "Please enter the name of the table to be inserted!"},
        {[this] { dlg->txtOutTable->setText(QStringLiteral("EMP_COPY")); }, "Please enter the file splilt value!"},
        {[this] { dlg->cmbFileSize->setCurrentText(QStringLiteral("100")); }, "Please enter the export file name !"},
    };
    for (const Step& s : steps) {
        s.mend();
        const int shown = dialogs.shown.size();
        dlg->ExportClicked();
        ASSERT_EQ(dialogs.shown.size(), shown + 1) << s.message;
        EXPECT_EQ(dialogs.Last().text, QString::fromUtf8(s.message));
    }
}

TEST_F(ExportDialog, ObjectExportQuotesTheTableName)
{
    // A name that only a quoted identifier can reach.
    db->ExecuteSQL(QStringLiteral("create table \"Mixed Case\" (id number, label varchar2(10))"));
    db->ExecuteSQL(QStringLiteral("insert into \"Mixed Case\" values (1, 'mixed')"));
    dlg->sUser = QStringLiteral("DEMO");
    dlg->sType = QStringLiteral("TABLE");
    // The name as the dictionary lists it (the demo keeps its names upper-case).
    dlg->sObject = First(QStringLiteral("select object_name from all_objects where object_name like '%CASE' or object_name like '%Case'"));
    dlg->ShowObjectFrame(true);
    dlg->Reset();
    dlg->InitObject(QStringLiteral("DEMO"), QStringLiteral("DEMO"));
    dlg->show();
    QStringList objects;
    for (int i = 0; i < dlg->cmbUserTable->count(); ++i)
        objects << dlg->cmbUserTable->itemText(i);
    ASSERT_EQ(dlg->cmbUserTable->currentText(), dlg->sObject)
        << dlg->cmbUser->currentText().toStdString() << "/" << dlg->cmbType->currentText().toStdString() << ": "
        << objects.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(dlg->ColumnNames(), (QStringList{QStringLiteral("ID"), QStringLiteral("LABEL")}));
    // The object list's binds are gone: the window's next statements do not meet them.
    EXPECT_EQ(db->Parameters().Count(), 0);

    dlg->SelectTab(QStringLiteral("csv"));
    dlg->optMem->setChecked(true);
    QApplication::clipboard()->clear();
    dlg->ExportClicked();
    EXPECT_EQ(dialogs.Last().text, QStringLiteral("Export Completed, 1 rows exported."));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("ID,LABEL\r\n1,mixed\r\n"));
}

TEST_F(ExportDialog, InsertFormNamesTheColumnsItCannotWrite)
{
    ForResult(QStringLiteral("select emp_id, notes, photo from employees"));
    dlg->SelectTab(QStringLiteral("sql"));
    dlg->txtOutTable->setText(QStringLiteral("EMP_COPY"));
    dlg->optMem->setChecked(true);
    dlg->ExportClicked();
    EXPECT_EQ(dialogs.Last().text,
              QStringLiteral("These columns cannot be written as INSERT values: NOTES, PHOTO. Untick them to export the others."));
}

TEST_F(ExportDialog, AFailedOutputNeverSaysCompleted)
{
    ForResult(QStringLiteral("select emp_id, last_name from employees"));
    dlg->SelectTab(QStringLiteral("csv"));
    dlg->optFile->setChecked(true);
    dlg->chkSplit->setChecked(false);
    QTemporaryDir dir;
    dlg->txtFile->setText(dir.filePath(QStringLiteral("no/such/folder/out.csv")));
    dlg->ExportClicked();
    ASSERT_FALSE(dialogs.shown.isEmpty());
    for (const RecordingDialogs::Shown& s : dialogs.shown)
        EXPECT_FALSE(s.text.startsWith(QStringLiteral("Export Completed"))) << s.text.toStdString();
    EXPECT_TRUE(dialogs.Last().text.startsWith(QStringLiteral("Error # "))) << dialogs.Last().text.toStdString();
}

TEST_F(ExportDialog, TheGridRefusesDuplicateNamesAndOpensOnTheChosenTab)
{
    ucEditFlex grid;
    grid.SetDynaset(db->CreateDynaset(QStringLiteral("select 1 as id, 2 as \"id\" from dual"), OraDyn::ReadOnly), db, session);
    grid.Refresh();
    grid.MyExport(QStringLiteral("sql"));
    EXPECT_EQ(dialogs.Last().text,
              QStringLiteral("Recordset contains duplicated column name, please rename the duplicated column."));
    EXPECT_FALSE(dlg->isVisible());

    grid.SetDynaset(db->CreateDynaset(QStringLiteral("select 1 as id, 2 as id2 from dual"), OraDyn::ReadOnly), db, session);
    grid.Refresh();
    int tab = -1;
    QStringList columns;
    QTimer::singleShot(0, [&] {
        tab = dlg->TabStrip1->currentIndex();
        columns = dlg->ColumnNames();
        dlg->CloseClicked();
    });
    grid.MyExport(QStringLiteral("sql"));
    EXPECT_EQ(tab, 2);
    EXPECT_EQ(columns, (QStringList{QStringLiteral("ID"), QStringLiteral("ID2")}));
}

TEST_F(ExportDialog, TheMainWindowsOpenerShowsTheObjectExportOnTheChosenTab)
{
    RegisterExportDataOpener();
    // Left from a grid's export: another tab, no object frame, changed options.
    ForResult(QStringLiteral("select 1 as id from dual"));
    dlg->SelectTab(QStringLiteral("csv"));
    dlg->chkHeader->setChecked(false);
    dlg->hide();

    DialogRequest r;
    r.database = db;
    r.servername = QStringLiteral("DEMO");
    r.username = QStringLiteral("demo");
    r.extra = QStringLiteral("fixed");
    // Twice: the schema list is filled afresh, not added to.
    ASSERT_TRUE(DialogOpeners::Open(QStringLiteral("frmExportData"), r));
    ASSERT_TRUE(DialogOpeners::Open(QStringLiteral("frmExportData"), r));
    QApplication::processEvents();
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_FALSE(dlg->isModal());
    EXPECT_EQ(dlg->TabStrip1->currentIndex(), 3);
    EXPECT_EQ(dlg->TabKey(), QStringLiteral("fixed"));
    EXPECT_TRUE(dlg->frmObject->isVisibleTo(dlg));
    EXPECT_EQ(dlg->cmbUser->currentText(), QStringLiteral("DEMO")) << "the schema list from the instance";
    EXPECT_GT(dlg->cmbUser->count(), 1);
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("demo@DEMO - Export Data"));
    EXPECT_TRUE(dlg->chkHeader->isChecked()) << "options reset";
    EXPECT_EQ(dlg->oraDatabase, db);
    int demo = 0;
    for (int i = 0; i < dlg->cmbUser->count(); ++i)
        demo += dlg->cmbUser->itemText(i) == QLatin1String("DEMO");
    EXPECT_EQ(demo, 1);
    EXPECT_EQ(dlg->cmbType->currentText(), QStringLiteral("<--SELECT TYPE-->"));
    ASSERT_EQ(dlg->cmbUserTable->count(), 1);
    EXPECT_EQ(dlg->cmbUserTable->itemText(0), QString());
    dlg->ExportClicked();
    EXPECT_EQ(dialogs.Last().text, QStringLiteral("Please select a Table or View !"));

    // TABLE lists the schema's tables by name behind the empty entry; one of them fills
    // the column lists and the output table.
    dlg->cmbType->setCurrentIndex(1);
    emit dlg->cmbType->activated(1);
    QStringList tables;
    for (int i = 0; i < dlg->cmbUserTable->count(); ++i)
        tables << dlg->cmbUserTable->itemText(i);
    ASSERT_GT(tables.size(), 2);
    EXPECT_EQ(tables.first(), QString());
    QStringList sorted = tables.mid(1);
    sorted.sort();
    EXPECT_EQ(tables.mid(1), sorted);
    const int employees = int(tables.indexOf(QStringLiteral("EMPLOYEES")));
    ASSERT_GT(employees, 0);
    dlg->cmbUserTable->setCurrentIndex(employees);
    emit dlg->cmbUserTable->activated(employees);
    EXPECT_EQ(dlg->txtOutTable->text(), QStringLiteral("EMPLOYEES"));
    EXPECT_EQ(dlg->ColumnNames().first(), QStringLiteral("EMP_ID"));
    EXPECT_EQ(dlg->ucColumn2->rows(), dlg->ColumnNames().size() + 1);
    DialogOpeners::Register(QStringLiteral("frmExportData"), nullptr);
}

TEST_F(ExportDialog, TwoColumnsOfOneNameKeepTheirOwnValues)
{
    // The worksheet hands over its result as it is, with no check of the names.
    ForResult(QStringLiteral("select 1 as a, 2 as a from dual"));
    dlg->SelectTab(QStringLiteral("csv"));
    dlg->optMem->setChecked(true);
    QApplication::clipboard()->clear();
    dlg->ExportClicked();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("A,A\r\n1,2\r\n"));
}

TEST_F(ExportDialog, EscapeIsCloseButNotWhileARunWrites)
{
    ForResult(QStringLiteral("select emp_id, last_name from employees"));
    dlg->optMem->setChecked(true);
    // Seen while the run lets the window work.
    QCoreApplication::postEvent(dlg, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    dlg->ExportClicked();
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_TRUE(dialogs.Last().text.startsWith(QStringLiteral("Export Completed"))) << dialogs.Last().text.toStdString();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(dlg, &esc);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_FALSE(dlg->sqldynaset);
}
