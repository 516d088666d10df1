// The stored-object panel on the demo instance: tabs loaded on the worker, source, grants,
// dependencies, trigger tabs, script, and compile with its error list.
#include "DemoPanels.h"
#include "controls/editor/rtCM.h"
#include "controls/grid/ucMyGrid.h"
#include "objects/DetailPanelFactory.h"
#include "objects/ucCompileError.h"
#include "objects/ucObjOther.h"
#include "objects/ucReference.h"
#include "support/RecordingDialogs.h"
#include "support/ora/DemoQueries.h"

#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTabBar>
#include <QTemporaryDir>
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

struct PanelFixture : ::testing::Test {
    RecordingDialogs dialogs;
    OraDatabasePtr db = Demo();
    std::unique_ptr<ucObjOther> panel;
    int executing = 0;  // open Executing(true) without its False
    int queries = 0;
    bool disabledWhileLoading = true;
    QString answer; // what the host answers to CheckMultiSelect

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
        QObject::connect(panel.get(), &DetailPanel::Executing, [this](bool on) {
            executing += on ? 1 : -1;
            queries += on ? 1 : 0;
            if (panel->TabStrip1->isEnabled())
                disabledWhileLoading = false;
        });
        QObject::connect(panel.get(), &DetailPanel::CheckMultiSelect, [this](QString* names, int) { *names = answer; });
        return *panel;
    }

    QStringList GridRows(ucMyGrid* g)
    {
        QStringList out;
        for (int r = 1; r <= g->rows(); ++r) {
            QStringList cells;
            for (int c = 1; c <= g->cols(); ++c)
                cells << g->TextMatrix(r, c);
            out << cells.join(u'|');
        }
        return out;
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

TEST_F(PanelFixture, AConstraintOpensOnItsInfo)
{
    ucObjOther& p = Make(7, "EMPLOYEES_PK");
    EXPECT_EQ(p.SelectedTabKey(), "Info");
    p.DisObject();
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
