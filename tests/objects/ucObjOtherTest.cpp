// The stored-object panel on the demo instance: tabs loaded on the worker, source, grants,
// dependencies, trigger tabs, script, and compile with its error list.
#include "DemoPanels.h"
#include "PanelWatch.h"
#include "RecordingOpeners.h"
#include "common/DialogOpeners.h"
#include "common/GridFillTarget.h"
#include "common/MainOptions.h"
#include "controls/shared/KeyedToolbar.h"
#include "objects/DdlScript.h"
#include "ora/OraField.h"
#include "ora/OraFields.h"
#include "ora/OraParameters.h"
#include "common/BindParameters.h"
#include "ora/core/OraTypes.h"
#include "ora/embedded/EmbeddedInstance.h"
#include "platform/RegistryStore.h"
#include "platform/WorkerThread.h"
#include "platform/Twips.h"
#include "controls/editor/rtCM.h"
#include "controls/grid/ucMyGrid.h"
#include "objects/DetailPanelFactory.h"
#include "objects/ucCompileError.h"
#include "objects/ucObjOther.h"
#include "objects/ucReference.h"
#include "support/QuietMainWindowHost.h"
#include "support/RecordingDialogs.h"
#include "support/ora/DemoQueries.h"

#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include "objects/KindTabStrip.h"
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {
// A click on a row, as the user makes it.
void Click(ucMyGrid* g, int row)
{
    g->SetRow(row);
    int button = 1, shift = 0;
    float x = 0, y = 0;
    g->OnMouseUp(&button, &shift, &x, &y);
}

struct PanelFixture : ::testing::Test, PanelWatch {
    RecordingDialogs dialogs;
    OraDatabasePtr db = Demo();
    std::unique_ptr<ucObjOther> panel;

    void SetUp() override { Dialogs::Set(&dialogs); }
    void TearDown() override { Dialogs::Set(nullptr); }

    ucObjOther& Make(int kind, const QString& object)
    {
        panel = std::make_unique<ucObjOther>();
        panel->oraDatabase = db;
        panel->oraSession = db->Session();
        panel->resize(900, 600);
        int k = kind;
        panel->InitTab(k);
        panel->sUser = "DEMO";
        panel->sObject = object;
        panel->noAskCompile = true;
        Watch(panel.get(), panel->TabStrip1);
        return *panel;
    }

    QStringList Messages()
    {
        QStringList out;
        for (const auto& s : dialogs.shown)
            out << s.text;
        return out;
    }
};
} // namespace

TEST_F(PanelFixture, RegisteredForKindsThreeToNine)
{
    ucObjOther::Register();
    for (int kind = 3; kind <= 9; ++kind) {
        std::unique_ptr<DetailPanel> p(DetailPanelFactory::Create(kind, nullptr));
        EXPECT_NE(dynamic_cast<ucObjOther*>(p.get()), nullptr) << kind;
    }
    EXPECT_FALSE(DetailPanelFactory::Has(2));
    ucObjOther& p = Make(5, "EMP_API");
    int other = 8;
    p.InitTab(other); // the first kind stays
    EXPECT_EQ(p.TabKeys(), (QStringList{"Arguments", "Package Specification", "Package Body", "Grants", "Dependencies", "Synonyms"}));
    EXPECT_EQ(p.sType, "PACKAGE");
    EXPECT_EQ(p.sIdx, "5");
}

TEST_F(PanelFixture, ProcedureTabsLoadFromTheDictionary)
{
    ucObjOther& p = Make(3, "RAISE_SALARY");
    p.SelectTab("Code");
    ASSERT_NE(p.rtbFrame, nullptr);
    EXPECT_TRUE(p.rtbFrame->Text().startsWith(
        "-- PROCEDURE: DEMO.RAISE_SALARY\r\nCreate or Replace PROCEDURE DEMO.RAISE_SALARY (p_emp_id IN NUMBER, p_percent IN NUMBER) IS\r\n"
        "BEGIN\r\n"))
        << p.rtbFrame->Text();
    EXPECT_TRUE(p.rtbFrame->Text().endsWith("END RAISE_SALARY;\r\n\r\n\r\n"));

    p.SelectTab("Grants");
    EXPECT_TRUE(p.msFlexFrame->isVisible() || !p.isVisible());
    EXPECT_EQ(GridRows(p.msFlexFrame), (QStringList{"SCOTT|EXECUTE|NO", "SYSTEM|EXECUTE|YES", "SYSTEM|DEBUG|YES"}));
    EXPECT_EQ(p.msFlexFrame->TextMatrix(0, 1), "GRANTEE");

    p.SelectTab("Dependencies");
    ASSERT_NE(p.ucReference1, nullptr);
    EXPECT_EQ(GridRows(p.ucReference1->Grid()),
              (QStringList{"References||", "DEMO|EMPLOYEES|TABLE", "||", "Referenced By||"}));
    EXPECT_EQ(p.ucReference1->Grid()->ColumnSortImage(1), "ASC");

    // the other schema's name is no grant of this one's
    p.sUser = "SYSTEM";
    p.SelectTab("Grants");
    EXPECT_TRUE(GridRows(p.msFlexFrame).isEmpty());

    EXPECT_EQ(executing, 0);
    EXPECT_GT(queries, 3);
    EXPECT_TRUE(disabledWhileLoading);
    EXPECT_TRUE(p.TabStrip1->isEnabled());
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('\n').toStdString();
}

TEST_F(PanelFixture, TriggerInfoColumnsAndCode)
{
    ucObjOther& p = Make(6, "EMP_SALARY_AUDIT");
    p.SelectTab("Info");
    const QStringList info = GridRows(p.msFlexFrame);
    EXPECT_TRUE(info.contains("TRIGGERING_EVENT|UPDATE")) << info.join('\n').toStdString();
    EXPECT_TRUE(info.contains("TABLE_NAME|EMPLOYEES"));
    p.SelectTab("Columns");
    // every column the trigger uses
    QStringList columns = GridRows(p.msFlexFrame);
    columns.sort();
    EXPECT_EQ(columns, (QStringList{"EMP_ID|EMPLOYEES|DEMO|OLD IN", "SALARY|EMPLOYEES|DEMO|NEW IN OLD IN"}));
    p.SelectTab("Code");
    EXPECT_EQ(p.rtbFrame->Text(), "-- TRIGGER: DEMO.EMP_SALARY_AUDIT\r\nCREATE OR REPLACE TRIGGER EMP_SALARY_AUDIT\r\n"
                                  "AFTER UPDATE OF SALARY ON EMPLOYEES\r\nFOR EACH ROW\r\nBEGIN\r\n"
                                  "  INSERT INTO AUDIT_LOG (LOG_ID, EMP_ID, CHANGED_AT, OLD_SALARY, NEW_SALARY)\r\n"
                                  "  VALUES (AUDIT_SEQ.NEXTVAL, :OLD.EMP_ID, SYSDATE, :OLD.SALARY, :NEW.SALARY);\r\n"
                                  "END EMP_SALARY_AUDIT;\r\n\r\n");
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('\n').toStdString();
}

// Revoke and revoke-all hand the grid's grants to the Execute dialog, which runs them.
TEST_F(PanelFixture, RevokesGoThroughTheExecuteDialog)
{
    QList<DialogOpeners::ExecuteRequest> asked;
    DialogOpeners::RegisterExecuteDialog([&](const DialogOpeners::ExecuteRequest& r) {
        asked << r;
        return false;
    });
    ucObjOther& p = Make(3, "RAISE_SALARY");
    p.SelectTab("Grants");
    ASSERT_EQ(GridRows(p.msFlexFrame).size(), 3);
    Click(p.msFlexFrame, 2);
    p.ButtonClick("revoke");
    p.ButtonClick("revokeall");
    DialogOpeners::RegisterExecuteDialog(nullptr);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].statement, "REVOKE EXECUTE ON \"DEMO\".\"RAISE_SALARY\" FROM \"SYSTEM\"");
    EXPECT_EQ(asked[0].question, "Revoke privilege EXECUTE from SYSTEM?");
    EXPECT_EQ(asked[0].database, db);
    EXPECT_NE(asked[0].sessionWorker, nullptr);
    EXPECT_EQ(asked[1].statement, "REVOKE EXECUTE ON \"DEMO\".\"RAISE_SALARY\" FROM \"SCOTT\";\r\n"
                                  "REVOKE EXECUTE ON \"DEMO\".\"RAISE_SALARY\" FROM \"SYSTEM\";\r\n"
                                  "REVOKE DEBUG ON \"DEMO\".\"RAISE_SALARY\" FROM \"SYSTEM\";\r\n");
    EXPECT_EQ(asked[1].question, "Revoke all privileges from RAISE_SALARY?");
}

// Grant is offered beside the revokes and opens the grant dialog for the panel's object.
TEST_F(PanelFixture, GrantOpensTheDialogForTheObject)
{
    RecordingOpeners openers;
    DialogOpeners::RegisterExecuteDialog([](const DialogOpeners::ExecuteRequest&) { return false; });
    ucObjOther& p = Make(5, "EMP_API");
    p.SelectTab("Grants");
    for (const char* key : {"revoke", "revokeall", "grant"})
        EXPECT_TRUE(p.tbSubBar->ButtonVisible(key)) << key;
    p.ButtonClick("grant");
    DialogOpeners::RegisterExecuteDialog(nullptr);
    ASSERT_EQ(openers.calls.size(), 1);
    EXPECT_EQ(openers.calls[0].opener, "ShowGrantDialog");
    EXPECT_EQ(openers.calls[0].request.objectType, "PACKAGE");
    EXPECT_EQ(openers.calls[0].request.schema, "DEMO");
    EXPECT_EQ(openers.calls[0].request.names, "EMP_API\t");
    EXPECT_EQ(openers.calls[0].request.database, db);
    EXPECT_NE(openers.calls[0].request.sessionWorker, nullptr);
}

TEST_F(PanelFixture, SequenceScriptWithItsGrants)
{
    ucObjOther& p = Make(8, "EMP_SEQ");
    p.SelectTab("Script");
    ASSERT_NE(p.rtbFrame, nullptr);
    const QString script = p.rtbFrame->Text();
    EXPECT_TRUE(script.startsWith("-- //// DEMO.EMP_SEQ //// \r\n\r\n   CREATE SEQUENCE  \"DEMO\".\"EMP_SEQ\"  MINVALUE 1")) << script;
    EXPECT_TRUE(script.endsWith("GLOBAL;\r\n-- OBJECT GRANTED TO\r\n\r\n  GRANT SELECT ON \"DEMO\".\"EMP_SEQ\" TO \"SCOTT\";\r\n\r\n")) << script;
    EXPECT_EQ(executing, 0);
}

TEST_F(PanelFixture, CompileListsErrorsAndLeadsToTheLine)
{
    auto system = OraSession::Create()->OpenDatabase("DEMO", "system/manager");
    db = system; // a DBA browsing DEMO: the unit must land in DEMO
    ucObjOther& p = Make(3, "P_PANEL");
    p.SelectTab("Code");
    p.rtbFrame->SetText("-- PROCEDURE: DEMO.P_PANEL\r\nCREATE OR REPLACE PROCEDURE p_panel IS\r\n  v NUMBER;\r\nBEGIN\r\n"
                        "  SELECT COUNT(*) INTO v FROM NO_TABLE_A;\r\n  DELETE FROM NO_TABLE_B;\r\nEND;\r\n");
    p.CompileSource();
    EXPECT_EQ(Messages().value(0), "ORA-24344: success with compilation error");
    ASSERT_NE(p.ucCompileError1, nullptr);
    EXPECT_TRUE(p.ErrorPressed());
    EXPECT_EQ(GridRows(p.ucCompileError1->Grid()),
              (QStringList{"4|PL/SQL: ORA-00942: table or view does not exist", "4|PL/SQL: SQL Statement ignored",
                           "5|PL/SQL: ORA-00942: table or view does not exist", "5|PL/SQL: SQL Statement ignored"}));
    EXPECT_EQ(Rows(system, "SELECT OWNER FROM ALL_OBJECTS WHERE OBJECT_NAME = 'P_PANEL'"), QStringList{"DEMO"});
    Click(p.ucCompileError1->Grid(), 3);
    EXPECT_EQ(p.rtbFrame->CurrentLine(), 5);

    dialogs.shown.clear();
    p.rtbFrame->SetText("CREATE OR REPLACE PROCEDURE p_panel IS\nBEGIN\n  NULL;\nEND;\n");
    p.CompileSource();
    EXPECT_EQ(Messages(), QStringList{"Compile success!"});
    EXPECT_EQ(p.ucCompileError1->Count(), 0);
    system->ExecuteSQL("DROP PROCEDURE DEMO.P_PANEL");
    EXPECT_EQ(executing, 0);
}

TEST_F(PanelFixture, TriggerErrorLinesCountFromItsBlock)
{
    ucObjOther& p = Make(6, "T_PANEL");
    p.SelectTab("Code");
    p.rtbFrame->SetText("-- TRIGGER: DEMO.T_PANEL\r\nCREATE OR REPLACE TRIGGER T_PANEL\r\nAFTER INSERT ON DEPARTMENTS\r\n"
                        "FOR EACH ROW\r\nBEGIN\r\n  INSERT INTO NO_TABLE_C VALUES (1);\r\nEND;\r\n");
    p.CompileSource();
    ASSERT_NE(p.ucCompileError1, nullptr);
    EXPECT_EQ(p.linesBeforeBlock, 4);
    ASSERT_EQ(p.ucCompileError1->Count(), 2);
    EXPECT_EQ(p.ucCompileError1->Grid()->TextMatrix(1, 1), "2");
    Click(p.ucCompileError1->Grid(), 2);
    EXPECT_EQ(p.rtbFrame->CurrentLine(), 5); // the INSERT, counted from 0
    db->ExecuteSQL("DROP TRIGGER T_PANEL");
}

TEST_F(PanelFixture, SeveralObjectsShownAreNotCompiledAsOne)
{
    ucObjOther& p = Make(3, "RAISE_SALARY");
    answer = "RAISE_SALARY\tARCHIVE_AUDIT\t";
    p.SelectTab("Code");
    EXPECT_EQ(p.ShownObjects(), 2);
    EXPECT_TRUE(p.rtbFrame->Text().contains("-- PROCEDURE: DEMO.ARCHIVE_AUDIT\r\n"));
    const QString before = Rows(db, "SELECT TEXT FROM ALL_SOURCE WHERE NAME = 'RAISE_SALARY' ORDER BY LINE").join(QString());
    p.CompileSource();
    EXPECT_TRUE(Messages().value(0).startsWith("The editor holds more than one object"));
    EXPECT_EQ(Rows(db, "SELECT TEXT FROM ALL_SOURCE WHERE NAME = 'RAISE_SALARY' ORDER BY LINE").join(QString()), before);
}

TEST_F(PanelFixture, SaveAsProposesTheTabsNameAndReportsAFailedWrite)
{
    QTemporaryDir dir;
    ucObjOther& p = Make(5, "EMP_API");
    p.SelectTab("Package Body");
    const struct {
        QString answer;
        int overwrite; // answer to the overwrite question, 0 when none is asked
        bool written;
        bool failureShown;
    } cases[] = {
        {QString(), 0, false, false},                         // cancelled: nothing, silently
        {dir.filePath("a.pkb"), 0, true, false},             // new file
        {dir.filePath("a.pkb"), Mb::No, false, false},        // exists, kept
        {dir.filePath("no/such/dir/b.pkb"), 0, false, true}, // cannot be written: said so
    };
    const auto read = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    int n = 0;
    for (const auto& c : cases) {
        dialogs.shown.clear();
        dialogs.Answer(c.answer);
        if (c.overwrite)
            dialogs.Answer(c.overwrite);
        const QByteArray before = read(dir.filePath("a.pkb"));
        const QString text = QStringLiteral("-- version %1").arg(++n);
        p.rtbFrame->SetText(text);
        p.SaveCodeToFile();
        ASSERT_FALSE(dialogs.shown.isEmpty());
        EXPECT_EQ(dialogs.shown[0].kind, "save");
        EXPECT_EQ(dialogs.shown[0].text, "EMP_API.pkb");
        const bool failure = dialogs.shown.size() > (c.overwrite ? 2 : 1);
        EXPECT_EQ(failure, c.failureShown) << n;
        if (c.written)
            EXPECT_TRUE(read(c.answer).startsWith(text.toUtf8())) << n;
        else
            EXPECT_EQ(read(dir.filePath("a.pkb")), before) << n;
    }
}

TEST_F(PanelFixture, SynonymOfAPackageNamesItsSpecification)
{
    db->ExecuteSQL("CREATE SYNONYM EMP_API_SYN FOR EMP_API");
    ucObjOther& p = Make(9, "EMP_API_SYN");
    p.SelectTab("Info");
    EXPECT_EQ(GridRows(p.msFlexFrame), (QStringList{"SYNONYM NAME|DEMO.EMP_API_SYN", "SYNONYM OBJECT|DEMO.EMP_API",
                                                    "OBJECT TYPE|PACKAGE", "DB_LINK|"}));
    db->ExecuteSQL("DROP SYNONYM EMP_API_SYN");
}

TEST_F(PanelFixture, CtrlEnterCompilesOnSourceTabsOnly)
{
    ucObjOther& p = Make(8, "EMP_SEQ");
    p.SelectTab("Script");
    emit p.rtbFrame->KeyDown(13, 2);
    EXPECT_TRUE(dialogs.shown.isEmpty());
    ucObjOther& q = Make(3, "P_KEYS");
    q.SelectTab("Code");
    q.rtbFrame->SetText("CREATE OR REPLACE PROCEDURE P_KEYS IS BEGIN NULL; END;");
    emit q.rtbFrame->KeyDown(13, 3); // Ctrl+Shift
    EXPECT_TRUE(dialogs.shown.isEmpty());
    emit q.rtbFrame->KeyDown(13, 2);
    EXPECT_EQ(Messages(), QStringList{"Compile success!"});
    db->ExecuteSQL("DROP PROCEDURE P_KEYS");
}

TEST_F(PanelFixture, AfterResetTheEditorWorksOnTheNewDatabase)
{
    ucObjOther& p = Make(3, "RAISE_SALARY");
    p.SelectTab("Code");
    ASSERT_EQ(p.rtbFrame->oraDatabase, db);
    p.Reset();
    EXPECT_EQ(p.oraDatabase, nullptr);
    p.DisObject(); // no connection: laid out, nothing loaded
    EXPECT_EQ(queries, 0 + 1);
    auto fresh = Demo();
    p.oraDatabase = fresh;
    p.oraSession = fresh->Session();
    p.DisObject();
    EXPECT_EQ(p.rtbFrame->oraDatabase, fresh);
    EXPECT_TRUE(p.rtbFrame->Text().contains("RAISE_SALARY"));
}

TEST_F(PanelFixture, DependencyHeaderClicksSortByThatColumn)
{
    ucObjOther& p = Make(6, "EMP_SALARY_AUDIT");
    p.SelectTab("Dependencies");
    ucMyGrid* g = p.ucReference1->Grid();
    const auto names = [&] {
        QStringList out;
        for (int r = 2; r <= 4; ++r)
            out << g->TextMatrix(r, 2);
        return out;
    };
    EXPECT_EQ(names(), (QStringList{"AUDIT_LOG", "AUDIT_SEQ", "EMPLOYEES"}));
    g->OnHeaderClick(3);
    EXPECT_EQ(names(), (QStringList{"AUDIT_SEQ", "AUDIT_LOG", "EMPLOYEES"}));
    EXPECT_EQ(g->ColumnSortImage(3), "ASC");
    EXPECT_EQ(g->ColumnSortImage(1), "");
    g->OnHeaderClick(3);
    EXPECT_EQ(names(), (QStringList{"AUDIT_LOG", "EMPLOYEES", "AUDIT_SEQ"}));
    EXPECT_EQ(g->ColumnSortImage(3), "DES");
    EXPECT_EQ(g->TextMatrix(6, 1), "Referenced By");
    EXPECT_EQ(executing, 0);
}

TEST_F(PanelFixture, AConstraintOpensOnItsGeneralTab)
{
    // Unnamed in the seed, so the server's SYS_C name.
    auto key = db->CreateDynaset("select constraint_name from user_constraints where table_name = 'EMPLOYEES' and constraint_type = 'P'");
    ucObjOther& p = Make(7, key->Fields()[0].Value().ToString());
    EXPECT_EQ(p.SelectedTabKey(), "General");
    p.SelectTab("Info");
    EXPECT_TRUE(GridRows(p.msFlexFrame).contains("CONSTRAINT_TYPE|P"));
    p.SelectTab("Columns");
    EXPECT_EQ(GridRows(p.msFlexFrame), QStringList{"1|EMPLOYEES|EMP_ID"});
}

TEST_F(PanelFixture, ProcedureListLeadsToTheDeclaration)
{
    ucObjOther& p = Make(5, "EMP_API");
    p.SelectTab("Package Body");
    ASSERT_NE(p.cmbFun, nullptr);
    EXPECT_EQ(p.cmbFun->count(), 0); // emptied at every load
    p.cmbFun->showPopup();
    p.cmbFun->hidePopup();
    // Both overloads of HIRE, the function and the two other procedures.
    ASSERT_EQ(p.cmbFun->count(), 5);
    int hire = -1;
    for (int i = 0; i < p.cmbFun->count() && hire < 0; ++i)
        if (p.cmbFun->itemText(i).startsWith("PROCEDURE HIRE"))
            hire = i;
    ASSERT_GE(hire, 0);
    EXPECT_EQ(p.cmbFun->findText("FUNCTION SALARY_OF", Qt::MatchStartsWith) >= 0, true);
    emit p.cmbFun->activated(hire);
    EXPECT_EQ(p.rtbFrame->CurrentLine(), 2); // under the header line and the package's own
    p.SelectTab("Grants");
    EXPECT_EQ(p.cmbFun->count(), 0);
}

TEST_F(PanelFixture, ADbaCompilesAnotherSchemasTriggerInThatSchema)
{
    auto system = OraSession::Create()->OpenDatabase("DEMO", "system/manager");
    db = system;
    ucObjOther& p = Make(6, "EMP_SALARY_AUDIT");
    p.SelectTab("Code");
    // the loaded text names neither the trigger's owner nor its table's: EMPLOYEES is DEMO's
    ASSERT_TRUE(p.rtbFrame->Text().contains("AFTER UPDATE OF SALARY ON EMPLOYEES\r\n")) << p.rtbFrame->Text();
    ASSERT_TRUE(Rows(system, "SELECT OBJECT_NAME FROM ALL_OBJECTS WHERE OWNER = 'SYSTEM' AND OBJECT_NAME = 'EMPLOYEES'").isEmpty());
    p.CompileSource();
    EXPECT_EQ(Messages(), QStringList{"Compile success!"});
    EXPECT_NE(p.sqldynaset, nullptr);
    EXPECT_EQ(Rows(system, "SELECT SYS_CONTEXT('USERENV', 'CURRENT_SCHEMA') FROM DUAL"), QStringList{"SYSTEM"});
    EXPECT_EQ(Rows(system, "SELECT OWNER, TABLE_OWNER, TABLE_NAME, STATUS FROM ALL_TRIGGERS WHERE TRIGGER_NAME = 'EMP_SALARY_AUDIT'"),
              QStringList{"DEMO|DEMO|EMPLOYEES|ENABLED"});
    // the compiled trigger still fires on DEMO's table
    auto demo = Demo();
    const QString logged = "SELECT COUNT(*) FROM AUDIT_LOG";
    const int before = Rows(demo, logged).value(0).toInt();
    demo->Session()->BeginTrans();
    demo->ExecuteSQL("UPDATE EMPLOYEES SET SALARY = SALARY + 1 WHERE EMP_ID = (SELECT MIN(EMP_ID) FROM EMPLOYEES)");
    EXPECT_EQ(Rows(demo, logged).value(0).toInt(), before + 1);
    demo->Session()->Rollback();

    // a failed compile sets the schema back as well, and keeps the last good statement object
    const OraSqlStmtPtr good = p.sqldynaset;
    dialogs.shown.clear();
    p.rtbFrame->SetText("CREATE OR REPLACE TRIGGER T_NO_TABLE\nAFTER INSERT ON NO_SUCH_TABLE\nFOR EACH ROW\nBEGIN\n  NULL;\nEND;\n");
    p.CompileSource();
    EXPECT_EQ(Messages().value(0), "ORA-00942: table or view does not exist");
    EXPECT_EQ(p.sqldynaset, good);
    EXPECT_EQ(Rows(system, "SELECT SYS_CONTEXT('USERENV', 'CURRENT_SCHEMA') FROM DUAL"), QStringList{"SYSTEM"});
    p.Reset();
    EXPECT_EQ(p.sqldynaset, nullptr);
    EXPECT_EQ(executing, 0);
}

TEST_F(PanelFixture, PackageArgumentsCollapseAndExpand)
{
    ucObjOther& p = Make(5, "EMP_API");
    p.SelectTab("Arguments");
    ucMyGrid* g = p.msFlexFrame;
    EXPECT_TRUE(g->TreeMode());
    // one node per subprogram and overload, by name; a procedure without arguments keeps one
    // empty argument row, as ALL_ARGUMENTS lists it
    EXPECT_EQ(GridRows(g), (QStringList{"1|CLEAR_AUDIT|||", "||||", " | | | | ",
                                        "2|HIRE|||", "||P_LAST_NAME|IN|VARCHAR2", "||P_DEPT_ID|IN|NUMBER", " | | | | ",
                                        "3|HIRE|||", "||P_LAST_NAME|IN|VARCHAR2", "||P_DEPT_ID|IN|NUMBER", "||P_HIRE_DATE|IN|DATE",
                                        " | | | | ",
                                        "4|LIST_DEPT|||", "||P_DEPT_ID|IN|NUMBER", "||P_ROWS|OUT|DEMO.EMP_API.EMP_CURSOR", " | | | | ",
                                        "5|SALARY_OF|[RETURN]|OUT|NUMBER", "||P_EMP_ID|IN|NUMBER (22,6)"}));
    EXPECT_TRUE(g->CheckCellIcon("17", "2", "FUNCTION"));
    EXPECT_TRUE(g->CheckCellIcon("1", "2", "PROCEDURE"));
    EXPECT_EQ(g->CellBackColor(1, 3), int(GridFillTarget::kButtonFace));
    EXPECT_NE(g->CellBackColor(5, 3), int(GridFillTarget::kButtonFace));

    const auto shown = [&] {
        int n = 0;
        for (int r = 1; r <= g->rows(); ++r)
            n += g->RowVisible(r) ? 1 : 0;
        return n;
    };
    const int all = shown();
    p.ButtonClick("col");
    EXPECT_EQ(shown(), 5);
    EXPECT_TRUE(g->CheckCellIcon("1", "1", "TREEEXP"));
    p.ButtonClick("exp");
    EXPECT_EQ(shown(), all);
    EXPECT_TRUE(g->CheckCellIcon("1", "1", "TREECOL"));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('\n').toStdString();
}

TEST_F(PanelFixture, ArgumentListOfStandaloneUnits)
{
    const struct {
        int kind;
        QString unit;
        QStringList rows;
    } cases[] = {
        {3, "RAISE_SALARY", {"P_EMP_ID|IN|NUMBER", "P_PERCENT|IN|NUMBER"}},
        {4, "DEPT_TOTAL", {"[RETURN]|OUT|NUMBER", "P_DEPT_ID|IN|NUMBER"}},
        {3, "P_NO_ARGS", {"||"}},
        {3, "ARCHIVE_AUDIT", {}}, // invalid: the server lists no arguments
    };
    db->ExecuteSQL("CREATE OR REPLACE PROCEDURE P_NO_ARGS IS BEGIN NULL; END;");
    for (const auto& c : cases) {
        ucObjOther& p = Make(c.kind, c.unit);
        p.SelectTab("Arguments");
        EXPECT_EQ(p.msFlexFrame->TextMatrix(0, 1), "ARGUMENT") << c.unit.toStdString();
        EXPECT_EQ(GridRows(p.msFlexFrame), c.rows) << c.unit.toStdString();
        EXPECT_FALSE(p.tbSubBar->isVisibleTo(&p)) << c.unit.toStdString();
    }
    db->ExecuteSQL("DROP PROCEDURE P_NO_ARGS");
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('\n').toStdString();
}

TEST_F(PanelFixture, SynonymsTabListsTheSynonymsOfTheUnit)
{
    const struct {
        int kind;
        QString unit;
        QStringList rows;
    } cases[] = {
        {3, "RAISE_SALARY", {"PUBLIC|RAISE_SALARY|"}},
        {4, "DEPT_TOTAL", {"DEMO|DEPT_SUM|"}},
        {5, "EMP_API", {}},
    };
    for (const auto& c : cases) {
        ucObjOther& p = Make(c.kind, c.unit);
        p.SelectTab("Synonyms");
        EXPECT_EQ(p.msFlexFrame->TextMatrix(0, 2), "SYNONYM_NAME") << c.unit.toStdString();
        EXPECT_EQ(GridRows(p.msFlexFrame), c.rows) << c.unit.toStdString();
    }
}

TEST_F(PanelFixture, SequenceInfoAndGrantsFromTheDbaView)
{
    ucObjOther& p = Make(8, "EMP_SEQ");
    p.SelectTab("Info");
    const QStringList info = GridRows(p.msFlexFrame);
    EXPECT_EQ(info.mid(0, 6), (QStringList{"MIN_VALUE|1", "MAX_VALUE|9999999999999999999999999999", "INCREMENT_BY|1", "CYCLE_FLAG|N",
                                           "ORDER_FLAG|N", "CACHE_SIZE|20"}))
        << info.join('\n').toStdString();
    ASSERT_EQ(info.size(), 7);
    EXPECT_TRUE(info[6].startsWith("LAST_NUMBER|"));

    // a user who may read any table lists the grants from DBA_TAB_PRIVS
    db = OraSession::Create()->OpenDatabase("DEMO", "system/manager");
    ucObjOther& dba = Make(8, "EMP_SEQ");
    dba.isSelectAnyTable = true;
    dba.SelectTab("Grants");
    EXPECT_EQ(GridRows(dba.msFlexFrame), QStringList{"SCOTT|SELECT|NO"});
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('\n').toStdString();
    // DEMO may not read it: the message shows which view was asked
    db = Demo();
    ucObjOther& plain = Make(8, "EMP_SEQ");
    plain.isSelectAnyTable = true;
    plain.SelectTab("Grants");
    EXPECT_EQ(Messages(), QStringList{"ORA-00942: table or view does not exist"});
}

TEST_F(PanelFixture, ScriptNeedsVersionNineAndComesAsAClob)
{
    // the generator's own query, as the server answers it: a CLOB, not a text cut at 4000
    RebindParameter(db, "otype", OraValue(QStringLiteral("SEQUENCE")), 1);
    RebindParameter(db, "name", OraValue(QStringLiteral("EMP_SEQ")), 1);
    RebindParameter(db, "owner", OraValue(QStringLiteral("DEMO")), 1);
    auto dyn = db->CreateDynaset(DdlScript::DdlQuery(false), 0);
    EXPECT_EQ(dyn->Fields()[0].OraIDataType(), OraType::Clob);

    EmbeddedInstance::Get().SetVersion("8.1.7.0.0");
    ucObjOther& p = Make(9, "EMP");
    p.SelectTab("Script");
    const QString old = p.rtbFrame->Text();
    EmbeddedInstance::Get().SetVersion("19.0.0.0.0");
    EXPECT_EQ(old, " -- Script is not supported in this version. --");
    p.SelectTab("Script");
    EXPECT_TRUE(p.rtbFrame->Text().contains("SYNONYM \"DEMO\".\"EMP\" FOR \"DEMO\".\"EMPLOYEES\";")) << p.rtbFrame->Text();
}

TEST_F(PanelFixture, AScriptLeavesTheSessionsSharedBindsAsItFoundThem)
{
    // a bind of another panel under one of the script's names
    RebindParameter(db, "owner", OraValue(QStringLiteral("SOMEONE")), 1);
    WorkerThread worker;
    const QString script = DdlScript::RunQuietly(worker, db, "DEMO", "EMP_SEQ", "SEQUENCE", "old");
    EXPECT_TRUE(script.contains("CREATE SEQUENCE")) << script.toStdString();
    EXPECT_EQ(ParameterNames(db), QStringList{"owner"});
    EXPECT_EQ(db->Parameters()["owner"].Value().ToString(), "SOMEONE");
}

TEST_F(PanelFixture, FailedTriggerReadAddsOneLineBreak)
{
    ucObjOther& p = Make(6, "NO_SUCH_TRIGGER");
    p.SelectTab("Code");
    // the view has no row and the base tables are closed to DEMO
    EXPECT_EQ(Messages(), QStringList{"ORA-00942: table or view does not exist"});
    EXPECT_EQ(p.rtbFrame->Text(), "-- TRIGGER: DEMO.NO_SUCH_TRIGGER\r\n\r\n");
}

TEST_F(PanelFixture, ClearedDependencyTreeLosesItsColumnsOnAHeaderClick)
{
    ucObjOther& p = Make(3, "RAISE_SALARY");
    p.SelectTab("Dependencies");
    ucMyGrid* g = p.ucReference1->Grid();
    p.Clear();
    EXPECT_EQ(g->rows(), 0);
    EXPECT_EQ(g->cols(), 3); // the columns stay
    g->OnHeaderClick(2);
    EXPECT_EQ(g->cols(), 0);
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(PanelFixture, TabRowsFollowTheOption)
{
    const bool saved = gObjectMultiRow;
    for (const bool on : {true, false}) {
        gObjectMultiRow = on;
        EXPECT_EQ(Make(5, "EMP_API").TabStrip1->MultiRow(), on);
    }
    gObjectMultiRow = saved;
}

TEST_F(PanelFixture, EditorKeepsItsHeightOverTheErrorList)
{
    ucObjOther& p = Make(3, "RAISE_SALARY");
    p.SelectTab("Code");
    p.tbSubBar->Button("Error")->click();
    ASSERT_TRUE(p.ErrorPressed());
    EXPECT_EQ(p.rtbFrame->minimumHeight(), Twips::ToPixelsY(1000));
    p.tbSubBar->Button("Error")->click();
    EXPECT_EQ(p.rtbFrame->minimumHeight(), 0);
}

TEST_F(PanelFixture, ToolbarTipsGoToTheMainWindow)
{
    QuietMainWindowHost host;
    ucObjOther& p = Make(3, "RAISE_SALARY");
    p.show();
    p.SelectTab("Code");
    QToolButton* save = p.tbSubBar->Button("save");
    ASSERT_TRUE(save->isVisible());
    QMouseEvent move(QEvent::MouseMove, QPointF(3, 4), save->mapToGlobal(QPointF(3, 4)), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(save, &move);
    ASSERT_EQ(host.moves.size(), 1);
    EXPECT_EQ(host.moves[0].first, p.tbSubBar);
    EXPECT_EQ(host.moves[0].second, save->mapTo(p.tbSubBar, QPoint(3, 4)));
}

TEST_F(PanelFixture, ScriptOptionsButtonShowsOnceTheDialogIsThere)
{
    ucObjOther& p = Make(8, "EMP_SEQ");
    p.SelectTab("Script");
    EXPECT_FALSE(p.tbSubBar->ButtonVisible("prop"));
    int opened = 0;
    DialogOpeners::Register("frmScriptOption", [&](const DialogRequest&) { ++opened; });
    p.SelectTab("Script");
    EXPECT_TRUE(p.tbSubBar->ButtonVisible("prop"));
    p.tbSubBar->Button("prop")->click();
    EXPECT_EQ(opened, 1);
    DialogOpeners::Register("frmScriptOption", {});
    // a switch stored as no number reads as on: the script keeps its comment line
    RegistryStore::Instance().SetValue("Software\\tvk", "script_comment", "abc");
    p.SelectTab("Script");
    EXPECT_TRUE(p.rtbFrame->Text().startsWith("-- //// DEMO.EMP_SEQ //// ")) << p.rtbFrame->Text().toStdString();
}
