// Run as Script, the execution log and DESC through a worksheet on the embedded DEMO.
#include "WorksheetFixture.h"

#include "common/MainOptions.h"
#include "controls/editor/rtCM.h"
#include "ora/OraDatabase.h"
#include "sql/engine/WorksheetEngine.h"
#include "support/QtPrint.h"
#include "support/RecordingDialogs.h"
#include "support/TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

class ScriptSheet : public ::testing::Test {
protected:
    void SetUp() override
    {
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
    Select("PROMPT departments\r\nselect dept_id from departments where dept_id = 10;\r\n"
           "select * from no_such_table;\r\nselect 1 from dual;\r\n");
    dialogs.Answer(Mb::Yes);   // run as script?
    dialogs.Answer(Mb::Retry); // continue past the error
    ws().TBClick("run_script");
    ASSERT_GE(dialogs.shown.size(), 3);
    EXPECT_EQ(dialogs.shown[1].title, "Script Error");
    EXPECT_TRUE(dialogs.shown[1].text.startsWith("SQL> select * from no_such_table\r\n\r\nORA-00942"))
        << qPrintable(dialogs.shown[1].text);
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

TEST_F(ScriptSheet, ACommentedCreateTableRunsWholeAsScriptAndAsRun)
{
    const QString create = "CREATE TABLE ws_regions (\r\n region_id NUMBER, -- the key; never empty\r\n"
                           " region_name VARCHAR2(25) -- a comment with a ; inside\r\n);\r\n";
    Select(create + "DROP TABLE ws_regions;\r\n");
    dialogs.Answer(Mb::Yes);
    ws().TBClick("run_script");
    EXPECT_EQ(dialogs.Last().text, "Execution Completed.\r\nTotal Executed SQL: 2\r\nSuccess: 2\r\nFailed: 0\r\n")
        << qPrintable(Messages());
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

} // namespace
