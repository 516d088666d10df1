// The worksheet's export of its current result on the DEMO instance: the file written and
// read back, the dialog's lists taken from this result, and the cases with nothing to write.
#include "WorksheetFixture.h"

#include "controls/editor/rtCM.h"
#include "data/export/frmExportData.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"

#include <QApplication>
#include <QFile>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class WorksheetExport : public DemoSheetTest {
protected:
    void TearDown() override
    {
        frmExportData::Get()->CloseClicked();
        DemoSheetTest::TearDown();
    }

    // Runs the worksheet's export (or `launch`); `inDialog` acts in the open dialog, which is
    // then closed.
    void Export(const std::function<void(frmExportData*)>& inDialog, const std::function<void()>& launch = {})
    {
        frmExportData* dlg = frmExportData::Get();
        bool opened = false;
        QTimer::singleShot(0, [&] {
            opened = dlg->isVisible();
            caption = dlg->windowTitle();
            objectFrameShown = dlg->frmObject->isVisible();
            inDialog(dlg);
            dlg->CloseClicked();
        });
        if (launch)
            launch();
        else
            ws().MyExport();
        ASSERT_TRUE(opened);
    }

    static QString Read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<missing>");
    }

    QTemporaryDir dir;
    QString caption;
    bool objectFrameShown = true;
};

TEST_F(WorksheetExport, WritesTheCurrentResultToAFile)
{
    const char* const csv = "DEPT_ID,NAME\r\n10,ACCOUNTING\r\n20,RESEARCH\r\n";
    struct Case {
        const char* tab;
        bool toolbar; // the toolbar's export goes through the result grid
        const char* expected;
    } cases[] = {
        {"csv", false, csv},
        {"sql", false,
         "INSERT INTO DEPT_COPY ( DEPT_ID, NAME) VALUES  ( 10,'ACCOUNTING');\r\n"
         "INSERT INTO DEPT_COPY ( DEPT_ID, NAME) VALUES  ( 20,'RESEARCH');\r\n"},
        {"csv", true, csv},
    };
    // The dialog's last use listed other columns; the worksheet's own result must replace them.
    frmExportData* dlg = frmExportData::Get();
    dlg->SetColumns(db->CreateDynaset(QStringLiteral("select emp_id, last_name, salary from employees"), 0), nullptr);

    ws().rtCM1()->SetText(QStringLiteral("select dept_id, name from departments where dept_id < 30 order by dept_id"));
    ws().TBClick(QStringLiteral("run2"));
    ASSERT_TRUE(ws().sqldynaset()) << (dialogs.shown.isEmpty() ? QString() : dialogs.Last().text).toStdString();

    for (const Case& c : cases) {
        const QString path =
            dir.filePath(QString::fromLatin1(c.tab) + (c.toolbar ? QStringLiteral("-bar") : QString()) + QStringLiteral(".out"));
        Export([&](frmExportData* d) {
            d->SelectTab(QString::fromLatin1(c.tab));
            d->txtOutTable->setText(QStringLiteral("DEPT_COPY"));
            d->chkSQL1->setChecked(true);
            d->chkSQL2->setChecked(false);
            d->optFile->setChecked(true);
            d->txtFile->setText(path);
            d->ExportClicked();
        }, c.toolbar ? std::function<void()>([this] { ws().TBClick(QStringLiteral("export")); }) : std::function<void()>());
        if (!c.toolbar)
            EXPECT_EQ(caption, QStringLiteral("DEMO@DEMO - Export Data"));
        EXPECT_FALSE(objectFrameShown);
        EXPECT_EQ(dialogs.Last().text, QStringLiteral("Export Completed, 2 rows exported.")) << c.tab;
        EXPECT_EQ(Read(path), QString::fromLatin1(c.expected)) << c.tab;
    }
}

TEST_F(WorksheetExport, AFailingWriteSaysSoAndLeavesNoFile)
{
    ws().rtCM1()->SetText(QStringLiteral("select dept_id, name from departments"));
    ws().TBClick(QStringLiteral("run2"));
    ASSERT_TRUE(ws().sqldynaset());
    const QString path = dir.filePath(QStringLiteral("no/such/folder/out.csv"));
    Export([&](frmExportData* d) {
        d->SelectTab(QStringLiteral("csv"));
        d->optFile->setChecked(true);
        d->txtFile->setText(path);
        d->ExportClicked();
    });
    ASSERT_FALSE(dialogs.shown.isEmpty());
    for (const RecordingDialogs::Shown& s : dialogs.shown)
        EXPECT_FALSE(s.text.startsWith(QStringLiteral("Export Completed"))) << s.text.toStdString();
    EXPECT_TRUE(dialogs.Last().text.startsWith(QStringLiteral("Error # "))) << dialogs.Last().text.toStdString();
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(WorksheetExport, NothingOpensWithoutAResult)
{
    // A statement that is not a query leaves the worksheet without a result set.
    ws().rtCM1()->SetText(QStringLiteral("update departments set name = name where dept_id = 10"));
    ws().TBClick(QStringLiteral("run2"));
    ASSERT_FALSE(ws().sqldynaset());
    bool opened = false;
    QTimer::singleShot(0, [&] {
        opened = frmExportData::Get()->isVisible();
        frmExportData::Get()->CloseClicked();
    });
    ws().MyExport();
    QApplication::processEvents();
    EXPECT_FALSE(opened);
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();
}

TEST_F(WorksheetExport, WaitsWhileAQueryRuns)
{
    ws().rtCM1()->SetText(QStringLiteral("select dept_id from departments"));
    ws().TBClick(QStringLiteral("run2"));
    ASSERT_TRUE(ws().sqldynaset());
    // While the worker fetches, the result set and the session are its own.
    bool tried = false, opened = false;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (tried || !ws().IsThreadRunning())
            return;
        tried = true;
        QTimer::singleShot(0, [&] {
            opened = frmExportData::Get()->isVisible();
            frmExportData::Get()->CloseClicked();
        });
        ws().MyExport();
        ws().Stop();
    });
    tick.start(20);
    ws().RunSQL(QStringLiteral("select count(*) from employees a, employees b, employees c, employees d, "
                               "employees e, employees f, employees g, employees h, employees i"));
    tick.stop();
    ASSERT_TRUE(tried);
    EXPECT_FALSE(opened);
    bool warned = false;
    for (const RecordingDialogs::Shown& s : dialogs.shown)
        warned = warned || s.text == QLatin1String("Query is running, please wait.");
    EXPECT_TRUE(warned);
}

} // namespace
