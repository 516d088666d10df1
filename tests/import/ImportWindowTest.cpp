// The wizard window played through as a user would, on the demo instance as the target: the
// logon, the pages, a CSV through to a committed or rolled-back run, the preview, Show SQL,
// the close questions. With TVK_SCREENSHOTS set each step leaves a picture there.
#include "common/ColorThemes.h"
#include "companion/LoginForm.h"
#include "ImportWizardFixture.h"
#include "StaffCsv.h"
#include "controls/editor/rtCM.h"
#include "controls/flexgrid/FlexGrid.h"
#include "controls/shared/EditGridModel.h"
#include "controls/shared/KeyedToolbar.h"
#include "controls/shared/ucEditGrid.h"
#include "import/frmImport.h"
#include "import/frmOtherSource.h"
#include "import/frmPreview.h"
#include "import/frmShowSQL.h"
#include "import/frmValue.h"
#include "ora/embedded/EmbeddedInstance.h"
#include "common/ShellService.h"
#include "platform/ProgramFolder.h"
#include "support/EventWait.h"
#include "support/RecordingDialogs.h"
#include "support/companion/CompanionStartUp.h"
#include "support/ora/DemoQueries.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace {


// Closes the next modal dialog of type D once it shows, after its picture. Polled, since the
// window's worker calls run an event loop of their own before the dialog opens.
template <class D>
void CloseWhenShown(QWidget& owner, const QString& picture, std::function<void(D&)> look = {})
{
    auto* poll = new QTimer(&owner);
    QObject::connect(poll, &QTimer::timeout, &owner, [&owner, poll, picture, look] {
        D* d = owner.findChild<D*>();
        if (!d || !d->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        ImportPicture(*d, picture);
        if (look)
            look(*d);
        d->hide();
    });
    poll->start(30);
}


QStringList GridColumn(const ucEditGrid* g, int c)
{
    QStringList out;
    for (int r = 1; r < g->rows(); ++r)
        out << g->TextMatrix(r, c);
    return out;
}

struct ImportWindow : ImportWizardFixture {
    void SetUp() override
    {
        ImportWizardFixture::SetUp();
        other->ExecuteSQL("create table import_staff (id number primary key, first_name varchar2(30), hire_date date, note varchar2(10))");
        other->ExecuteSQL("insert into import_staff values (0, 'Old', sysdate, null)");
        other->Session()->CommitTrans();
    }
    void ChooseKind(const QString& kind)
    {
        w->cmbSourceDatabase->setCurrentText(kind);
        w->cmbSourceDatabaseClick();
    }
    // The CSV file chosen in the file dialog, then Next to the target page.
    void ChooseCsv(const QString& file)
    {
        ChooseKind("CSV");
        dialogs.Answer(file);
        w->cmdFile->click();
    }
    void ToMapping()
    {
        w->cmdNext->click(); // to the target
        ASSERT_EQ(w->PageIndex(), 1);
        QList<QListWidgetItem*> found = w->lvTables->findItems("IMPORT_STAFF", Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        w->lvTables->setCurrentItem(found.first());
        w->cmdNext->click(); // to the mapping
        ASSERT_EQ(w->PageIndex(), 2);
    }
    void SetFunction(int row, const QString& text) { w->ucEditGrid1->setTextMatrix(row, 4, text); }
    void Run()
    {
        w->cmdNext->click(); // to the options
        ASSERT_EQ(w->PageIndex(), 3);
        w->chkRun->click();
        w->cmdNext->click();
        ASSERT_EQ(w->PageIndex(), 4);
        ASSERT_TRUE(WaitFor([&] { return !w->Running(); }));
        Pump(30);
    }
};

} // namespace

TEST(ImportWindowStartUp, CancelledLogonEndsTheProgramAndAFailedCommandLineAsksAgain)
{
    RecordingDialogs dialogs;
    {
        frmImport w;
        const CancelledLogon seen = CancelStartUpLogon(w);
        EXPECT_EQ(seen, (CancelledLogon{false, "Login - Brellox", false}));
        EXPECT_EQ(w.windowTitle(), "Brellox");
    }
    {
        EmbeddedInstance::Get().Reset();
        frmImport w;
        // The logon window comes after the failure's message.
        auto* poll = new QTimer(&w);
        QObject::connect(poll, &QTimer::timeout, &w, [&w, poll] {
            auto* logon = w.findChild<companion::LoginForm*>();
            if (!logon || !logon->isVisible())
                return;
            poll->stop();
            AnswerLogonAsDemo(w);
        });
        poll->start(50);
        ASSERT_TRUE(w.Load(CommandLine({"DEMO", "DEMO"}, "wrong\n")));
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_TRUE(dialogs.Last().text.startsWith("ORA-01017")) << dialogs.Last().text.toStdString();
        EXPECT_EQ(w.windowTitle(), "Brellox - DEMO@DEMO");
    }
}

TEST_F(ImportWindow, StartsOnTheSourcePageWithItsBannerAndButtons)
{
    EXPECT_EQ(w->windowTitle(), "Brellox - DEMO@DEMO");
    EXPECT_EQ(w->lbBanner01->text(), "Choose Data Source");
    EXPECT_EQ(w->cmbSourceDatabase->count(), 6);
    EXPECT_EQ(w->cmbSourceDatabase->itemText(5), "OTHER");
    EXPECT_EQ(w->cmbSourceDatabase->itemData(5).toInt(), 7);
    EXPECT_FALSE(w->cmdNext->isEnabled());
    EXPECT_FALSE(w->cmdBack->isEnabled());
    EXPECT_TRUE(w->cmdCommit->isHidden());
    EXPECT_TRUE(w->SourceTabs->isHidden());
    ImportPicture(*w, "source_empty");

    // Access: the password panel instead of the header box; connecting waits for its Connect.
    ChooseKind("ACCESS");
    EXPECT_TRUE(w->chkHeader->isHidden());
    EXPECT_FALSE(w->AccPasswordPanel->isHidden());
    EXPECT_FALSE(w->txtAccPassword->isEnabled());
    w->chkAccPassword->click();
    EXPECT_TRUE(w->txtAccPassword->isEnabled() && w->cmdAccConnect->isEnabled());
    dialogs.Answer(QString(QStringLiteral(TVK_IMPORT_FIXTURES) + "/users.mdb"));
    w->cmdFile->click();
    EXPECT_EQ(dialogs.Last().filter, "Access (*.mdb)|*.mdb");
    EXPECT_TRUE(w->SourceTabs->isHidden());
    ImportPicture(*w, "source_access");

    ChooseKind("MSSQL");
    EXPECT_FALSE(w->txtSQLUsername->isEnabled());
    w->optSQLServerAuth->setChecked(true);
    EXPECT_TRUE(w->txtSQLUsername->isEnabled());
    w->cmdSQLConnect->click();
    EXPECT_EQ(dialogs.Last().text, "Please enter username !");
    ImportPicture(*w, "source_mssql");

    ChooseKind("ORACLE");
    w->cmdOraConnect->click();
    EXPECT_EQ(dialogs.Last().text, "Please enter username !");
    w->txtOraUsername->setText("DEMO");
    w->txtOraPassword->setText("demo");
    w->txtOraServername->setText("DEMO");
    w->cmdOraConnect->click();
    ASSERT_FALSE(w->SourceTabs->isHidden());
    EXPECT_TRUE(w->lvSrcTables->count() > 0);
    EXPECT_TRUE(w->txtSrcSQL->Text().startsWith("SELECT \r\n    ")) << w->txtSrcSQL->Text().toStdString();
    EXPECT_TRUE(w->cmdNext->isEnabled());
    ImportPicture(*w, "source_oracle");
    ChooseKind("CSV");
    EXPECT_TRUE(w->SourceTabs->isHidden());
    EXPECT_EQ(w->lvSrcTables->count(), 0);
}

TEST_F(ImportWindow, OptionsPageRulesTheNextButtonAndTheDeleteChoices)
{
    QTemporaryDir dir;
    ChooseCsv(WriteStaffCsv(dir));
    ToMapping();
    w->cmdNext->click();
    ASSERT_EQ(w->PageIndex(), 3);
    EXPECT_EQ(w->lbBanner01->text(), "Set Import Options");
    EXPECT_FALSE(w->cmdNext->isEnabled());
    EXPECT_TRUE(w->chkAutoCommit->isChecked());
    EXPECT_TRUE(w->chkShowError->isChecked());
    EXPECT_FALSE(w->chkStopAtFailure->isChecked());
    EXPECT_FALSE(w->fraDelete->isEnabled());
    w->chkRun->click();
    EXPECT_TRUE(w->cmdNext->isEnabled());
    w->chkDelete->click();
    EXPECT_TRUE(w->fraDelete->isEnabled());
    w->chkTruncateRec->click();
    w->chkDeleteRec->click();
    EXPECT_FALSE(w->chkTruncateRec->isChecked());
    w->chkTruncateRec->click();
    EXPECT_FALSE(w->chkDeleteRec->isChecked());
    ImportPicture(*w, "options");
    w->chkDelete->click();
    EXPECT_FALSE(w->fraDelete->isEnabled());
    EXPECT_FALSE(w->chkTruncateRec->isChecked() || w->chkDeleteRec->isChecked());

    // Back and forth keeps the mapping; entering the options again unchecks Run Immediately.
    SetFunction(4, "'x'");
    w->cmdBack->click();
    EXPECT_EQ(w->ucEditGrid1->TextMatrix(4, 4), "'x'");
    w->cmdNext->click();
    EXPECT_FALSE(w->chkRun->isChecked());
    EXPECT_FALSE(w->cmdNext->isEnabled());
    w->cmdBack->click();
    w->cmdBack->click();
    w->cmdNext->click();
    EXPECT_EQ(w->PageIndex(), 2);
    EXPECT_EQ(w->ucEditGrid1->TextMatrix(4, 4), "'x'");
}

TEST_F(ImportWindow, CsvWithABadDateRolledBackThenRunAgainAndCommitted)
{
    QTemporaryDir dir;
    const QString file = WriteStaffCsv(dir);
    ChooseCsv(file);
    EXPECT_EQ(dialogs.Last().filter, "Text;CSV (*.txt;*.csv)|*.txt;*.csv");
    EXPECT_EQ(w->txtFile->text(), file);
    ASSERT_NE(w->lvSrcTables->currentItem(), nullptr);
    EXPECT_EQ(w->lvSrcTables->currentItem()->text(), "staff#csv");
    EXPECT_EQ(w->txtSrcSQL->Text(), "SELECT \r\n    ID,\r\n    [First Name],\r\n    [Hire Date]\r\nFROM \r\n    [staff#csv]");
    ImportPicture(*w, "source_csv");

    ToMapping();
    EXPECT_EQ(w->lbBanner01->text(), "Column Mappings");
    EXPECT_EQ(w->cmbSchema->currentText(), "DEMO");
    EXPECT_EQ(w->cmbSchema->itemText(0), "PUBLIC");
    // By order first, then by name: only ID matches by name.
    EXPECT_EQ(GridColumn(w->ucEditGrid1, 3), QStringList({"ID", "FIRST_NAME", "HIRE_DATE", "NOTE"}));
    EXPECT_EQ(GridColumn(w->ucEditGrid1, 2), QStringList({"ID", "First Name", "Hire Date", ""}));
    w->cmdMapName->click();
    EXPECT_EQ(GridColumn(w->ucEditGrid1, 2), QStringList({"ID", "", "", ""}));
    w->cmdMapOrder->click();
    SetFunction(3, "to_date(:IMP_2,'MM/DD/YYYY')");
    // A marker takes the row: its Function goes and only its Source can change.
    w->ucEditGrid1->setTextMatrix(4, 2, "<SYSDATE>");
    EXPECT_EQ(w->ucEditGrid1->List(0)->item(w->ucEditGrid1->List(0)->count() - 1)->text(), "<SYSDATE>");
    w->ucEditGrid1->setTextMatrix(4, 2, QString());
    ImportPicture(*w, "mapping");

    CloseWhenShown<frmShowSQL>(*w, "show_sql", [](frmShowSQL& d) {
        EXPECT_EQ(d.windowTitle(), "Destination SQL Text");
        EXPECT_EQ(d.CodeMax1->Text(),
                  "INSERT INTO \r\n    \"DEMO\".\"IMPORT_STAFF\"\r\n    (\"ID\", \"FIRST_NAME\", \"HIRE_DATE\") \r\nVALUES \r\n"
                  "    (:ID, :IMP_1, to_date(:IMP_2,'MM/DD/YYYY'))\r\n\r\n"
                  "-- :IMP_1 is the source field \"First Name\"\r\n-- :IMP_2 is the source field \"Hire Date\"");
    });
    w->cmdShowSQL->click();

    // Without Auto Commit and with Delete: record 7 is logged with its line, 11 rows go in.
    w->cmdNext->click();
    w->chkAutoCommit->click();
    w->chkDelete->click();
    w->chkDeleteRec->click();
    w->chkRun->click();
    w->cmdNext->click();
    ASSERT_TRUE(WaitFor([&] { return !w->Running(); }));
    Pump(30);
    EXPECT_EQ(dialogs.Last().text, "Data Import Completed!");
    EXPECT_EQ(w->txtLog->Text(), "DELETE FROM \"DEMO\".\"IMPORT_STAFF\"\r\nRecord [7]: ORA-01843: not a valid month (line 8)\r\n"
                                 "\"7\", \"Name 7\", \"13/45/2020\"\r\nImport Completed.");
    EXPECT_EQ(w->lbStatus->text(), "Importing: 12 / 12");
    EXPECT_EQ(w->lbSucc->text(), "Success: 11");
    EXPECT_EQ(w->lbFailed->text(), "Failed: 1");
    EXPECT_EQ(w->pgbRun->value(), 100);
    EXPECT_TRUE(w->TransactionOpen());
    EXPECT_FALSE(w->cmdCommit->isHidden());
    EXPECT_TRUE(w->cmdNext->isHidden() && w->cmdBack->isHidden());
    ImportPicture(*w, "run_uncommitted");
    // Another session still sees the old row only.
    EXPECT_EQ(Rows(other, "select id from import_staff"), QStringList({"0"}));

    dialogs.Answer(Mb::No);
    w->cmdRollback->click();
    EXPECT_EQ(dialogs.Last().text, "Rollback the changes?");
    EXPECT_TRUE(w->TransactionOpen());
    dialogs.Answer(Mb::Yes);
    w->cmdRollback->click();
    EXPECT_FALSE(w->TransactionOpen());
    EXPECT_FALSE(w->cmdCommit->isEnabled());
    EXPECT_EQ(w->cmdNext->text(), "New");
    EXPECT_EQ(Rows(other, "select id, first_name from import_staff"), QStringList({"0|Old"}));

    // New starts again from the source with everything as it was.
    w->cmdNext->click();
    EXPECT_EQ(w->PageIndex(), 0);
    EXPECT_EQ(w->lbBanner01->text(), "Choose Data Source");
    EXPECT_TRUE(w->MappingStale);
    w->cmdNext->click();
    w->cmdNext->click();
    EXPECT_EQ(w->ucEditGrid1->TextMatrix(3, 4), QString()); // rebuilt
    SetFunction(3, "to_date(:IMP_2,'MM/DD/YYYY')");
    Run();
    dialogs.Answer(Mb::Yes);
    w->cmdCommit->click();
    EXPECT_EQ(dialogs.Last().text, "Commit the changes?");
    EXPECT_FALSE(w->TransactionOpen());
    EXPECT_EQ(Rows(other, "select count(*), min(id), max(id) from import_staff"), QStringList({"11|1|12"}));
    EXPECT_EQ(Rows(other, "select to_char(hire_date, 'YYYY-MM-DD') from import_staff where id = 3"),
              QStringList({"2020-03-04"}));

    // The log is saved as UTF-8; an existing file is asked about first.
    const QString log = dir.filePath("run.log");
    QFile(log).open(QIODevice::WriteOnly);
    dialogs.Answer(log);
    dialogs.Answer(Mb::No);
    w->cmdSaveLog->click();
    EXPECT_EQ(dialogs.Last().text, "Overwrite " + log + " ?");
    EXPECT_EQ(QFileInfo(log).size(), 0);
    dialogs.Answer(log);
    dialogs.Answer(Mb::Yes);
    w->cmdSaveLog->click();
    QFile saved(log);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(saved.readAll()), w->txtLog->Text());
}

TEST_F(ImportWindow, ClosingWithTheRunsTransactionOpenAsksWhatToDo)
{
    QTemporaryDir dir;
    ChooseCsv(WriteStaffCsv(dir));
    ToMapping();
    SetFunction(3, "to_date(:IMP_2,'MM/DD/YYYY')");
    w->cmdNext->click();
    w->chkAutoCommit->click();
    w->chkRun->click();
    w->cmdNext->click();
    ASSERT_TRUE(WaitFor([&] { return !w->Running(); }));
    ASSERT_TRUE(w->TransactionOpen());

    dialogs.Answer(Mb::Cancel);
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(dialogs.Last().text.contains("Commit them before closing?"));
    EXPECT_EQ(dialogs.Last().buttons & 7, int(Mb::YesNoCancel));
    EXPECT_TRUE(w->TransactionOpen());
    dialogs.Answer(Mb::Yes);
    EXPECT_TRUE(w->close());
    EXPECT_EQ(Rows(other, "select count(*) from import_staff"), QStringList({"12"}));
}

TEST_F(ImportWindow, AStoppedLongRunRefusesToCloseMeanwhileAndEndsWithAbort)
{
    QTemporaryDir dir;
    ChooseCsv(WriteStaffCsv(dir, 200000));
    ToMapping();
    SetFunction(3, "to_date(:IMP_2,'MM/DD/YYYY')");
    w->chkShowError->setChecked(false);
    w->cmdNext->click();
    w->chkRun->click();
    w->cmdNext->click();
    ASSERT_TRUE(w->Running());
    EXPECT_EQ(w->cmdNext->text(), "Stop");
    EXPECT_FALSE(w->cmdBack->isEnabled());
    EXPECT_TRUE(w->cmdHelp->isEnabled());
    ASSERT_TRUE(WaitFor([&] { return w->lbStatus->text() != "Importing: 0/0"; }));
    ImportPicture(*w, "run_running");
    EXPECT_TRUE(w->lbStatus->text().endsWith(" / 200000")) << w->lbStatus->text().toStdString();
    EXPECT_FALSE(w->close());
    EXPECT_EQ(dialogs.Last().text, "Brellox - DEMO@DEMO is running and cannot be closed.");
    w->cmdNext->click();
    ASSERT_TRUE(WaitFor([&] { return !w->Running(); }));
    Pump(30);
    EXPECT_TRUE(w->txtLog->Text().endsWith("Import Abort !"));
    EXPECT_EQ(dialogs.Last().text, "Data Import Completed!");
    EXPECT_EQ(w->cmdNext->text(), "New");
    const qint64 rows = w->LastResult().progress.rows;
    EXPECT_GT(rows, 0);
    EXPECT_LT(rows, 200000);
    // Auto Commit kept what went in before the stop (the bad record 7 aside, and the old row).
    EXPECT_EQ(Rows(other, "select count(*) from import_staff"), QStringList({QString::number(rows)}));
    ImportPicture(*w, "run_stopped");
}

// Next pressed while the chosen file is still being read is not lost: it counts once the
// reading has ended, with the query that the reading wrote.
TEST_F(ImportWindow, NextPressedWhileTheSourceIsReadCountsAfterIt)
{
    QTemporaryDir dir;
    const QString file = WriteStaffCsv(dir, 200000);
    ChooseKind("CSV");
    dialogs.Answer(file);
    // Clicked as soon as the connection to the file's folder enables Next, while the tables
    // and the table's query are still being read.
    bool clicked = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!clicked && w->cmdNext->isEnabled()) {
            clicked = true;
            w->cmdNext->click();
        }
    });
    poll.start(0);
    w->cmdFile->click(); // its source calls let events run meanwhile
    poll.stop();
    ASSERT_TRUE(clicked);
    ASSERT_TRUE(WaitFor([&] { return w->PageIndex() == 1; }));
    EXPECT_FALSE(w->txtSrcSQL->Text().isEmpty());
    for (const auto& d : dialogs.shown)
        EXPECT_NE(d.text, "Invalid Table or Query.") << d.text.toStdString();
}

TEST_F(ImportWindow, PreviewShowsTheFirstFiftyRecordsAndReloadsEachTime)
{
    QTemporaryDir dir;
    ChooseCsv(WriteStaffCsv(dir, 500));
    CloseWhenShown<frmPreview>(*w, "preview", [](frmPreview& p) {
        EXPECT_EQ(p.windowTitle(), "Preview");
        EXPECT_EQ(p.msFlex->Rows(), 51);
        EXPECT_EQ(p.msFlex->Cols(), 4);
        EXPECT_EQ(p.msFlex->FixedRows(), 1);
        EXPECT_EQ(p.msFlex->FixedCols(), 1);
        EXPECT_EQ(p.msFlex->TextMatrix(0, 2), "First Name");
        EXPECT_EQ(p.msFlex->TextMatrix(50, 1), "50");
    });
    w->cmdBrowse->click();
    // A query of one row with a NULL, typed on the query tab.
    w->TabStrip1->setCurrentIndex(1);
    w->txtSrcSQL->SetText("select ID, NULL as Nothing from [staff#csv] where ID = 3");
    CloseWhenShown<frmPreview>(*w, "preview_query", [](frmPreview& p) {
        EXPECT_EQ(p.msFlex->Rows(), 2);
        EXPECT_EQ(p.msFlex->TextMatrix(1, 1), "3");
        EXPECT_EQ(p.msFlex->TextMatrix(1, 2), "");
    });
    w->cmdBrowse2->click();
    // A query the source refuses: its message, and the page stays.
    w->txtSrcSQL->SetText("select x from nowhere");
    w->cmdNext->click();
    EXPECT_EQ(w->PageIndex(), 0);
    EXPECT_TRUE(dialogs.Last().text.contains("no such table")) << dialogs.Last().text.toStdString();
    w->txtSrcSQL->SetText("");
    w->cmdNext->click();
    EXPECT_EQ(dialogs.Last().text, "Invalid Table or Query.");
}

TEST_F(ImportWindow, OtherSourceThroughAnSqliteDriverTakesQueriesOnly)
{
    const QString driver = QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so");
    if (!QFile::exists(driver))
        GTEST_SKIP() << "SQLite ODBC driver not installed";
    QTemporaryDir dir;
    const QString file = dir.filePath("people.db");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
    sqlite3_exec(db, "create table people (id integer, name varchar(20)); insert into people values (7, 'Ann'), (8, NULL);",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);

    ChooseKind("OTHER");
    CloseWhenShown<frmOtherSource>(*w, "other_source", [&](frmOtherSource& d) {
        d.optString->setChecked(true);
        d.txtString->setText("Driver=" + driver + ";Database=" + file);
        d.accept();
    });
    w->cmdOtherConnect->click();
    ASSERT_FALSE(w->SourceTabs->isHidden());
    EXPECT_FALSE(w->TabStrip1->isEnabled());
    EXPECT_EQ(w->TabStrip1->currentIndex(), 1);
    EXPECT_EQ(w->lvSrcTables->count(), 0);
    w->txtSrcSQL->SetText("select id, name from people order by id");
    ImportPicture(*w, "source_other");
    w->cmdNext->click();
    ASSERT_EQ(w->PageIndex(), 1);
    w->lvTables->setCurrentItem(w->lvTables->findItems("IMPORT_STAFF", Qt::MatchExactly).first());
    w->cmdNext->click();
    w->ucEditGrid1->setTextMatrix(1, 2, "id");
    w->ucEditGrid1->setTextMatrix(2, 2, "name");
    Run();
    EXPECT_EQ(Rows(other, "select id, nvl(first_name, '-') from import_staff where id > 0 order by id"),
              QStringList({"7|Ann", "8|-"}));
}

namespace {
struct RecordingShell : ShellService {
    QList<QUrl> opened;
    RecordingShell() { ShellService::Set(this); }
    ~RecordingShell() override { ShellService::Set(nullptr); }
    bool OpenUrl(const QUrl& url) override
    {
        opened << url;
        return true;
    }
    bool StartProgram(const QString&, const QStringList&, const QString&) override { return false; }
};
} // namespace

TEST_F(ImportWindow, XlsThenXlsxMappedByNameIntoOneTable)
{
    other->ExecuteSQL("create table excel_staff (id number, name varchar2(30), salary number, hired date)");
    ChooseKind("EXCEL");
    dialogs.Answer(QString(QStringLiteral(TVK_IMPORT_FIXTURES) + "/staff.xls"));
    w->cmdFile->click();
    EXPECT_EQ(dialogs.Last().filter, "Excel (*.xls;*.xlsx)|*.xls;*.xlsx");
    ASSERT_EQ(w->lvSrcTables->count(), 2);
    EXPECT_EQ(w->txtSrcSQL->Text(), "SELECT \r\n    ID,\r\n    Name,\r\n    Salary,\r\n    Hired\r\nFROM \r\n    [Staff]");
    ImportPicture(*w, "source_xls");
    w->cmdNext->click();
    // A schema without tables leaves Next off; the user's own, typed loosely, is found again.
    w->cmbSchema->setCurrentIndex(0);
    w->cmbSchemaClick();
    EXPECT_EQ(w->cmbSchema->currentText(), "PUBLIC");
    EXPECT_EQ(w->lvTables->count(), 0);
    EXPECT_FALSE(w->cmdNext->isEnabled());
    w->LoadUser(w->cmbSchema, " demo ");
    EXPECT_EQ(w->cmbSchema->currentText(), "DEMO");
    EXPECT_TRUE(w->cmdNext->isEnabled());
    w->lvTables->setCurrentItem(w->lvTables->findItems("EXCEL_STAFF", Qt::MatchExactly).first());
    w->cmdNext->click();
    w->cmdMapName->click();
    EXPECT_EQ(GridColumn(w->ucEditGrid1, 2), QStringList({"ID", "Name", "Salary", "Hired"}));
    Run();
    EXPECT_EQ(w->lbSucc->text(), "Success: 3");

    // New, the workbook of the other kind, the same target.
    w->cmdNext->click();
    dialogs.Answer(QString(QStringLiteral(TVK_IMPORT_FIXTURES) + "/staff.xlsx"));
    w->cmdFile->click();
    ASSERT_EQ(w->lvSrcTables->currentItem()->text(), "Staff List");
    w->cmdNext->click();
    w->cmdNext->click();
    w->cmdMapName->click();
    Run();
    EXPECT_EQ(w->lbSucc->text(), "Success: 4");
    EXPECT_EQ(Rows(other, "select count(*), count(id), sum(salary) from excel_staff"), QStringList({"7|6|3169.1"}));
    EXPECT_EQ(Rows(other, "select to_char(hired, 'YYYY-MM-DD HH24:MI') from excel_staff where name = 'Ann' and salary > 1000 order by 1"),
              QStringList({"2020-03-01 00:00", "2020-03-01 08:30"}));

    ProgramFolder::Seed(); // the installed help pages
    RecordingShell shell;
    w->cmdHelp->click();
    ASSERT_EQ(shell.opened.size(), 1);
    EXPECT_TRUE(shell.opened.first().toLocalFile().endsWith("/help/Brellox.html"));
    EXPECT_TRUE(QFileInfo::exists(shell.opened.first().toLocalFile()));
}

TEST_F(ImportWindow, PreviewAndShowSqlTakeTheWizardsCurrentTheme)
{
    QTemporaryDir dir;
    ChooseCsv(WriteStaffCsv(dir));
    w->ColorIndex = 3; // as a theme applied after start-up leaves it
    CloseWhenShown<frmPreview>(*w, "preview_theme", [](frmPreview& p) {
        EXPECT_EQ(p.msFlex->BackColor(), gThemeBackColor[3]);
        EXPECT_EQ(p.msFlex->BackColorFixed(), gThemeBackColorFixed[3]);
    });
    w->cmdBrowse->click();
    ToMapping();
    w->ColorIndex = 5;
    CloseWhenShown<frmShowSQL>(*w, "show_sql_theme", [](frmShowSQL& d) { EXPECT_EQ(d.CodeMax1->BackColor(), gThemeBackColor[5]); });
    w->cmdShowSQL->click();
}

// The "..." button of a grid that leaves it on opens the program's value window: the cell's
// text, shown for reading; closing it writes nothing and raises no Change.
TEST(ImportValueWindow, MoreButtonShowsTheCellAndChangesNothing)
{
    ucEditGrid::SetValueViewer(brellox::frmValue::View);
    QWidget host;
    auto* g = new ucEditGrid(&host);
    host.resize(500, 240);
    g->resize(500, 240);
    g->setRows(3);
    g->setTextMatrix(2, 3, "HIRE_DATE");
    host.show();
    Pump(30);
    g->setRow(2);
    g->setCol(3);
    ASSERT_TRUE(g->MoreButton()->isVisible());
    int changes = 0;
    QObject::connect(g, &ucEditGrid::Change, g, [&] { ++changes; });
    QString shown, title;
    bool readOnly = false;
    CloseWhenShown<brellox::frmValue>(*g, "value_window", [&](brellox::frmValue& v) {
        title = v.windowTitle();
        shown = v.Text1->text();
        readOnly = v.Text1->isReadOnly();
    });
    g->MoreButton()->Button("general")->click();
    ucEditGrid::SetValueViewer(nullptr);
    EXPECT_EQ(title, "Dummy");
    EXPECT_EQ(shown, "HIRE_DATE");
    EXPECT_TRUE(readOnly);
    EXPECT_EQ(g->TextMatrix(2, 3), "HIRE_DATE");
    EXPECT_EQ(changes, 0);
}
