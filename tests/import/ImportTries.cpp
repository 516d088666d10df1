// Brellox as a new user meets it, with files of the kinds users bring: a workbook whose cells
// are formulas, a semicolon file described by a schema.ini beside it, and a large file into a
// keyed table where some rows repeat a key, run without Auto Commit and timed. The rows are
// read back on another session of the instance, as the workbench would see them. With
// TVK_SCREENSHOTS set each step leaves a picture there; TVK_IMPORT_TRY_ROWS sets the size of
// the large file (100000 for the timed try).
#include "ImportWizardFixture.h"
#include "StaffCsv.h"
#include "controls/editor/rtCM.h"
#include "controls/shared/ucEditGrid.h"
#include "import/frmImport.h"
#include "ora/embedded/EmbeddedInstance.h"
#include "support/EventWait.h"
#include "support/RecordingDialogs.h"
#include "support/companion/CompanionStartUp.h"
#include "support/ora/DemoQueries.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>

#include <gtest/gtest.h>

namespace {


QString WriteTryFile(const QTemporaryDir& dir, const char* name, const QByteArray& bytes)
{
    QFile f(dir.filePath(QString::fromLatin1(name)));
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return f.fileName();
}

struct ImportTries : ImportWizardFixture {
    void SetUp() override
    {
        ImportWizardFixture::SetUp();
        w->resize(760, 560);
        w->show();
    }
    void Source(const QString& kind, const QString& file)
    {
        w->cmbSourceDatabase->setCurrentText(kind);
        w->cmbSourceDatabaseClick();
        dialogs.Answer(file);
        w->cmdFile->click();
    }
    void Target(const QString& table)
    {
        w->cmdNext->click();
        ASSERT_EQ(w->PageIndex(), 1);
        const auto found = w->lvTables->findItems(table, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << table.toStdString();
        w->lvTables->setCurrentItem(found.first());
        w->cmdNext->click();
        ASSERT_EQ(w->PageIndex(), 2);
        w->cmdMapName->click();
    }
    void Run(bool autoCommit)
    {
        w->cmdNext->click();
        ASSERT_EQ(w->PageIndex(), 3);
        if (w->chkAutoCommit->isChecked() != autoCommit)
            w->chkAutoCommit->click();
        w->chkRun->click();
        w->cmdNext->click();
        ASSERT_EQ(w->PageIndex(), 4);
        ASSERT_TRUE(WaitFor([&] { return !w->Running(); }, 600000));
        Pump(30);
    }
};

} // namespace

TEST_F(ImportTries, AWorkbookOfFormulasGoesInAsTheResultsItShows)
{
    other->ExecuteSQL("create table sums (item varchar2(10), qty number, price number, total number, "
                      "label varchar2(20), due date, note varchar2(20))");
    Source("EXCEL", QStringLiteral(TVK_IMPORT_FIXTURES) + "/formulas.xls");
    ASSERT_NE(w->lvSrcTables->currentItem(), nullptr);
    EXPECT_EQ(w->lvSrcTables->currentItem()->text(), "Sums");
    ImportPicture(*w, "try_1_formulas_source");
    Target("SUMS");
    ImportPicture(*w, "try_2_formulas_mapping");
    Run(true);
    ImportPicture(*w, "try_3_formulas_run");
    EXPECT_EQ(w->lbSucc->text(), "Success: 2");
    EXPECT_EQ(w->lbFailed->text(), "Failed: 0");
    EXPECT_EQ(Rows(other, "select item, qty, price, total, label, to_char(due, 'YYYY-MM-DD HH24:MI'), note "
                          "from sums order by item"),
              QStringList({"Bolt|3|19.99|59.97|D-4|2024-05-17 00:00|",
                           QString::fromUtf8("Nut|0|-3.25|0|Gro\xC3\x9F" "e Nut|2023-12-31 12:00|1234567.891")}));
}

TEST_F(ImportTries, ASemicolonFileReadAsItsSchemaIniSays)
{
    other->ExecuteSQL("create table payments (nr number, name varchar2(20), betrag varchar2(20))");
    QTemporaryDir dir;
    const QString file = WriteTryFile(dir, "semi.csv", "NR;NAME;BETRAG\r\n1;Miller;\"1.234,50\"\r\n2;\"a;b\";7\r\n");
    WriteTryFile(dir, "schema.ini", "[semi.csv]\r\nFormat=Delimited(;)\r\nColNameHeader=True\r\n");
    Source("CSV", file);
    ASSERT_NE(w->lvSrcTables->currentItem(), nullptr);
    EXPECT_EQ(w->lvSrcTables->currentItem()->text(), "semi#csv");
    EXPECT_EQ(w->txtSrcSQL->Text(), "SELECT \r\n    NR,\r\n    NAME,\r\n    BETRAG\r\nFROM \r\n    [semi#csv]");
    ImportPicture(*w, "try_4_semicolon_source");
    Target("PAYMENTS");
    Run(true);
    ImportPicture(*w, "try_5_semicolon_run");
    EXPECT_EQ(w->lbSucc->text(), "Success: 2");
    EXPECT_EQ(Rows(other, "select nr, name, betrag from payments order by nr"),
              QStringList({"1|Miller|1.234,50", "2|a;b|7"}));
}

TEST_F(ImportTries, ALargeFileIntoAKeyedTableWithoutAutoCommitLogsTheRepeatedKeys)
{
    const int rows = qEnvironmentVariableIsSet("TVK_IMPORT_TRY_ROWS") ? qEnvironmentVariableIntValue("TVK_IMPORT_TRY_ROWS")
                                                                      : 4000;
    ASSERT_GE(rows, 200);
    other->ExecuteSQL("create table keyed_staff (id number primary key, first_name varchar2(30), note varchar2(10))");
    // Twenty rows repeat a key of an earlier row, spread through the file.
    QByteArray csv = "ID,FIRST_NAME,NOTE\r\n";
    const int every = rows / 20;
    for (int i = 1; i <= rows; ++i) {
        const bool repeat = i % every == 0;
        csv += QByteArray::number(repeat ? i - 1 : i) + ",Name " + QByteArray::number(i) + (repeat ? ",again" : ",") + "\r\n";
    }
    QTemporaryDir dir;
    const QString file = WriteTryFile(dir, "keyed.csv", csv);
    Source("CSV", file);
    Target("KEYED_STAFF");
    QElapsedTimer timer;
    timer.start();
    Run(false);
    std::printf("%d rows, 20 of them bad, without Auto Commit: %.2f s\n", rows, timer.elapsed() / 1000.0);
    ImportPicture(*w, "try_6_keyed_run_uncommitted");
    EXPECT_EQ(w->lbSucc->text(), QStringLiteral("Success: %1").arg(rows - 20));
    EXPECT_EQ(w->lbFailed->text(), "Failed: 20");
    EXPECT_EQ(w->txtLog->Text().count("ORA-00001: unique constraint"), 20);
    EXPECT_TRUE(w->txtLog->Text().contains(QStringLiteral("Record [%1]: ORA-00001").arg(every)));
    EXPECT_TRUE(w->TransactionOpen());
    EXPECT_EQ(Rows(other, "select count(*) from keyed_staff"), QStringList({"0"})) << "nothing is seen before the commit";
    dialogs.Answer(Mb::Yes);
    w->cmdCommit->click();
    EXPECT_FALSE(w->TransactionOpen());
    EXPECT_EQ(Rows(other, "select count(*), count(note) from keyed_staff"), QStringList({QString::number(rows - 20) + "|0"}));
    ImportPicture(*w, "try_7_keyed_committed");
}
