// What a new user tries in Sondrel, played through the real window on the demo database
// and kept as pictures for a look by eye where TVK_SCREENSHOTS names a folder.
#include "reports/frmReport.h"

#include "companion/CompanionCommandLine.h"
#include "ora/embedded/EmbeddedInstance.h"
#include "reports/ReportParameterPanel.h"
#include "support/EventWait.h"
#include "support/ModalAnswer.h"
#include "support/RecordingDialogs.h"
#include "support/companion/CompanionStartUp.h"
#include "support/PictureFolder.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

TEST(ReportUserTries, LogOnWalkTheTabsAndChooseAReport)
{
    const QString dir = PictureFolder::Path();
    EmbeddedInstance::Get().Reset();
    frmReport w;
    w.resize(1280, 860);
    QString caption;
    AnswerLogonAsDemo(w, dir + "/sondrel_logon.png");
    // The connection's caption comes and goes within the start-up: caught as it is set.
    QObject::connect(&w, &QWidget::windowTitleChanged, [&](const QString& title) {
        if (caption.isEmpty() && title.startsWith("Sondrel - "))
            caption = title;
    });
    ASSERT_TRUE(w.Load(CompanionCommandLine::Read({}, nullptr)));
    EXPECT_EQ(caption, "Sondrel - DEMO@DEMO");
    EXPECT_EQ(w.windowTitle(), "Sondrel [DEMO@DEMO] - Database Cache Hit Ratio");
    Pump(200);
    w.grab().save(dir + "/sondrel_all_reports.png");

    w.TabStrip1->setCurrentIndex(2);
    Pump();
    w.grab().save(dir + "/sondrel_object_tab.png");
    w.TabStrip1->setCurrentIndex(0);
    QHeaderView* header = w.ListView1->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    Pump();
    w.grab().save(dir + "/sondrel_by_type.png");

    QTreeWidgetItem* index = nullptr;
    for (int i = 0; i < w.ListView1->topLevelItemCount(); ++i)
        if (w.ListView1->topLevelItem(i)->text(0) == "Index and Column Information")
            index = w.ListView1->topLevelItem(i);
    ASSERT_TRUE(index);
    w.ListView1->scrollToItem(index);
    QTest::mouseClick(w.ListView1->viewport(), Qt::LeftButton, {}, w.ListView1->visualItemRect(index).center());
    Pump(200);
    EXPECT_EQ(w.Frame1->Label1[0]->text(), "Index Owner:");
    EXPECT_EQ(w.Frame1->Value(0), "DEMO");
    EXPECT_EQ(w.Frame1->Value(1), "%");
    EXPECT_GT(w.Frame1->Combo1[0]->count(), 2);
    w.grab().save(dir + "/sondrel_index_report.png");
    w.Frame1->Combo1[0]->showPopup();
    Pump();
    w.grab().save(dir + "/sondrel_owner_list.png");
    w.Frame1->Combo1[0]->hidePopup();

    // A page, as the run will show one: the browser over the whole window.
    const QString page = QDir(dir).filePath("sondrel_sample_page.htm");
    QFile f(page);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<html><body><h3>INDEX AND COLUMN INFORMATION</h3><table border=1><tr><td>DEMO</td>"
            "<td>EMP_NAME_IX</td></tr></table></body></html>");
    f.close();
    w.ShowPage(page);
    Pump(200);
    w.grab().save(dir + "/sondrel_page.png");
    w.ToolbarClick("select");
    Pump();
    w.grab().save(dir + "/sondrel_selected_again.png");
    w.close();
    EXPECT_FALSE(QFile::exists(page));
    EmbeddedInstance::Get().Reset();
}

TEST(ReportUserTries, StartedWithAReportCode)
{
    const QString dir = PictureFolder::Path();
    EmbeddedInstance::Get().Reset();
    frmReport w;
    ASSERT_TRUE(w.Load(CommandLine({"DEMO", "DEMO", "TABLE_HIGH_EXTENTS"})));
    Pump(200);
    EXPECT_EQ(w.windowTitle(), "Sondrel [DEMO@DEMO] - Highly Fragmented Objects");
    w.grab().save(dir + "/sondrel_started_with_code.png");
    w.close();
    EmbeddedInstance::Get().Reset();
}

namespace {

QTreeWidgetItem* Report(const frmReport& w, const QString& code)
{
    for (int i = 0; i < w.ListView1->topLevelItemCount(); ++i)
        if (w.ListView1->topLevelItem(i)->data(0, Qt::UserRole + 1).toString() == code)
            return w.ListView1->topLevelItem(i);
    return nullptr;
}

// Chooses the report in the list as a click does, after Select Report when a page is up.
void Choose(frmReport& w, const QString& code)
{
    if (!w.WebBrowser1->isHidden())
        w.ToolbarClick("select");
    QTreeWidgetItem* item = Report(w, code);
    ASSERT_TRUE(item) << code.toStdString();
    w.ListView1->setCurrentItem(item);
    w.ListView1->scrollToItem(item);
    QTest::mouseClick(w.ListView1->viewport(), Qt::LeftButton, {}, w.ListView1->visualItemRect(item).center());
    Pump();
}

QString PageText(const frmReport& w)
{
    QFile f(w.PageFile());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

TEST(ReportUserTries, RunReportsAsSystemAndAsDemo)
{
    const QString dir = PictureFolder::Path();
    EmbeddedInstance::Get().Reset();
    RecordingDialogs dialogs;
    {
        frmReport w;
        ASSERT_TRUE(w.Load(CommandLine({"SYSTEM", "DEMO", "TB_SPACE"}, "manager\n")));
        Pump(200);
        w.grab().save(dir + "/sondrel_run_tbspace_params.png");
        QTest::mouseClick(w.Frame1->cmdRun, Qt::LeftButton);
        Pump(300);
        w.grab().save(dir + "/sondrel_run_tbspace.png");
        EXPECT_TRUE(PageText(w).contains("TABLESPACE SUMMARY"));

        Choose(w, "USER_TABLE");
        w.Frame1->Combo1[0]->setEditText("DEMO");
        QTest::mouseClick(w.Frame1->cmdRun, Qt::LeftButton);
        Pump(300);
        EXPECT_TRUE(PageText(w).contains("Monthly salary"));
        w.grab().save(dir + "/sondrel_run_user_table.png");
        // The link of EMPLOYEES in the summary jumps to its detail; [TOP] back.
        w.WebBrowser1->scrollToAnchor("DEMO.EMPLOYEES");
        Pump(200);
        w.grab().save(dir + "/sondrel_run_user_table_employees.png");

        Choose(w, "TOP_SQL_EXECUTION");
        QTest::mouseClick(w.Frame1->cmdRun, Qt::LeftButton);
        Pump(300);
        w.grab().save(dir + "/sondrel_run_top_sql.png");

        Choose(w, "LATCH_SLEEP");
        QTest::mouseClick(w.Frame1->cmdRun, Qt::LeftButton);
        Pump(300);
        EXPECT_TRUE(PageText(w).contains("ORA-00942: table or view does not exist"));
        w.grab().save(dir + "/sondrel_run_latch.png");

        // Save: the dialog proposes the report's name; Print Preview shows the page.
        dialogs.Answer(QDir(dir).filePath("Latch Sleep Statistics.htm"));
        w.ToolbarClick("save");
        EXPECT_TRUE(QFile::exists(QDir(dir).filePath("Latch Sleep Statistics.htm")));
        {
            ModalAnswer preview([&](QWidget* d) {
                Pump(300);
                d->grab().save(dir + "/sondrel_preview.png");
                d->close();
            });
            w.ToolbarClick("preview");
        }
        w.close();
    }
    {
        frmReport w;
        ASSERT_TRUE(w.Load(CommandLine({"DEMO", "DEMO", "ALL_USER"}, "demo\n")));
        QTest::mouseClick(w.Frame1->cmdRun, Qt::LeftButton);
        Pump(300);
        EXPECT_TRUE(PageText(w).contains("ORA-00942: table or view does not exist"));
        w.grab().save(dir + "/sondrel_run_demo_users.png");
        w.close();
    }
    EmbeddedInstance::Get().Reset();
}
