// Run as Script, the execution log and DESC through a worksheet on the embedded DEMO.
#include "WorksheetFixture.h"

#include "common/MainOptions.h"
#include "common/ColorThemes.h"
#include "controls/dialogs/frmViewError.h"
#include "support/PictureFolder.h"
#include "controls/editor/rtCM.h"
#include "ora/OraDatabase.h"
#include "sql/engine/WorksheetEngine.h"
#include "sql/engine/ucMyVariable.h"
#include "sql/worksheet/StatisticsTab.h"
#include "controls/grid/ucMyGrid.h"
#include "data/grid/ucEditFlex.h"
#include "sql/results/ucResults.h"
#include "ora/OraSession.h"
#include "ora/OraDynaset.h"
#include "ora/OraField.h"
#include "ora/OraFields.h"
#include "ora/OraParameters.h"
#include "support/QtPrint.h"
#include "support/ModalAnswer.h"
#include "support/RecordingDialogs.h"
#include "support/TempProgramFolder.h"
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace {

class ScriptSheet : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgramFolder::Seed(); // as at start-up: sess_stat.xml and the other shipped files
        session = OraSession::Create();
        db = session->OpenDatabase("DEMO", "DEMO", "demo");
        session->BeginTrans();
        win.session = session;
        bar = MakeToolbar();
        sheet = std::make_unique<Sheet>(session, db, bar.get(), &win);
    }
    void TearDown() override
    {
        gWriteLog = 0;
        gLogUnicode = 0;
        ucWS::SetDescribeOpener(nullptr);
        sheet.reset();
        if (session)
            session->ResetTrans();
    }
    ucWS& ws() { return sheet->ws; }
    void Select(const QString& text)
    {
        ws().rtCM1()->SetText(text);
        ws().SetSelStart(0);
        ws().SetSelLength(int(ws().Text().size()));
    }
    QString Messages() const { return sheet->ws.txtScriptOut()->Text(); }
    QString LogText() const
    {
        QFile f(QDir(folder.Path()).filePath("logs/current_log.txt"));
        if (!f.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromUtf8(f.readAll());
    }

    TempProgramFolder folder;
    RecordingDialogs dialogs;
    FakeWindow win;
    OraSessionPtr session;
    OraDatabasePtr db;
    std::unique_ptr<QToolBar> bar;
    std::unique_ptr<Sheet> sheet;
};

TEST_F(ScriptSheet, RunAsScriptRunsThePiecesAndShowsTheTotals)
{
    ws().show();
    QObject::connect(&ws(), &ucWS::DBMSOutputEnableEvent, [this](bool on) { win.SetOutput(on, QString()); });
    Select("PROMPT departments\r\nselect dept_id from departments where dept_id = 10;\r\n"
           "select * from no_such_table;\r\nselect 1 from dual;\r\n");
    dialogs.Answer(Mb::Yes); // run as script?
    QStringList prompts;
    QString atCaret;
    ModalAnswer answer([&](QWidget* w) {
        auto* prompt = qobject_cast<frmViewError*>(w);
        ASSERT_NE(prompt, nullptr);
        prompts << prompt->txtError->toPlainText();
        QTextCursor c = prompt->txtError->textCursor();
        atCaret = prompt->txtError->toPlainText().mid(c.position(), 13);
        prompt->cmdContinue->click();
    });
    ws().TBClick("run_script");
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_TRUE(prompts[0].startsWith("SQL> select * from no_such_table\n\nORA-00942")) << qPrintable(prompts[0]);
    // The demo instance reports no error position for a missing table: the caret is at
    // the statement's start.
    EXPECT_EQ(atCaret, "select * from");
    ASSERT_GE(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.Last().text, "Execution Completed.\r\nTotal Executed SQL: 4\r\nSuccess: 3\r\nFailed: 1\r\n");
    EXPECT_EQ(ws().SelectedTabKey(), "script_output");
    const QString out = Messages();
    EXPECT_TRUE(out.contains("departments\r\n")) << qPrintable(out);
    EXPECT_TRUE(out.contains("1 rows selected")) << qPrintable(out);
    EXPECT_TRUE(win.outputOn); // every script run starts with server output on
    EXPECT_FALSE(ws().isLocking());
    EXPECT_FALSE(ws().rtCM1()->Locked());
    EXPECT_EQ(ws().Text(), "PROMPT departments\r\nselect dept_id from departments where dept_id = 10;\r\n"
                           "select * from no_such_table;\r\nselect 1 from dual;\r\n");
}

TEST_F(ScriptSheet, TheScriptErrorShowsInTheWorksheetsThemeOrInNone)
{
    ColorThemes::InitColorThemes();
    ws().show();
    QList<QColor> backs;
    for (const int theme : {-1, 3, -1}) {
        ws().ColorIndex = theme;
        Select("select * from no_such_table;\r\n");
        dialogs.Answer(Mb::Yes); // run as script?
        ModalAnswer answer([&](QWidget* w) {
            if (auto* prompt = qobject_cast<frmViewError*>(w)) {
                backs << prompt->txtError->palette().color(QPalette::Base);
                PictureFolder::Shot(*prompt, QStringLiteral("script_error_%1.png").arg(backs.size()));
                prompt->cmdContinue->click();
            }
        });
        ws().TBClick("run_script");
    }
    ASSERT_EQ(backs.size(), 3);
    EXPECT_NE(backs[1], backs[0]);
    EXPECT_EQ(backs[2], backs[0]); // the one dialog of the program kept no theme
}

TEST_F(ScriptSheet, ACommentedCreateTableRunsWholeAsScriptAndAsRun)
{
    const QString create = "CREATE TABLE ws_regions (\r\n region_id NUMBER, -- the key; never empty\r\n"
                           " region_name VARCHAR2(25) -- a comment with a ; inside\r\n);\r\n";
    Select(create + "DROP TABLE ws_regions;\r\n");
    dialogs.Answer(Mb::Yes);
    ws().TBClick("run_script");
    EXPECT_EQ(dialogs.Last().text, "Execution Completed.\r\nTotal Executed SQL: 2\r\nSuccess: 2\r\nFailed: 0\r\n")
        << qPrintable(Messages());

    // A plain Run sends the whole statement, its comments included, as one.
    ws().rtCM1()->SetText(create);
    ws().RunSQL();
    EXPECT_TRUE(win.panels["RUN"].startsWith("Command Success")) << qPrintable(win.panels["RUN"]);
    OraDynasetPtr columns = db->CreateDynaset("select region_id, region_name from ws_regions");
    EXPECT_EQ(columns->Fields().Count(), 2);
    db->ExecuteSQL("drop table ws_regions");
}

TEST_F(ScriptSheet, WriteLogAppendsAnEntryPerStatementWithPasswordsMasked)
{
    ws().rtCM1()->SetText("select 1 from dual");
    ws().RunSQL();
    EXPECT_TRUE(LogText().isEmpty()); // "writelog" off: nothing written
    EXPECT_FALSE(QDir(folder.Path()).exists("logs"));

    gWriteLog = 1;
    ws().rtCM1()->SetText("select 2 from dual");
    ws().RunSQL();
    ws().rtCM1()->SetText("CONNECT demo/Secret9@DEMO");
    ws().RunSQL();
    const QString log = LogText();
    EXPECT_TRUE(log.startsWith("SQLWorkspace       : \r\nStartTime          : ")) << qPrintable(log);
    EXPECT_TRUE(log.contains("Username           : DEMO\r\nServername         : DEMO\r\n-- Statement\r\nselect 2 from dual"));
    EXPECT_TRUE(log.contains("-- Result\r\nCommand Success\r\n\r\n\r\n"));
    EXPECT_TRUE(log.contains("CONNECT demo/********@DEMO")) << qPrintable(log);
    EXPECT_TRUE(log.contains("-- Result\r\nConnection Failed!")) << qPrintable(log);
    EXPECT_FALSE(log.contains("Secret9"));
}

TEST_F(ScriptSheet, WriteLogListsEveryBindVariableOfThePanel)
{
    gWriteLog = 1;
    VariableList::Shared().Clear();
    win.variablesDialog = [](VariableList& l) {
        for (VariableList::Row& r : l.Rows())
            r.value = r.name == "LOGONE" ? "7" : "two";
        return true;
    };
    // One variable: the panel's only row is also its last.
    ws().rtCM1()->SetText("select :logone from dual");
    ws().RunSQL();
    EXPECT_EQ(win.panels["RUN"], "Command Success");
    EXPECT_EQ(ws().ucVariable1()->rows(), "1");
    EXPECT_TRUE(LogText().contains("select :logone from dual\r\n\r\n-- Variables\r\nLOGONE = 7\r\n\r\n-- Result\r\n"))
        << qPrintable(LogText());

    QFile::remove(QDir(folder.Path()).filePath("logs/current_log.txt"));
    ws().rtCM1()->SetText("select :logone, :logtwo from dual");
    ws().RunSQL();
    EXPECT_TRUE(LogText().contains("-- Variables\r\nLOGONE = 7\r\nLOGTWO = two\r\n\r\n-- Result\r\n"))
        << qPrintable(LogText());
    VariableList::Shared().Clear();
}

TEST_F(ScriptSheet, DescOpensTheDescribeWindowForAnObjectTheServerKnows)
{
    QList<ucWS::DescribeRequest> opened;
    ucWS::SetDescribeOpener([&](const ucWS::DescribeRequest& r) {
        opened.append(r);
        return QString();
    });
    ws().rtCM1()->SetText("desc employees;");
    ws().RunSQL();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].owner, "DEMO");
    EXPECT_EQ(opened[0].name, "EMPLOYEES");
    EXPECT_EQ(opened[0].type, "TABLE");
    EXPECT_EQ(opened[0].database, db);
    EXPECT_EQ(win.panels["RUN"], "Command Success");

    ws().rtCM1()->SetText("DESCRIBE no_such_thing");
    ws().RunSQL();
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(win.panels["RUN"], "ORA-04043: object no_such_thing does not exist");
    EXPECT_EQ(win.icons["RUN"], "RED");
}

TEST_F(ScriptSheet, StatisticsSnapshotsShowTotalsAndDeltas)
{
    ucMyGrid* g = ws().msflexStat();
    ws().LoadStat();
    EXPECT_EQ(ws().SelectedTabKey(), "statistics");
    ASSERT_EQ(g->rows(), 4);
    ASSERT_EQ(g->cols(), 2);
    EXPECT_EQ(g->TextMatrix(0, 2), "Total");
    auto row = [&](const char* name) {
        for (int r = 1; r <= g->rows(); ++r)
            if (g->TextMatrix(r, 1) == QLatin1String(name))
                return r;
        return 0;
    };
    const int logons = row("logons cumulative"), executes = row("execute count"), commits = row("user commits");
    ASSERT_GT(logons * executes * commits, 0);
    EXPECT_EQ(g->TextMatrix(logons, 2), "1");
    const qint64 before = g->TextMatrix(executes, 2).toLongLong();

    db->CreateDynaset("select 1 from dual");
    db->CreateDynaset("select 2 from dual");
    session->CommitTrans();
    session->BeginTrans();
    ws().TBClick("statistic");
    ASSERT_EQ(g->cols(), 3);
    EXPECT_EQ(g->TextMatrix(0, 3), "#1");
    EXPECT_EQ(g->TextMatrix(logons, 3), "0");
    EXPECT_EQ(g->TextMatrix(commits, 3), "1");
    const qint64 moved = g->TextMatrix(executes, 3).toLongLong();
    EXPECT_GE(moved, 3); // two queries and the snapshot itself
    EXPECT_EQ(g->TextMatrix(executes, 2).toLongLong(), before + moved);

    ws().TBClick("statistic");
    ws().TBClick("statistic");
    ASSERT_EQ(g->cols(), 5);
    g->SetCol(2);
    ws().DeleteStatCol(); // "Total" stays
    EXPECT_EQ(g->cols(), 5);
    g->SetCol(4);
    ws().DeleteStatCol(); // "#2" goes, the numbering goes on
    EXPECT_EQ(g->cols(), 4);
    ws().LoadStat();
    EXPECT_EQ(g->TextMatrix(0, 5), "#4");
    ws().ClearStatistic();
    EXPECT_EQ(g->cols(), 1);
    EXPECT_EQ(g->rows(), 4);
    ws().LoadStat();
    EXPECT_EQ(g->TextMatrix(0, 2), "Total");
    EXPECT_TRUE(ws().msflexStat()->isVisibleTo(&ws()));
}

TEST_F(ScriptSheet, AReconnectStartsTheStatisticsAgainForTheNewSession)
{
    ucMyGrid* g = ws().msflexStat();
    ws().LoadStat();
    ws().LoadStat();
    ASSERT_EQ(g->cols(), 3);
    int executes = 0;
    for (int r = 1; r <= g->rows(); ++r)
        if (g->TextMatrix(r, 1) == QLatin1String("execute count"))
            executes = r;
    ASSERT_GT(executes, 0);
    // The old session has worked; the new one has not.
    for (int i = 0; i < 20; ++i)
        db->CreateDynaset("select 1 from dual");
    ws().LoadStat();
    const qint64 oldTotal = g->TextMatrix(executes, 2).toLongLong();

    OraSessionPtr s2 = OraSession::Create();
    OraDatabasePtr db2 = s2->OpenDatabase("DEMO", "DEMO", "demo");
    ws().oraSession = s2;
    ws().ResetSQLConnection(db2, "DEMO", "DEMO", "demo");
    ws().LoadStat();
    // A first snapshot of the new session, not a change measured across two sessions.
    ASSERT_EQ(g->cols(), 2);
    EXPECT_EQ(g->TextMatrix(0, 2), "Total");
    const qint64 newTotal = g->TextMatrix(executes, 2).toLongLong();
    EXPECT_GT(newTotal, 0);
    EXPECT_LT(newTotal, oldTotal);
    ws().LoadStat();
    ASSERT_EQ(g->cols(), 3);
    EXPECT_EQ(g->TextMatrix(0, 3), "#1");
    EXPECT_GE(g->TextMatrix(executes, 3).toLongLong(), 1);
}

TEST_F(ScriptSheet, StatisticNamesAreQuotedAndUnknownNamesStayEmpty)
{
    const QString xml = QDir(folder.Path()).filePath("names.xml");
    QFile f(xml);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<SESS_STAT><NAME>user commits</NAME><NAME>x') or (1=1</NAME><NAME>no such statistic</NAME></SESS_STAT>");
    f.close();
    ucMyGrid grid;
    StatisticsTab tab(&grid);
    tab.LoadStatNames(xml, db);
    ASSERT_EQ(grid.rows(), 3);
    EXPECT_EQ(grid.RowData(1), 1);
    tab.LoadStat(db);
    EXPECT_FALSE(grid.TextMatrix(1, 2).isEmpty());
    EXPECT_TRUE(grid.TextMatrix(2, 2).isEmpty());
    EXPECT_TRUE(grid.TextMatrix(3, 2).isEmpty());
    EXPECT_EQ(tab.AllStatText(), "\tuser commits\t" + grid.TextMatrix(1, 2) + "\r\n\tx') or (1=1\t\r\n\tno such statistic\t\r\n");
}

TEST(MasterDetailAlias, SecondWordAfterTheStatementsFrom)
{
    const struct {
        const char *sql, *alias;
    } cases[] = {
        {"SELECT * FROM DEPARTMENTS D", "D"},
        {"select *\r\nfrom employees e where e.dept_id = 1", "E"},
        {"SELECT * FROM DEPARTMENTS WHERE DEPT_ID = 1", "WHERE"},
        {"SELECT * FROM DEPARTMENTS", ""},
        {"SELECT * FROM EMPLOYEES E, DEPARTMENTS D", "E,"},
        {"SELECT 1 FROM\tDUAL X", "X"},
        {"SELECT  * \r\nFROM \"Sales\".\"Order Items\" O\r\nWHERE :D__ID = ID", "O"},
        {"SELECT 1 FROM \"A B\" Q", "Q"},
        // A FROM inside a select item belongs to that item.
        {"SELECT  EXTRACT( YEAR FROM D.HIRED ) \"Y\" , NAME \r\nFROM DEPARTMENTS D", "D"},
        {"SELECT TRIM ( ' ' FROM ( D.NAME ) ) \"N\" FROM SCOTT.DEPT D", "D"},
        {"SELECT ' FROM X Y' \"T\" FROM DUAL Z", "Z"},
        {"SELECT 1 \" FROM \" FROM DUAL Z", "Z"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ucResults::GetAliasName(QString::fromLatin1(c.sql)), QString::fromLatin1(c.alias)) << c.sql;
}

TEST_F(ScriptSheet, MasterDetailRunsTheDetailForTheMastersCurrentRow)
{
    ws().show();
    auto employees = [&](const QString& dept) {
        OraDynasetPtr d = db->CreateDynaset("select count(*) from employees where dept_id = " + dept);
        return d->Fields()[0].Value().ToString().toInt();
    };
    ws().RunMasterDetail("SELECT DEPT_ID, NAME FROM DEPARTMENTS D ORDER BY DEPT_ID\r\n\r\n"
                         "SELECT EMP_ID FROM EMPLOYEES E WHERE E.DEPT_ID = :D__DEPT_ID ORDER BY EMP_ID\r\n\r\n"
                         "SELECT COUNT(*) N FROM EMPLOYEES X WHERE X.EMP_ID = :E__EMP_ID");
    ucResults* r = ws().ucEditFlex1();
    ASSERT_EQ(r->PaneCount(), 3);
    ucEditFlex* master = r->Grid(0);
    ucEditFlex* detail = r->Grid(1);
    ASSERT_GE(master->rows(), 3);
    const QString first = master->TextMatrix(1, 1), second = master->TextMatrix(2, 1);
    EXPECT_EQ(detail->rows() - 1, employees(first));
    EXPECT_EQ(db->Parameters()["D__DEPT_ID"].Value().ToString(), first);
    // A chain: the third pane follows the detail's current row.
    if (detail->rows() > 1)
        EXPECT_EQ(r->Grid(2)->TextMatrix(1, 1), "1");

    master->setRow(2);
    QCoreApplication::processEvents();
    EXPECT_EQ(db->Parameters()["D__DEPT_ID"].Value().ToString(), second);
    EXPECT_EQ(detail->rows() - 1, employees(second));
}

TEST_F(ScriptSheet, AMasterWithoutRowsBindsNullForItsDetails)
{
    ws().show();
    // A value left by an earlier run must not stand in for the empty master.
    db->Parameters().Add("D__DEPT_ID", OraValue(QStringLiteral("10")), 1);
    ws().RunMasterDetail("SELECT DEPT_ID FROM DEPARTMENTS D WHERE 1 = 0\r\n\r\n"
                         "SELECT EMP_ID FROM EMPLOYEES E WHERE E.DEPT_ID = :D__DEPT_ID\r\n\r\n"
                         "SELECT 'unbound' STATE FROM DUAL X WHERE :D__DEPT_ID IS NULL");
    ucResults* r = ws().ucEditFlex1();
    ASSERT_EQ(r->PaneCount(), 3);
    EXPECT_EQ(r->Grid(0)->rows(), 1);
    EXPECT_TRUE(db->Parameters()["D__DEPT_ID"].Value().IsNull());
    EXPECT_EQ(r->Grid(1)->rows(), 1); // the header row alone
    ASSERT_EQ(r->Grid(2)->rows(), 2);
    EXPECT_EQ(r->Grid(2)->TextMatrix(1, 1), "unbound");
    EXPECT_TRUE(dialogs.shown.isEmpty()) << qPrintable(dialogs.Last().text);
}

} // namespace
