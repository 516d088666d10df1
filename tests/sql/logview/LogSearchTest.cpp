// The execution log viewer: records as the log writer writes them, the filters, the
// driving text, and the viewer's list, search, sort and delete on real files.
#include "sql/logview/LogSearch.h"
#include "common/ImageLists.h"
#include "sql/logview/frmViewLog.h"
#include "sql/logview/ucLog.h"

#include "common/MainOptions.h"
#include "controls/editor/rtCM.h"
#include "controls/grid/ucMyGrid.h"
#include "platform/ProgramFolder.h"
#include "sql/engine/ExecutionLog.h"
#include "support/RecordingDialogs.h"
#include "support/TempProgramFolder.h"
#include "support/PictureFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

ExecutionLog::Entry Entry(const QString& user, const QString& statement, const QString& result = "1 row(s) selected")
{
    ExecutionLog::Entry e;
    e.workspace = "/home/me/report.sql";
    e.start = QDateTime(QDate(2026, 3, 4), QTime(10, 11, 12));
    e.end = e.start.addSecs(2);
    e.username = user;
    e.servername = "DEMO";
    e.statement = statement;
    e.result = result;
    return e;
}

// The file's text as the writer leaves it: each entry followed by one more line break.
QString LogText(const QList<ExecutionLog::Entry>& entries)
{
    QString t;
    for (const auto& e : entries)
        t += ExecutionLog::EntryText(e) + "\r\n";
    return t;
}

LogSearch::Filters F(const char* workspace, const char* start, const char* user, const char* server,
                     const char* statement)
{
    LogSearch::Filters f;
    const char* texts[] = {workspace, start, user, server, statement};
    for (int i = 0; i < 5; ++i)
        f.text[i] = QString::fromLatin1(texts[i]);
    return f;
}

QVector<LogSearch::Row> SearchFor(const QString& text, const LogSearch::Filters& f, int limit = 3000)
{
    QVector<LogSearch::Row> rows;
    const int driving = LogSearch::DrivingFilter(f, text);
    LogSearch::SearchText(text, f, f.text[driving].trimmed(), "2026/03/04 10:11:12", "/logs/a.txt", limit, rows);
    return rows;
}

TEST(LogSearch, ParsesTheWritersRecords)
{
    const QString text = LogText({Entry("SCOTT", "select 1 from dual"), Entry("DEMO", "update t set a = 1")});
    const QVector<int> starts = LogSearch::RecordStarts(text);
    ASSERT_EQ(starts.size(), 2);
    EXPECT_EQ(starts[0], 0);
    LogSearch::Record r;
    ASSERT_TRUE(LogSearch::ParseLogRecord(text, starts[1], {}, r));
    EXPECT_EQ(r.workspace, "/home/me/report.sql");
    EXPECT_EQ(r.username, "DEMO");
    EXPECT_EQ(r.servername, "DEMO");
    EXPECT_EQ(r.startTime, ExecutionLog::DateTimeText(QDateTime(QDate(2026, 3, 4), QTime(10, 11, 12))))
        << "everything after the first colon";
    EXPECT_TRUE(r.block.startsWith("-- Statement\r\nupdate t set a = 1")) << r.block;
    EXPECT_FALSE(r.block.contains("select 1")) << "the record ends where the next begins";
}

TEST(LogSearch, FiltersCombineIgnoringCase)
{
    const QString text = LogText({Entry("SCOTT", "select 1 from dual"),
                                  Entry("DEMO", "select * from nosuch", "ORA-00942: table or view does not exist"),
                                  Entry("SCOTT", "delete from t")});
    struct Case {
        LogSearch::Filters filters;
        QStringList users;
    } cases[] = {
        {F("", "", "scott", "", ""), {"SCOTT", "SCOTT"}},
        {F("", "", "scott", "", "delete"), {"SCOTT"}},
        {F("", "", "", "", "ora-00942"), {"DEMO"}}, // the result section counts
        {F("report", "", "", "demo", "NoSuch"), {"DEMO"}},
        {F("", "", "", "", "select"), {"SCOTT", "DEMO", "SCOTT"}}, // "1 row(s) selected" too
        {F("", "", "nobody", "", ""), {}},
        {F("(", "", "", "", "select"), {}}, // "(" is no valid pattern: counts 0, still searched
    };
    for (const Case& c : cases) {
        QStringList users;
        for (const auto& row : SearchFor(text, c.filters))
            users << row.record.username;
        EXPECT_EQ(users, c.users) << c.filters.text[2].toStdString() << "/" << c.filters.text[4].toStdString();
    }
}

TEST(LogSearch, EachRecordOnceEvenWithTheWordInItsStatement)
{
    // The statement names the record label itself and the driving text twice.
    const QString text =
        LogText({Entry("SCOTT", "select 'SQLWorkspace: x' from dual where 'emp' = 'emp'"), Entry("DEMO", "emp")});
    const QVector<LogSearch::Row> rows = SearchFor(text, F("", "", "", "", "emp"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].record.username, "SCOTT");
    EXPECT_EQ(rows[0].position, 1);
    EXPECT_EQ(rows[1].record.username, "DEMO");
    EXPECT_EQ(rows[1].position, LogSearch::RecordStarts(text)[1] + 1);
    EXPECT_FALSE(rows[0].statement.contains("-- Statement"));
}

TEST(LogSearch, LongStatementsAreCutAndTheLimitHolds)
{
    const QString longSql = "select " + QString(300, QLatin1Char('c')) + " from dual";
    QList<ExecutionLog::Entry> entries;
    for (int i = 0; i < 5; ++i)
        entries << Entry("SCOTT", longSql);
    const QVector<LogSearch::Row> rows = SearchFor(LogText(entries), F("", "", "scott", "", ""), 3);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].statement.size(), 150 + 3);
    EXPECT_TRUE(rows[0].statement.endsWith("..."));
}

TEST(LogSearch, KeysAreExactAndEndTimePlaysNoPart)
{
    const QString text = "SQLWorkspace : w\r\nusername : lower\r\nEndTime : 10:00\r\nServername : S\r\n-- Statement\r\nx\r\n";
    LogSearch::Record r;
    ASSERT_TRUE(LogSearch::ParseLogRecord(text, 0, F("", "", "", "", ""), r));
    EXPECT_EQ(r.username, "");
    EXPECT_EQ(r.startTime, "");
    EXPECT_FALSE(LogSearch::ParseLogRecord(text, 0, F("", "10:00", "", "", ""), r));
}

TEST(LogSearch, DrivingTextHasTheFewestMatches)
{
    const QString preview = "a a a b b c";
    struct Case {
        LogSearch::Filters f;
        int driving;
    } cases[] = {
        {F("a", "", "b", "", ""), 2},  // fewer matches
        {F("b", "", "", "", "a"), 0},  // the earlier
        {F("c", "b", "", "", ""), 0},  // one match beats two
        {F("z", "", "y", "", ""), 2},  // none matches: the last non-empty
        {F("z", "", "a", "", ""), 2},  // a count of 0 is replaced
        {F("", "", "", "", ""), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LogSearch::DrivingFilter(c.f, preview), c.driving);
}

// --- the viewer ------------------------------------------------------------------------------

class LogViewer : public ::testing::Test {
protected:
    void SetUp() override { QDir().mkpath(Logs()); }
    QString Logs() const { return ProgramFolder::File("logs"); }
    void Write(const QString& name, const QString& text)
    {
        QFile f(QDir(Logs()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
    TempProgramFolder folder;
    RecordingDialogs dialogs;
};

TEST_F(LogViewer, NoFileAndLoggingOffSaysSo)
{
    gWriteLog = 0;
    ucLog log;
    log.InitControl();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.Last().text, "There is no log file and the \"Log executed SQL in VOR Urezaderu\" is not "
                                   "enabled.\r\nPlease enable it in Properties Windows.");
    gWriteLog = 1;
    ucLog quiet;
    quiet.InitControl();
    EXPECT_EQ(dialogs.shown.size(), 1);
    quiet.Search(); // no file: nothing searched, nothing said
    EXPECT_EQ(dialogs.shown.size(), 1);
    gWriteLog = 0;
}

TEST_F(LogViewer, SearchSortAndGoToTheRecord)
{
    Write("a.txt", LogText({Entry("SCOTT", "select 9 from dual"), Entry("DEMO", "select 10 from dual")}));
    Write("b.txt", LogText({Entry("SCOTT", "select 1 from dual")}));
    ucLog log;
    log.InitControl();
    ASSERT_EQ(log.ListView1->topLevelItemCount(), 2);
    EXPECT_FALSE(log.CurrentFile().isEmpty());

    // Nothing typed: the message, Search enabled again, the grid untouched.
    log.Text1[0]->setText("   ");
    log.Search();
    EXPECT_EQ(dialogs.Last().text, "Please enter at least one searching text.");
    EXPECT_TRUE(log.cmdSearch->isEnabled());

    // Neither "all files" nor a selection: nothing searched.
    log.ListView1->clearSelection();
    log.Text1[4]->setText("select");
    log.Search();
    EXPECT_EQ(dialogs.Last().text, "0 record(s) found.");

    log.chkSelected->setChecked(true);
    log.Search();
    EXPECT_EQ(dialogs.Last().text, "3 record(s) found.");
    ASSERT_EQ(log.gridSearch->rows(), 3);

    // Position sorts as a number, first click ascending, the next descending.
    log.SortByColumn(2);
    QList<int> asc;
    for (const auto& r : log.Rows())
        asc << r.position;
    EXPECT_TRUE(std::is_sorted(asc.begin(), asc.end()));
    log.SortByColumn(2);
    EXPECT_GE(log.Rows().first().position, log.Rows().last().position);

    // A row of the other file loads it, then the caret goes to the record.
    for (int r = 1; r <= log.gridSearch->rows(); ++r) {
        if (log.gridSearch->TextMatrix(r, 8) != log.CurrentFile() && log.gridSearch->TextMatrix(r, 2).toInt() > 1) {
            const QString other = log.gridSearch->TextMatrix(r, 8);
            log.GoToRecord(r);
            EXPECT_EQ(log.CurrentFile(), other);
            EXPECT_EQ(log.rtCM1->SelStart(), log.gridSearch->TextMatrix(r, 2).toInt() - 1);
            break;
        }
    }
}

TEST_F(LogViewer, RowsShowWhileTheSearchRuns)
{
    QList<ExecutionLog::Entry> entries;
    for (int i = 0; i < 5; ++i)
        entries << Entry("SCOTT", QString("select %1 from dual").arg(i));
    Write("a.txt", LogText(entries));
    ucLog log;
    log.InitControl();
    log.chkSelected->setChecked(true);
    log.Text1[2]->setText("scott");

    // Looked at each time the search lets events run: the grid holds what "Matched" counts.
    QList<QPair<QString, int>> seen;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (log.lbMatch->text().startsWith("Matched: "))
            seen << qMakePair(log.lbMatch->text(), log.gridSearch->rows());
    });
    look.start(0);
    log.Search();
    look.stop();
    EXPECT_EQ(dialogs.Last().text, "5 record(s) found.");
    ASSERT_FALSE(seen.isEmpty());
    for (const auto& s : seen)
        EXPECT_EQ(s.first, QString("Matched: %1").arg(s.second));
    EXPECT_EQ(seen.last().second, 5);
}

TEST_F(LogViewer, DeleteAsksAndRemovesExactlyTheSelected)
{
    Write("a.txt", LogText({Entry("SCOTT", "select 1 from dual")}));
    Write("b.txt", "");
    ucLog log;
    log.InitControl();
    ASSERT_EQ(log.ListView1->topLevelItemCount(), 2);
    log.ListView1->clearSelection();
    log.ListView1->topLevelItem(0)->setSelected(true);
    const QString chosen = log.ListView1->topLevelItem(0)->data(0, Qt::UserRole).toString();
    dialogs.Answer(Mb::No);
    log.DeleteSelectedLogs();
    EXPECT_TRUE(QFile::exists(chosen));
    dialogs.Answer(Mb::Yes);
    log.DeleteSelectedLogs();
    EXPECT_FALSE(QFile::exists(chosen));
    EXPECT_EQ(QDir(Logs()).entryList(QDir::Files).size(), 1);
    EXPECT_EQ(log.ListView1->topLevelItemCount(), 1);
}

TEST_F(LogViewer, SplittersStopAtTheirLimits)
{
    ucLog log;
    log.resize(1000, 800);
    log.DragVertical(-100000);
    EXPECT_EQ(log.PictureV->x(), 0);
    log.DragVertical(100000);
    EXPECT_NEAR(log.PictureV->x(), 900, 2);
    log.DragHorizontal(-100000);
    EXPECT_NEAR(log.Picture2->y(), 1000 / 15, 2);
    log.SetFindDown(false);
    EXPECT_TRUE(log.gridSearch->isHidden());
    EXPECT_TRUE(log.fmSearch->isHidden());
}

// The viewer after a search, for a look by eye: kept only where TVK_SCREENSHOTS names a folder.
TEST_F(LogViewer, Screenshot)
{
    const QString dir = PictureFolder::Path();
    ImageLists::Register(); // the program's pictures, as at start-up
    Write("current_log.txt", LogText({Entry("SCOTT", "select * from emp where deptno = 10"),
                                      Entry("DEMO", "update employees set salary = salary * 1.1 where emp_id = 7"),
                                      Entry("DEMO", "select count(*) from departments")}));
    Write("log251201093000.txt", LogText({Entry("DEMO", "select 1 from dual")}));
    frmViewLog* view = frmViewLog::Get();
    view->show();
    ucLog* log = view->ucLog1;
    log->chkSelected->setChecked(true);
    log->Text1[4]->setText("select");
    log->Search();
    QApplication::processEvents();
    view->grab().save(dir + "/log_viewer.png");
    view->close();
}

} // namespace
