// Scripts through the interpreter and the executor on the demo instance.
#include "TestHost.h"

#include "ora/OraParameters.h"
#include "sql/engine/WorksheetEngine.h"
#include "support/QtPrint.h"
#include "support/RecordingDialogs.h"
#include "support/TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class Script : public ::testing::Test {
protected:
    void SetUp() override { host.Connect(); }
    void TearDown() override
    {
        if (host.session && host.session->InTransaction())
            host.session->ResetTrans();
    }
    // Runs text as the selection; the summary the worksheet would show.
    QString Run(const QString& text)
    {
        host.editor = text;
        host.selStart = 0;
        host.selLength = int(text.size());
        QString summary;
        engine.Script().RunAsScript(summary);
        return summary;
    }
    int Succeeded() const { return const_cast<WorksheetEngine&>(engine).State().ScriptSucceeded; }
    int Failed() const { return const_cast<WorksheetEngine&>(engine).State().ScriptFailed; }
    QString WriteFile(const QString& name, const QString& text)
    {
        const QString path = QDir(dir.path()).filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text.toUtf8());
        return path;
    }
    int Count(const QString& sql)
    {
        OraDynasetPtr d = host.db->CreateDynaset(sql);
        return d->Fields()[0].Value().ToString().toInt();
    }

    TempProgramFolder folder; // unsaved scripts look for "@" files here
    RecordingDialogs dialogs;
    TestHost host;
    VariableList list;
    WorksheetEngine engine{host, &list};
    QTemporaryDir dir;
};

struct ScriptCase {
    const char* name;
    const char* script;
    int succeeded, failed, dialogs;
    QStringList shown;    // texts the Messages pane holds
    QStringList notShown; // texts it must not hold
};

class ScriptCommands : public Script, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(ScriptCommands, CountsEchoesAndDialogs)
{
    const ScriptCase& c = GetParam();
    Run(QString::fromUtf8(c.script));
    EXPECT_EQ(Succeeded(), c.succeeded) << c.name << "\n" << qPrintable(host.messages);
    EXPECT_EQ(Failed(), c.failed) << c.name << "\n" << qPrintable(host.messages);
    EXPECT_EQ(host.errorTexts.size(), c.dialogs) << c.name;
    for (const QString& t : c.shown)
        EXPECT_TRUE(host.messages.contains(t)) << c.name << ": " << qPrintable(t) << "\n" << qPrintable(host.messages);
    for (const QString& t : c.notShown)
        EXPECT_FALSE(host.messages.contains(t)) << c.name << ": " << qPrintable(t);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ScriptCommands,
    ::testing::Values(
        ScriptCase{"statements and comments", "select 1 from dual;\nREM note\n-- dashes\nselect 2 from dual;\n", 2, 0, 0,
                   {"\r\nSQL>\r\nselect 1 from dual"}, {"SQL> REM", "SQL> --", "dashes"}},
        ScriptCase{"rows as text", "select dept_id, name from departments where dept_id < 0;\n", 1, 0, 0,
                   {"DEPT_ID NAME", "0 rows selected"}, {}},
        ScriptCase{"prompt", "PROMPT  hello; 'world'  \nselect 1 from dual;", 2, 0, 0, {"hello; 'world'\r\n"},
                   {"SQL> PROMPT"}},
        ScriptCase{"define forms", "DEFINE x = 5\nDEFINE y=6\nDEFINE z\n", 1, 0, 0, {"SQL> DEFINE x = 5"},
                   {"SQL> DEFINE y", "SQL> DEFINE z"}},
        ScriptCase{"serveroutput and suffix", "SET SERVEROUTPUT ON\nSET SERVEROUT OFF\nSET SERVEROUTPUT SIZE 20000\n"
                                              "SET SERVEROUTPUT ON;\nSET PAGESIZE 50\nSET SUFFIX txt\n",
                   4, 0, 0, {"SQL> SET SUFFIX txt"}, {"PAGESIZE", "SQL> SET SERVEROUTPUT ON;"}},
        ScriptCase{"whenever exit", "WHENEVER SQLERROR EXIT\nselect * from no_such_table;\nselect 3 from dual;", 1, 1, 1,
                   {"ORA-00942"}, {"select 3"}},
        ScriptCase{"whenever none", "WHENEVER SQLERROR NONE\nselect * from no_such_table;\nselect 3 from dual;", 2, 1, 0,
                   {"ORA-00942", "select 3"}, {}},
        ScriptCase{"missing script", "@no_such_script\nselect 4 from dual;", 1, 1, 1, {"File Not Found!"}, {}},
        ScriptCase{"skipped commands", "DESC employees\nSPOOL out.txt\nCOLUMN a FORMAT a10\nR\nselect 5 from dual;", 1,
                   0, 0, {"select 5"}, {"DESC", "SPOOL", "COLUMN"}},
        ScriptCase{"comments only", "-- a\nREM b\n/* c; d */\n", 0, 0, 0, {}, {"SQL>"}},
        ScriptCase{"semicolon in a comment of a create table",
                   "CREATE TABLE script_regions (\n region_id NUMBER, -- the key; never empty\n"
                   " region_name VARCHAR2(25) /* a comment with a ; inside */\n);\nDROP TABLE script_regions;\n",
                   2, 0, 0, {"Command Success"}, {"ORA-"}},
        ScriptCase{"short forms and quit", "PRO hi\nDEF a = 1\nUNDEF a\nVAR v NUMBER\nPRI v\nSET SERVEROUT ON\nQUIT\n"
                   "select 8 from dual;", 7, 0, 0, {"hi\r\n", "SQL> VAR v NUMBER", "SQL> QUIT"}, {"select 8", "SQL> PRO"}},
        ScriptCase{"whenever forms", "WHENEVER SQLERROR CONTINUE\nWHENEVER SQLERROR COMMIT\nWHENEVER OSERROR EXIT\n"
                   "WHENEVER SQLERROR FOO\n", 2, 0, 0, {"SQL> WHENEVER SQLERROR COMMIT"}, {"OSERROR", "FOO"}},
        ScriptCase{"start, sta and @@ look for files", "START no_file\nSTA no_file\n@@no_file\n", 0, 3, 3,
                   {"SQL> START no_file", "SQL> STA no_file", "SQL> @@no_file", "File Not Found!"}, {}},
        ScriptCase{"remark", "REMARK a remark; with a semicolon\nselect 1 from dual;\n", 1, 0, 0, {"select 1"},
                   {"REMARK", "a remark"}},
        ScriptCase{"short suffix", "SET SUF lst\nSET SUF\n", 1, 0, 0, {"SQL> SET SUF lst"}, {"SQL> SET SUF\r\n"}},
        ScriptCase{"exit directly before a semicolon", "select 6 from dual;\nEXIT;\nselect 7 from dual;", 2, 0, 0,
                   {"SQL> EXIT"}, {"select 7"}}),
    [](const ::testing::TestParamInfo<ScriptCase>& i) {
        std::string n = i.param.name;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

TEST_F(Script, SetTransactionAndSetRoleAreStatementsForTheServer)
{
    Run("SET TRANSACTION READ ONLY;\nSET ROLE NONE;\nSET CONSTRAINTS ALL DEFERRED;\nSET CONSTRAINT ALL IMMEDIATE;\n"
        "SET PAGESIZE 10\n");
    // All four reached the server, which took them; PAGESIZE did not.
    EXPECT_EQ(Succeeded(), 4) << qPrintable(host.messages);
    EXPECT_EQ(Failed(), 0);
    EXPECT_TRUE(host.messages.contains("\r\nSQL>\r\nSET TRANSACTION READ ONLY")) << qPrintable(host.messages);
    EXPECT_TRUE(host.messages.contains("\r\nSQL>\r\nSET ROLE NONE"));
    EXPECT_TRUE(host.messages.contains("\r\nSQL>\r\nSET CONSTRAINTS ALL DEFERRED"));
    EXPECT_TRUE(host.messages.contains("\r\nSQL>\r\nSET CONSTRAINT ALL IMMEDIATE"));
    EXPECT_FALSE(host.messages.contains("SQL> SET CONSTRAINT"));
    EXPECT_FALSE(host.messages.contains("PAGESIZE"));
    // The session is what they made it: no role enabled, and the transaction read-only.
    EXPECT_EQ(Count("select count(*) from session_roles"), 0);
    host.messages.clear();
    Run("update departments set name = name where dept_id = 10;\n");
    EXPECT_EQ(Failed(), 1);
    EXPECT_TRUE(host.messages.contains("ORA-01456: may not perform insert/delete/update operation inside a READ ONLY "
                                       "transaction")) << qPrintable(host.messages);
}

TEST_F(Script, TheServerAnswersSetTransactionAndSetRoleAsItStands)
{
    struct Case {
        const char* script;
        int succeeded, failed;
        const char* error; // "" for none
        const char* roles; // SESSION_ROLES afterwards, in order
    } cases[] = {
        {"SET TRANSACTION READ ONLY;\nselect count(*) from departments;\nROLLBACK;\n"
         "update departments set name = name where dept_id = 10;\n", 4, 0, "", "CONNECT,RESOURCE"},
        {"update departments set name = name where dept_id = 10;\nSET TRANSACTION READ ONLY;\n", 1, 1,
         "ORA-01453: SET TRANSACTION must be first statement of transaction", "CONNECT,RESOURCE"},
        {"SET TRANSACTION ISOLATION LEVEL SERIALIZABLE;\ninsert into departments (dept_id, name) values (99, 'x');\n",
         2, 0, "", "CONNECT,RESOURCE"},
        {"SET ROLE connect;\n", 1, 0, "", "CONNECT"},
        {"SET ROLE ALL EXCEPT resource;\n", 1, 0, "", "CONNECT"},
        {"SET ROLE NONE;\nSET ROLE ALL;\n", 2, 0, "", "CONNECT,RESOURCE"},
        {"SET ROLE dba;\n", 0, 1, "ORA-01924: role 'DBA' not granted or does not exist", "CONNECT,RESOURCE"},
        {"SET ROLE connect, no_such_role;\n", 0, 1, "ORA-01919: role 'NO_SUCH_ROLE' does not exist", "CONNECT,RESOURCE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        host.session->ResetTrans();
        host.session->BeginTrans();
        Run("SET ROLE ALL;\n");
        host.messages.clear();
        Run(c.script);
        EXPECT_EQ(Succeeded(), c.succeeded) << qPrintable(host.messages);
        EXPECT_EQ(Failed(), c.failed);
        if (*c.error) {
            EXPECT_TRUE(host.messages.contains(c.error)) << qPrintable(host.messages);
        }
        QStringList roles;
        for (OraDynasetPtr d = host.db->CreateDynaset("select role from session_roles order by role"); !d->IsEOF(); d->MoveNext())
            roles << d->Fields()[0].Value().ToString();
        EXPECT_EQ(roles.join(","), c.roles);
    }
    host.session->ResetTrans();
}

TEST_F(Script, PrintAloneShowsEveryBindVariableInOrder)
{
    Run("VARIABLE first NUMBER\nVAR second VARCHAR2(5)\nBEGIN\n  :first := 7;\n  :second := 'ab';\nEND;\n/\nPRINT\n");
    EXPECT_EQ(Failed(), 0) << qPrintable(host.messages);
    EXPECT_EQ(Succeeded(), 4);
    EXPECT_TRUE(host.messages.contains("SQL> PRINT\r\nfirst\r\n-----\r\n7    \r\n\r\nsecond\r\n------\r\nab    \r\n\r\n"))
        << qPrintable(host.messages);
}

TEST_F(Script, SummaryCountsCommandsAndAFailureWithContinue)
{
    const QString summary = Run("PROMPT start\nselect 1 from dual;\nselect * from no_such_table;\nselect 2 from dual;");
    EXPECT_EQ(summary, "Execution Completed.\r\nTotal Executed SQL: 4\r\nSuccess: 3\r\nFailed: 1\r\n");
    ASSERT_EQ(host.errorTexts.size(), 1);
    EXPECT_TRUE(host.errorTexts[0].startsWith("SQL> select * from no_such_table\r\n\r\nORA-00942"))
        << qPrintable(host.errorTexts[0]);
    EXPECT_FALSE(host.readOnly);
    EXPECT_TRUE(host.events.contains("dbms_output on"));
    EXPECT_EQ(Run(QString()), QString()); // nothing selected: nothing runs
}

TEST_F(Script, TerminateStopsAndIgnoreAllSilencesTheRest)
{
    host.errorAnswers = {-1};
    Run("select * from no_such_table;\nselect 1 from dual;");
    EXPECT_EQ(Succeeded(), 0);
    EXPECT_EQ(Failed(), 1);
    host.errorTexts.clear();
    host.errorAnswers = {0};
    Run("select * from no_such_table;\nselect * from no_such_table;\nselect 1 from dual;");
    EXPECT_EQ(host.errorTexts.size(), 1);
    EXPECT_EQ(Failed(), 2);
    EXPECT_EQ(Succeeded(), 1);
}

TEST_F(Script, VariableBindsForTheBlockAndPrintShowsWhatItLeft)
{
    Run("VARIABLE n NUMBER\nBEGIN\n  :n := 42;\nEND;\n/\nPRINT n\nVAR empty VARCHAR2(10)\nPRINT empty\n");
    EXPECT_EQ(Failed(), 0) << qPrintable(host.messages);
    EXPECT_TRUE(host.messages.contains("n \r\n--\r\n42\r\n\r\n")) << qPrintable(host.messages);
    EXPECT_TRUE(host.messages.contains("empty\r\n-----\r\n     \r\n\r\n")) << qPrintable(host.messages);
    // The next run starts without them.
    Run("select 1 from dual;");
    EXPECT_EQ(host.db->Parameters().Find("n"), nullptr);
    EXPECT_EQ(host.db->Parameters().Find("empty"), nullptr);
}

TEST_F(Script, DefineReplacesAndUndefineRemovesBothForms)
{
    list.AddAVar("&x", "old");
    list.AddAVar("&&y", "1");
    Run("DEFINE x = new\nUNDEFINE y\n");
    ASSERT_GE(list.Find("&x"), 0);
    EXPECT_EQ(list.Rows()[list.Find("&x")].value, "new");
    EXPECT_LT(list.Find("&&y"), 0);
    EXPECT_EQ(Succeeded(), 2);
}

TEST_F(Script, ExitCommitsOrRollsBackAndEndsTheRun)
{
    Run("insert into departments (dept_id, name) values (901, 'Script A');\nEXIT ROLLBACK\n"
        "insert into departments (dept_id, name) values (902, 'Script B');");
    EXPECT_EQ(Count("select count(*) from departments where dept_id in (901, 902)"), 0);
    EXPECT_EQ(Succeeded(), 2);
    Run("insert into departments (dept_id, name) values (903, 'Script C');\nEXIT\n");
    EXPECT_FALSE(host.uncommitted);
    OraSessionPtr other = OraSession::Create();
    OraDatabasePtr db2 = other->OpenDatabase("DEMO", "DEMO", "demo");
    OraDynasetPtr d = db2->CreateDynaset("select count(*) from departments where dept_id = 903");
    EXPECT_EQ(d->Fields()[0].Value().ToString(), "1");
    db2->ExecuteSQL("delete from departments where dept_id = 903");
}

TEST_F(Script, IncludedScriptsTakeArgumentsAndTheEditorComesBack)
{
    WriteFile("inner.sql", "select '&1' || '&2' joined from dual;\nEXIT\n");
    host.saveFile = WriteFile("outer.sql", "unused");
    host.variablesDialog = [](VariableList&) { return true; };
    const QString outer = "@inner alpha beta\nselect 9 from dual;";
    Run(outer);
    EXPECT_TRUE(host.messages.contains("alphabeta")) << qPrintable(host.messages);
    EXPECT_FALSE(host.messages.contains("select 9")); // EXIT inside stops the outer run
    EXPECT_EQ(host.editor, outer);
    EXPECT_EQ(host.saveFile, QDir(dir.path()).filePath("outer.sql"));
    ASSERT_GE(host.fileChanges.size(), 2);
    EXPECT_EQ(host.fileChanges.first(), QDir(dir.path()).filePath("inner.sql"));
    EXPECT_EQ(host.fileChanges.last(), host.saveFile);
    // A second run with other arguments gets them.
    Run("@INNER gamma delta\n");
    EXPECT_TRUE(host.messages.contains("gammadelta")) << qPrintable(host.messages);
}

TEST_F(Script, AtAtStartAndStaRunTheFileOfTheWorksheetsFolder)
{
    WriteFile("inner.sql", "PROMPT inner ran\n");
    host.saveFile = WriteFile("outer.sql", "unused");
    Run("@@inner\nSTART inner\nsta INNER.sql\n");
    EXPECT_EQ(Failed(), 0) << qPrintable(host.messages);
    EXPECT_EQ(Succeeded(), 6); // each include line and the PROMPT inside it
    EXPECT_EQ(host.messages.count("inner ran\r\n"), 3) << qPrintable(host.messages);
    EXPECT_TRUE(host.errorTexts.isEmpty());
}

TEST_F(Script, SuffixChangesLaterLookupsAlsoInLaterRuns)
{
    WriteFile("inner.sql", "PROMPT from sql\n");
    WriteFile("inner.lst", "PROMPT from lst\n");
    host.saveFile = WriteFile("outer.sql", "unused");
    Run("@inner\nSET SUFFIX lst\n@inner\n");
    EXPECT_EQ(Failed(), 0) << qPrintable(host.messages);
    const QString first = host.messages;
    EXPECT_LT(first.indexOf("from sql\r\n"), first.indexOf("from lst\r\n")) << qPrintable(first);
    EXPECT_NE(first.indexOf("from sql\r\n"), -1);
    host.messages.clear();
    Run("@inner\n");
    EXPECT_TRUE(host.messages.contains("from lst\r\n")) << qPrintable(host.messages);
    host.messages.clear();
    Run("SET SUF sql\n@inner\n");
    EXPECT_TRUE(host.messages.contains("from sql\r\n")) << qPrintable(host.messages);
}

TEST_F(Script, AnIncludedNameIsAlwaysTakenInTheScriptsFolder)
{
    const QString elsewhere = WriteFile("elsewhere.sql", "PROMPT absolute ran\n");
    QDir(dir.path()).mkdir("base");
    QDir(dir.path()).mkdir("base/sub");
    host.saveFile = WriteFile("base/outer.sql", "unused");
    WriteFile("base/sub/near.sql", "PROMPT relative ran\n");
    Run("@" + elsewhere + "\n@sub/near\n");
    EXPECT_FALSE(host.messages.contains("absolute ran")) << qPrintable(host.messages);
    EXPECT_TRUE(host.messages.contains("relative ran")) << qPrintable(host.messages);
    EXPECT_TRUE(host.messages.contains("File Not Found!"));
    EXPECT_EQ(Failed(), 1);
}

TEST_F(Script, AScriptThatIncludesItselfIsReportedNotACrash)
{
    host.saveFile = WriteFile("self.sql", "@self\n");
    host.errorAnswers = {-1};
    Run("@self\n");
    EXPECT_TRUE(host.messages.contains("nest deeper than 20")) << qPrintable(host.messages.right(300));
    EXPECT_EQ(host.errorTexts.size(), 1);
    EXPECT_EQ(host.editor, "@self\n");
}

TEST_F(Script, ConnectFailureShowsTheStatementWithItsPasswordMasked)
{
    host.connectError = "ORA-01017: invalid username/password; logon denied";
    Run("CONNECT demo/Secret1@DEMO\n");
    ASSERT_EQ(host.connects.size(), 1);
    EXPECT_EQ(host.connects[0].trimmed(), "CONNECT demo/Secret1@DEMO");
    ASSERT_EQ(host.errorTexts.size(), 1);
    EXPECT_TRUE(host.errorTexts[0].startsWith("SQL> CONNECT demo/********@DEMO")) << qPrintable(host.errorTexts[0]);
    EXPECT_FALSE(host.messages.contains("Secret1"));
}

TEST_F(Script, WheneverRollbackUndoesBeforeTheDialog)
{
    Run("WHENEVER SQLERROR ROLLBACK\ninsert into departments (dept_id, name) values (904, 'Script D');\n"
        "select * from no_such_table;\n");
    EXPECT_EQ(Count("select count(*) from departments where dept_id = 904"), 0);
    EXPECT_EQ(host.errorTexts.size(), 1);
}

} // namespace
