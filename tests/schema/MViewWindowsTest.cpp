// The materialized view editor and the log panel on the scripted driver (the exact SQL they
// send and what they show of the answers), through ODBC where SQLite can answer their
// dictionary queries, and their windows as the main window opens them.
#include "common/DialogOpeners.h"
#include "controls/editor/rtCM.h"
#include "controls/editor/ucScript.h"
#include "controls/grid/ucMyGrid.h"
#include "controls/sqltext/SqlFormatter.h"
#include "objects/DetailPanelFactory.h"
#include "objects/KindTabStrip.h"
#include "ora/OraDatabase.h"
#include "ora/core/OraLob.h"
#include "ora/core/OraLobLocator.h"
#include "platform/WorkerThread.h"
#include "schema/LookupCombo.h"
#include "schema/SchemaWindowKinds.h"
#include "schema/frmAddConstraint.h"
#include "schema/frmCreateMView.h"
#include "schema/frmCreateMViewLog.h"
#include "schema/ucGenScript.h"
#include "schema/ucAddConstraint.h"
#include "schema/ucMView.h"
#include "schema/ucMViewLog.h"
#include "support/QuietMainWindowHost.h"
#include "support/EventWait.h"
#include "support/RecordingDialogs.h"
#include "support/ora/DemoQueries.h"
#include "support/ora/OdbcFixture.h"
#include "support/ora/ScriptedFixture.h"
#include "WhileRunning.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

#include "support/ComboPick.h"

#include <gtest/gtest.h>

namespace {
const QString kSnapshot = "SELECT PREBUILT, REFRESH_MODE, to_char(start_with,'DD-MM-YYYY') YY,to_char(start_with,'HH24') HH,"
                          "to_char(start_with,'MI') MI,to_char(start_with,'SS') SS , next FROM ALL_SNAPSHOTS WHERE owner =:owner "
                          "AND name = :name";
const QString kMView = "SELECT * FROM all_mviews WHERE owner =:owner AND mview_name = :name";
const QString kRegistered = "select * from all_registered_mviews where owner=:owner and name = :name";
const QString kSnap = "select query_txt from sys.snap$ where SOWNER = :owner and VNAME =:name ";
const QString kStats = "BEGIN DBMS_STATS.GATHER_TABLE_STATS(ownname => :ownname, tabname => :tabname); END;";
const QString kStatsShown = "BEGIN DBMS_STATS.GATHER_TABLE_STATS(ownname => 'DEMO', tabname => 'EMP_PAY'); END;";
const QString kKeyColumns = "SELECT l.column_name  FROM all_constraints c, all_cons_columns l WHERE c.owner=:owner AND "
                            "c.constraint_type = 'P' AND c.table_name =:name AND c.CONSTRAINT_NAME = l.CONSTRAINT_NAME AND c.owner "
                            "= l.owner AND c.table_name = l.table_name ORDER BY 1 ";

QStringList ComboItems(const QListWidget* l)
{
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out << l->item(i)->text();
    return out;
}

void DropDown(QComboBox* c)
{
    DroppedDown(c);
}

std::unique_ptr<ucMView> DetailView(const OraDatabasePtr& db, const QString& owner, const QString& name)
{
    auto p = std::make_unique<ucMView>();
    p->resize(900, 700);
    p->oraDatabase = db;
    int kind = 10;
    p->InitTab(kind);
    p->sUser = owner;
    p->sObject = name;
    return p;
}

// A LONG the layer cannot hand over: every read of it fails.
class UnreadableLocator : public OraLobLocator {
public:
    bool IsNull() const override { return false; }
    qint64 Size() override { return 70000; }
    QByteArray Read(qint64, qint64) override { throw OraError::Program("OIP-04131: the value cannot be read in pieces"); }
    void Write(qint64, const QByteArray&) override {}
    void Trim(qint64) override {}
};

QVector<OraColumnInfo> MViewColumns()
{
    QVector<OraColumnInfo> c;
    for (const char* n : {"OWNER", "MVIEW_NAME", "CONTAINER_NAME"})
        c << ScriptedDriver::Column(n);
    c << ScriptedDriver::Column("QUERY", 8); // LONG
    for (const char* n : {"STALENESS", "COMPILE_STATE", "LAST_REFRESH_DATE", "REFRESH_METHOD", "MASTER_ROLLBACK_SEG",
                          "REWRITE_ENABLED", "USE_NO_INDEX"})
        c << ScriptedDriver::Column(n);
    return c;
}

QVector<OraValue> MViewRow(const OraValue& query)
{
    return {OraValue("DEMO"), OraValue("EMP_PAY"), OraValue("EMP_PAY"), query, OraValue("STALE"), OraValue("VALID"),
            OraValue("05-03-2024 08:30:00"), OraValue("FAST"), OraValue(), OraValue("Y"), OraValue("N")};
}
} // namespace

class ScriptedMView : public ScriptedFixture {
protected:
    RecordingDialogs dialogs;
};

// ------------------------------------------------------------------------------ create mode

TEST_F(ScriptedMView, CreateRunsTheViewThenItsStatisticsAndStopsAtAFailure)
{
    ucMView p;
    p.resize(900, 700);
    p.InitControl(db, "DEMO");
    EXPECT_EQ(p.cmbOwner->currentText(), "DEMO");
    EXPECT_EQ(p.cmbTablespace->currentText(), "<Default>");
    EXPECT_TRUE(p.optRefreshType[0]->isChecked());
    EXPECT_TRUE(p.optRefreshInterval[0]->isChecked());
    EXPECT_FALSE(p.txtRefreshDate->isEnabled());
    EXPECT_EQ(p.cmdCreate->text(), "Create");

    // no name: said, nothing sent; Show SQL shows an empty pane
    p.rtCM1->SetText("select emp_id, last_name, salary from employees;");
    p.cmdCreate->click();
    EXPECT_EQ(dialogs.Last().text, "Please enter the materialized view name!");
    p.cmdShowSQL->click();
    EXPECT_EQ(p.ucScript1->Text(), "");
    EXPECT_TRUE(driver->Statements().isEmpty());

    p.txtName->setText(" emp_pay ");
    emit p.txtName->editingFinished();
    EXPECT_EQ(p.txtName->text(), "EMP_PAY");
    p.optRefreshType[1]->click();
    const QString create = "CREATE MATERIALIZED VIEW \"DEMO\".\"EMP_PAY\" \r\nBUILD IMMEDIATE \r\nREFRESH FAST \r\nON DEMAND \r\n"
                           "ENABLE QUERY REWRITE \r\nAS \r\nselect emp_id, last_name, salary from employees";
    p.cmdShowSQL->click();
    EXPECT_EQ(p.ucScript1->Text(), create + ";\r\n\r\n" + kStatsShown + "\r\n");
    EXPECT_TRUE(p.ScriptShown());

    driver->OnExecute(create);
    driver->OnExecute(kStats);
    p.cmdCreate->click();
    EXPECT_EQ(driver->Statements(), (QStringList{create, kStats}));
    const ScriptedDriver::Call stats = driver->LastStatement();
    EXPECT_EQ(stats.Bound("ownname").ToString(), "DEMO");
    EXPECT_EQ(stats.Bound("tabname").ToString(), "EMP_PAY");
    EXPECT_EQ(p.ucScript1->Text(), "\r\nSQL>" + create + "\r\nCommand executed successfully\r\n\r\nSQL>" + kStatsShown
                                       + "\r\nCommand executed successfully\r\n");
    EXPECT_EQ(dialogs.Last().text, "Command Success");
    // the window keeps its fields for another try
    EXPECT_EQ(p.txtName->text(), "EMP_PAY");

    // a refused CREATE ends the run: the statistics are not gathered
    driver->ClearCalls();
    driver->OnError(create, 12014, "table 'EMPLOYEES' does not contain a primary key constraint");
    p.cmdCreate->click();
    EXPECT_EQ(driver->Statements(), QStringList{create});
    EXPECT_EQ(dialogs.Last().text, "ORA-12014: table 'EMPLOYEES' does not contain a primary key constraint");
    EXPECT_TRUE(p.ucScript1->Text().endsWith("\r\nORA-12014: table 'EMPLOYEES' does not contain a primary key constraint\r\n"));

    // the database object went: a failure, never a success
    p.oraDatabase.reset();
    p.cmdCreate->click();
    EXPECT_EQ(dialogs.Last().text, "Not connected.");
}

TEST_F(ScriptedMView, ListsComeFromTheDictionaryAndBuildFromTableTakesItsName)
{
    driver->OnQuery("select username from sys.all_users order by 1", QStringList{"USERNAME"}, {{OraValue("APP")}, {OraValue("DEMO")}});
    driver->OnQuery("SELECT table_name FROM all_tables where owner=:owner  order by 1", QStringList{"TABLE_NAME"},
                    {{OraValue("EMPLOYEES")}, {OraValue("Mixed")}});
    driver->OnQuery("select tablespace_name from sys.dba_tablespaces order by 1", QStringList{"TABLESPACE_NAME"},
                    {{OraValue("SYSTEM")}, {OraValue("USERS")}});
    driver->OnQuery("SELECT segment_name FROM dba_rollback_segs order by 1", QStringList{"SEGMENT_NAME"}, {{OraValue("RBS0")}});
    ucMView p;
    p.InitControl(db, "demo");
    DropDown(p.cmbOwner);
    EXPECT_EQ(ComboItems(p.cmbOwner), (QStringList{"APP", "DEMO"}));
    EXPECT_EQ(p.cmbOwner->currentText(), "demo");
    DropDown(p.cmbTablespace);
    EXPECT_EQ(ComboItems(p.cmbTablespace), (QStringList{"SYSTEM", "USERS", "<Default>"}));
    EXPECT_EQ(p.cmbTablespace->currentText(), "<Default>");
    DropDown(p.cmbRollback);
    EXPECT_EQ(ComboItems(p.cmbRollback), (QStringList{"RBS0", "<Default>"}));

    p.chkBuild->click();
    EXPECT_FALSE(p.chkPopulate->isEnabled());
    EXPECT_FALSE(p.txtName->isEnabled());
    EXPECT_TRUE(p.cmbUserTable->isEnabled());
    PickFromList(p.cmbUserTable, "Mixed");
    // the typed schema goes by the name rule
    EXPECT_EQ(driver->LastStatement().Bound("owner").ToString(), "DEMO");
    EXPECT_EQ(p.txtName->text(), "Mixed");
    p.rtCM1->SetText("select * from \"Mixed\"");
    p.chkAnalyze->setChecked(false);
    p.chkRefreshMethod[1]->click();
    p.cmdShowSQL->click();
    // a picked name is written as the dictionary has it
    EXPECT_EQ(p.ucScript1->Text(), "CREATE MATERIALIZED VIEW \"DEMO\".\"Mixed\" \r\nON PREBUILT TABLE \r\nREFRESH FORCE \r\nON DEMAND "
                                   "\r\nENABLE QUERY REWRITE \r\nAS \r\nselect * from \"Mixed\";\r\n");
    p.chkBuild->click();
    EXPECT_EQ(p.txtName->text(), "");
    EXPECT_TRUE(p.chkPopulate->isEnabled());

    // the interval's fields open for "automatically on" only
    p.optRefreshInterval[2]->click();
    EXPECT_TRUE(p.txtRefreshEvery->isEnabled());
    p.optRefreshInterval[3]->click();
    EXPECT_FALSE(p.txtRefreshEvery->isEnabled());
}

// ------------------------------------------------------------------------------ detail mode

TEST_F(ScriptedMView, DetailModeShowsTheViewAndAppliesOnlyWhatChanged)
{
    // a query of two whole pieces: read to its end, one empty piece after them
    QString query = "select emp_id, last_name, salary from employees where last_name <> '";
    query += QString(20480 - query.size() - 1, u'x') + u'\'';
    ASSERT_EQ(query.size(), 20480);
    driver->OnQuery(kSnapshot, QStringList{"PREBUILT", "REFRESH_MODE", "YY", "HH", "MI", "SS", "NEXT"},
                    {{OraValue("NO"), OraValue("PERIODIC"), OraValue("05-03-2024"), OraValue("08"), OraValue("30"), OraValue("00"),
                      OraValue("TRUNC(SYSDATE)+1")}});
    driver->OnQuery(kMView, MViewColumns(), {MViewRow(OraValue(query))});
    driver->OnQuery(kRegistered, QStringList{"OWNER", "NAME", "REFRESH_METHOD"},
                    {{OraValue("DEMO"), OraValue("EMP_PAY"), OraValue("ROWID")}});
    auto p = DetailView(db, "DEMO", "EMP_PAY");
    p->DisObject();
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();
    EXPECT_EQ(driver->Statements(), (QStringList{kSnapshot, kMView, kRegistered}));
    EXPECT_EQ(driver->LastStatement().Bound("owner").ToString(), "DEMO");
    EXPECT_EQ(driver->LastStatement().Bound("name").ToString(), "EMP_PAY");

    EXPECT_EQ(p->cmdCreate->text(), "Apply");
    EXPECT_TRUE(p->fmStatus->isVisibleTo(p.get()));
    EXPECT_FALSE(p->fmBuild->isVisibleTo(p.get()));
    EXPECT_EQ(p->txtRefreshStatus->text(), "STALE");
    EXPECT_EQ(p->txtCompileStatus->text(), "VALID");
    EXPECT_EQ(p->ContainerName(), "EMP_PAY");
    EXPECT_EQ(p->rtCM1->Text(), "-- Formatted by Trelvic\r\n" + FormatSQLText(query, 1, query.size(), QString()));
    EXPECT_TRUE(p->rtCM1->Text().contains(QString(100, u'x')));
    EXPECT_TRUE(p->optRefreshType[1]->isChecked());
    EXPECT_TRUE(p->chkRefreshMethod[1]->isChecked());
    EXPECT_FALSE(p->chkRefreshMethod[1]->isEnabled());
    EXPECT_TRUE(p->chkRewrite->isChecked());
    EXPECT_TRUE(p->optRefreshInterval[2]->isChecked());
    EXPECT_FALSE(p->optRefreshInterval[3]->isEnabled());
    EXPECT_EQ(p->txtRefreshDate->text(), "05-03-2024");
    EXPECT_EQ(p->cmbRefreshHr->currentText(), "08");
    EXPECT_EQ(p->cmbRefreshMi->currentText(), "30");
    EXPECT_EQ(p->txtRefreshEvery->text(), "1");
    EXPECT_EQ(p->cmbRefreshDays->currentText(), "Days");
    EXPECT_TRUE(p->txtRefreshDate->isEnabled());
    EXPECT_FALSE(p->txtName->isEnabled());

    driver->ClearCalls();
    p->cmdCreate->click();
    EXPECT_EQ(dialogs.Last().text, "No change to apply.");
    EXPECT_TRUE(driver->Statements().isEmpty());

    // the start moved an hour: the loaded NEXT goes back as it was
    p->cmbRefreshHr->setEditText("09");
    p->chkRefreshMethod[0]->click();
    const QString alter = "ALTER MATERIALIZED VIEW \"DEMO\".\"EMP_PAY\" \r\nREFRESH WITH PRIMARY KEY \r\nSTART WITH "
                          "TO_DATE('05-03-2024 09:30:00','DD-MM-YYYY HH24:MI:SS')  NEXT TRUNC(SYSDATE)+1";
    driver->OnExecute(alter);
    p->cmdCreate->click();
    EXPECT_EQ(driver->Statements(), QStringList{alter});
    EXPECT_EQ(dialogs.Last().text, "Command Success");
    // the remembered state stays: a second Apply sends the same again
    p->optRefreshType[2]->click();
    p->chkRewrite->click();
    const QString complete = "ALTER MATERIALIZED VIEW \"DEMO\".\"EMP_PAY\" \r\nREFRESH COMPLETE \r\nWITH PRIMARY KEY \r\nSTART WITH "
                             "TO_DATE('05-03-2024 09:30:00','DD-MM-YYYY HH24:MI:SS')  NEXT TRUNC(SYSDATE)+1 \r\n\r\nDISABLE QUERY "
                             "REWRITE";
    driver->OnError(complete, 1031, "insufficient privileges");
    p->cmdShowSQL->click();
    EXPECT_EQ(p->ucScript1->Text(), complete + " \r\n");
    p->cmdCreate->click();
    EXPECT_EQ(driver->Statements().last(), complete);
    EXPECT_EQ(dialogs.Last().text, "ORA-01031: insufficient privileges");

    // the Synonyms page asks on every visit
    const QString synonyms = "select OWNER, SYNONYM_NAME, DB_LINK from all_synonyms where table_owner=:owner and table_name=:name "
                             "order by 1,2";
    QVector<QVector<OraValue>> many;
    for (int i = 0; i < 150; ++i)
        many.append({OraValue("APP"), OraValue(QString("PAY%1").arg(i, 3, 10, QChar('0'))), OraValue()});
    driver->OnQuery(synonyms, QStringList{"OWNER", "SYNONYM_NAME", "DB_LINK"}, many);
    p->SelectTab("Synonyms");
    // the first hundred show
    EXPECT_EQ(p->msFlexFrame->rows(), 100);
    EXPECT_EQ(p->msFlexFrame->TextMatrix(1, 2), "PAY000");
    EXPECT_EQ(p->msFlexFrame->TextMatrix(100, 2), "PAY099");
    p->SelectTab("General");
    p->SelectTab("Synonyms");
    EXPECT_EQ(driver->Statements().count(synonyms), 2);

    // a view that is gone: said, and loading goes on with what the other views give
    driver->OnQuery(kSnapshot, QStringList{"PREBUILT"}, {});
    driver->OnQuery(kMView, MViewColumns(), {});
    p->sObject = "GONE";
    driver->ClearCalls();
    p->DisObject();
    EXPECT_EQ(dialogs.Last().text, "DEMO.GONE not found.");
    // and the page in front is filled again
    EXPECT_EQ(driver->Statements(), (QStringList{kSnapshot, kMView, synonyms}));
}

TEST_F(ScriptedMView, AQueryTheLayerCannotReadWholeComesFromTheBaseTable)
{
    driver->OnQuery(kSnapshot, QStringList{"PREBUILT", "REFRESH_MODE"}, {{OraValue("YES"), OraValue("DEMAND")}});
    const OraValue unreadable = OraValue::FromLob(std::make_shared<OraLob>(112, std::make_shared<UnreadableLocator>()));
    QVector<OraColumnInfo> columns = MViewColumns();
    columns[3] = ScriptedDriver::Column("QUERY", 112);
    driver->OnQuery(kMView, columns, {MViewRow(unreadable)});
    driver->OnQuery(kSnap, {ScriptedDriver::Column("QUERY_TXT", 8)}, {{OraValue("select * from employees")}});
    driver->SetBanner("Oracle8i Enterprise Edition Release 8.1.7.0.0 - Production", "8.1.7.0.0");
    const QString registered8 = "select * from ALL_REGISTERED_SNAPSHOTS where owner=:owner and name = :name";
    driver->OnQuery(registered8, QStringList{"REFRESH_METHOD"}, {{OraValue("PRIMARY KEY")}});
    auto p = DetailView(Open(), "DEMO", "EMP_PAY");
    p->DisObject();
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();
    EXPECT_EQ(driver->Statements(), (QStringList{kSnapshot, kMView, kSnap, registered8}));
    EXPECT_EQ(p->rtCM1->Text(), "-- Formatted by Trelvic\r\n" + FormatSQLText("select * from employees", 1, 23, QString()));
    EXPECT_TRUE(p->chkBuild->isChecked());
    EXPECT_EQ(p->cmbUserTable->currentText(), "EMP_PAY");
    EXPECT_TRUE(p->optRefreshInterval[0]->isChecked());
    EXPECT_TRUE(p->chkRefreshMethod[0]->isChecked());
    // the key's index by its constraint's name; without one the index storage starts empty
    const QString key8 = "SELECT CONSTRAINT_NAME FROM all_constraints WHERE owner = :owner AND table_name =:name AND CONSTRAINT_TYPE = 'P'";
    driver->OnQuery(key8, QStringList{"CONSTRAINT_NAME"}, {});
    p->SelectTab("Index");
    EXPECT_EQ(driver->Statements().last(), key8);
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();

    // the base table refused: loading stops there, nothing is remembered from it
    driver->OnError(kSnap, 942, "table or view does not exist");
    driver->ClearCalls();
    p->DisObject();
    EXPECT_EQ(dialogs.Last().text, "ORA-00942: table or view does not exist");
    // the page in front is filled again all the same
    EXPECT_EQ(driver->Statements(), (QStringList{kSnapshot, kMView, kSnap, key8}));
}

TEST_F(ScriptedMView, WhileALoadRunsTheTabsAndButtonsWaitAndTheLastObjectNamedIsShown)
{
    auto p = DetailView(db, "DEMO", "EMP_PAY");
    bool idle = true, asked = false;
    WhileRunning(driver->OnQuery(kSnapshot, QStringList{"PREBUILT", "REFRESH_MODE"}, {{OraValue("NO"), OraValue("COMMIT")}}), [&] {
        if (std::exchange(asked, true))
            return;
        idle = p->TabStrip1->isEnabled() || p->cmdCreate->isEnabled() || p->cmdShowSQL->isEnabled();
        // the host names two more while the first loads
        p->sObject = "EMP_PAY2";
        p->DisObject();
        p->sObject = "EMP_PAY3";
        p->DisObject();
    });
    driver->OnQuery(kMView, MViewColumns(), {MViewRow(OraValue("select 1 from dual"))});
    driver->OnQuery(kRegistered, QStringList{"REFRESH_METHOD"}, {});
    p->DisObject();
    EXPECT_TRUE(asked);
    EXPECT_FALSE(idle);
    QStringList names;
    for (const auto& c : driver->Calls())
        if (c.sql == kSnapshot)
            names << c.Bound("name").ToString();
    EXPECT_EQ(names, (QStringList{"EMP_PAY", "EMP_PAY3"}));
    EXPECT_EQ(p->txtName->text(), "EMP_PAY3");
    EXPECT_TRUE(p->cmdCreate->isEnabled());
    EXPECT_TRUE(p->TabStrip1->isEnabled());
    EXPECT_TRUE(p->optRefreshInterval[1]->isChecked());
}

// -------------------------------------------------------------------------------- the log

class ScriptedMViewLog : public ScriptedFixture {
protected:
    RecordingDialogs dialogs;
};

TEST_F(ScriptedMViewLog, CreateModePicksAMasterWithoutALogAndCreatesIt)
{
    const QString masters = "SELECT table_name FROM all_tables WHERE owner=:owner MINUS SELECT master FROM all_mview_logs WHERE "
                            "log_owner = :owner MINUS SELECT log_table FROM all_mview_logs WHERE log_owner = :owner ORDER BY 1";
    driver->OnQuery(masters, QStringList{"TABLE_NAME"}, {{OraValue("DEPARTMENTS")}, {OraValue("EMPLOYEES")}});
    const QString available = "SELECT column_name FROM sys.ALL_TAB_COLUMNS WHERE owner=:owner AND table_name=:name MINUS " + kKeyColumns;
    driver->OnQuery(available, QStringList{"COLUMN_NAME"},
                    {{OraValue("DEPT_ID")}, {OraValue("LAST_NAME")}, {OraValue("SALARY")}, {OraValue("EMAIL")}});
    const QString key = "select CONSTRAINT_TYPE from all_constraints where owner = :owner and table_name =:name and CONSTRAINT_TYPE = 'P'";
    driver->OnQuery(key, QStringList{"CONSTRAINT_TYPE"}, {{OraValue("P")}});
    ucMViewLog p;
    p.resize(800, 600);
    p.InitControl(db, "DEMO");
    EXPECT_EQ(p.cmbOwner->currentText(), "DEMO");
    EXPECT_EQ(p.cmbTablespace->currentText(), "<Default>");
    EXPECT_FALSE(p.chkPrimaryKey->isChecked() || p.chkRowID->isChecked());

    p.cmdCreate->click();
    EXPECT_EQ(dialogs.Last().text, "Please enter table name.");
    EXPECT_TRUE(driver->Statements().isEmpty());

    PickFromList(p.cmbUserTable, "EMPLOYEES");
    EXPECT_EQ(ComboItems(p.lsAvailable), (QStringList{"DEPT_ID", "LAST_NAME", "SALARY", "EMAIL"}));
    EXPECT_TRUE(p.chkPrimaryKey->isChecked());
    EXPECT_FALSE(p.chkRowID->isChecked());
    EXPECT_EQ(driver->Statements(), (QStringList{masters, available, key}));
    // one of the two keys always stays
    p.chkPrimaryKey->click();
    EXPECT_TRUE(p.chkRowID->isChecked());
    p.chkRowID->click();
    EXPECT_TRUE(p.chkPrimaryKey->isChecked());

    // two columns chosen together arrive last first
    p.lsAvailable->item(2)->setSelected(true);
    p.lsAvailable->item(1)->setSelected(true);
    p.cmdAdd->click();
    EXPECT_EQ(ComboItems(p.lsFilter), (QStringList{"SALARY", "LAST_NAME"}));
    EXPECT_EQ(ComboItems(p.lsAvailable), (QStringList{"DEPT_ID", "EMAIL"}));
    p.chkNewValues->click();

    const QString create = "CREATE MATERIALIZED VIEW LOG ON \"DEMO\".\"EMPLOYEES\" \r\nWITH PRIMARY KEY  (\"SALARY\",\"LAST_NAME\") "
                           "\r\nINCLUDING NEW VALUES";
    p.cmdShowSQL->click();
    EXPECT_EQ(p.ucScript1->Text(), create + " \r\n");
    driver->OnExecute(create);
    p.cmdCreate->click();
    EXPECT_EQ(driver->Statements().last(), create);
    EXPECT_EQ(dialogs.Last().text, "Command Success");
    EXPECT_EQ(p.ucScript1->Text(), "\r\nSQL>" + create + "\r\nCommand executed successfully\r\n");

    driver->OnError(create, 12000, "a materialized view log already exists on table 'EMPLOYEES'");
    p.cmdCreate->click();
    EXPECT_EQ(dialogs.Last().text, "ORA-12000: a materialized view log already exists on table 'EMPLOYEES'");

    // another schema empties the table and the columns
    p.cmbOwner->setEditText("APP");
    emit p.cmbOwner->lineEdit()->returnPressed();
    EXPECT_EQ(p.cmbUserTable->currentText(), "");
    EXPECT_EQ(p.cmbUserTable->count(), 0);
    EXPECT_EQ(p.lsFilter->count(), 0);

    // a version 8 server names the logs in the snapshot views
    driver->SetBanner("Oracle8i Enterprise Edition Release 8.1.7.0.0 - Production", "8.1.7.0.0");
    ucMViewLog old;
    old.InitControl(Open(), "DEMO");
    DropDown(old.cmbUserTable);
    EXPECT_EQ(driver->Statements().last(),
              "SELECT table_name FROM all_tables WHERE owner=:owner MINUS SELECT master FROM ALL_SNAPSHOT_LOGS WHERE log_owner = "
              ":owner MINUS SELECT log_table FROM ALL_SNAPSHOT_LOGS WHERE log_owner = :owner ORDER BY 1");
}

TEST_F(ScriptedMViewLog, DescribeModeLoadsTheLogAndAddsWhatItDoesNotRecord)
{
    const QString log = "SELECT * FROM all_mview_logs WHERE log_owner =:owner AND log_table =:name";
    driver->OnQuery(log, QStringList{"LOG_OWNER", "MASTER", "LOG_TABLE", "ROWIDS", "PRIMARY_KEY", "SEQUENCE", "INCLUDE_NEW_VALUES"},
                    {{OraValue("DEMO"), OraValue("EMPLOYEES"), OraValue("MLOG$_EMPLOYEES"), OraValue("NO"), OraValue("YES"),
                      OraValue("NO"), OraValue("YES")}});
    const QString filter = "SELECT column_name FROM sys.ALL_TAB_COLUMNS WHERE owner=:owner AND table_name=:lname MINUS " + kKeyColumns;
    driver->OnQuery(filter, QStringList{"COLUMN_NAME"},
                    {{OraValue("DMLTYPE$$")}, {OraValue("SALARY")}, {OraValue("SEQUENCE$$")}, {OraValue("SNAPTIME$$")}});
    const QString available = "SELECT column_name FROM sys.ALL_TAB_COLUMNS WHERE owner=:owner AND table_name=:name MINUS SELECT "
                              "column_name FROM sys.ALL_TAB_COLUMNS WHERE owner=:owner AND table_name=:lname MINUS " + kKeyColumns;
    driver->OnQuery(available, QStringList{"COLUMN_NAME"}, {{OraValue("EMAIL")}, {OraValue("LAST_NAME")}});
    const QString tablespace = "select tablespace_name from all_tables where owner = :owner and table_name = :name";
    driver->OnQuery(tablespace, QStringList{"TABLESPACE_NAME"}, {{OraValue("USERS")}});
    ucMViewLog p;
    p.resize(800, 600);
    p.oraDatabase = db;
    int kind = 11;
    p.InitTab(kind);
    p.sUser = "DEMO";
    p.sObject = "MLOG$_EMPLOYEES";
    p.DisObject();
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();
    EXPECT_EQ(driver->Statements(), (QStringList{log, filter, available, tablespace}));
    for (const auto& c : driver->Calls())
        if (c.sql == available) {
            EXPECT_EQ(c.Bound("name").ToString(), "EMPLOYEES");
            EXPECT_EQ(c.Bound("lname").ToString(), "MLOG$_EMPLOYEES");
        }
    EXPECT_EQ(driver->LastStatement().Bound("name").ToString(), "MLOG$_EMPLOYEES");
    EXPECT_EQ(p.cmdCreate->text(), "Apply");
    EXPECT_EQ(p.cmbUserTable->currentText(), "EMPLOYEES");
    EXPECT_EQ(p.cmbTablespace->currentText(), "USERS");
    EXPECT_EQ(p.LogTable(), "MLOG$_EMPLOYEES");
    EXPECT_EQ(p.cmdContainer->toolTip(), "Open Log Table: MLOG$_EMPLOYEES");
    // the log's own columns are no filter columns
    EXPECT_EQ(ComboItems(p.lsFilter), QStringList{"SALARY"});
    EXPECT_EQ(ComboItems(p.lsAvailable), (QStringList{"EMAIL", "LAST_NAME"}));
    EXPECT_TRUE(p.chkPrimaryKey->isChecked());
    EXPECT_FALSE(p.chkPrimaryKey->isEnabled());
    EXPECT_FALSE(p.chkRowID->isChecked());
    EXPECT_TRUE(p.chkRowID->isEnabled());
    EXPECT_TRUE(p.chkNewValues->isChecked());
    EXPECT_FALSE(p.cmbUserTable->isEnabled() || p.cmbOwner->isEnabled() || p.chkSequence->isEnabled());

    driver->ClearCalls();
    p.cmdCreate->click();
    EXPECT_EQ(dialogs.Last().text, "No change to apply.");
    // a column taken out is nothing the log can drop
    p.lsFilter->item(0)->setSelected(true);
    p.cmdRemove->click();
    p.cmdCreate->click();
    EXPECT_EQ(dialogs.Last().text, "No change to apply.");
    EXPECT_TRUE(driver->Statements().isEmpty());

    p.chkRowID->click();
    p.lsAvailable->item(1)->setSelected(true);
    p.cmdAdd->click();
    const QString alter = "ALTER MATERIALIZED VIEW LOG ON \"DEMO\".\"EMPLOYEES\" \r\nADD ROWID  (\"LAST_NAME\")";
    driver->OnExecute(alter);
    p.cmdCreate->click();
    EXPECT_EQ(driver->Statements(), QStringList{alter});
    EXPECT_EQ(dialogs.Last().text, "Command Success");

    // a log that is not there: said
    driver->OnQuery(log, QStringList{"LOG_OWNER"}, {});
    p.sObject = "MLOG$_GONE";
    p.DisObject();
    EXPECT_EQ(dialogs.Last().text, "DEMO.MLOG$_GONE not found.");
}

// ------------------------------------------------------------------------------------- ODBC

// The detail pages' dictionary queries through unixODBC and SQLite's ODBC driver, over tables
// shaped as the views. (The refresh-mode and column queries use TO_CHAR and MINUS, which
// SQLite lacks: the scripted driver checks those.)
class OdbcMView : public OdbcFixture {
protected:
    void SetUp() override
    {
        OdbcFixture::SetUp();
        if (IsSkipped())
            return;
        for (const char* t : {"all_synonyms", "all_snapshot_logs"})
            db->ExecuteSQL(QString("drop table if exists %1").arg(t));
        db->ExecuteSQL("create table all_synonyms (owner varchar(30), synonym_name varchar(30), table_owner varchar(30), "
                       "table_name varchar(30), db_link varchar(128))");
        db->ExecuteSQL("insert into all_synonyms values ('PUBLIC', 'PAY', 'DEMO', 'EMP_PAY', null)");
        db->ExecuteSQL("insert into all_synonyms values ('APP', 'EMP_PAY', 'DEMO', 'EMP_PAY', 'REMOTE')");
        db->ExecuteSQL("insert into all_synonyms values ('APP', 'OTHER', 'DEMO', 'EMPLOYEES', null)");
        // the driver tells no server version: it counts as 0, so the snapshot views are asked
        db->ExecuteSQL("create table all_snapshot_logs (log_owner varchar(30), master varchar(30), log_table varchar(30), "
                       "rowids varchar(3), primary_key varchar(3), sequence varchar(3), include_new_values varchar(3))");
        db->ExecuteSQL("insert into all_snapshot_logs values ('DEMO', 'EMPLOYEES', 'MLOG$_EMPLOYEES', 'YES', 'NO', 'NO', 'NO')");
    }
    RecordingDialogs dialogs;
};

TEST_F(OdbcMView, TheSynonymsPageAndTheLogRowComeThroughTheDriver)
{
    auto p = DetailView(db, "DEMO", "EMP_PAY");
    p->SelectTab("Synonyms");
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();
    ASSERT_EQ(p->msFlexFrame->rows(), 2);
    EXPECT_EQ(p->msFlexFrame->TextMatrix(1, 1) + "." + p->msFlexFrame->TextMatrix(1, 2), "APP.EMP_PAY");
    EXPECT_EQ(p->msFlexFrame->TextMatrix(1, 3), "REMOTE");
    EXPECT_EQ(p->msFlexFrame->TextMatrix(2, 2), "PAY");

    // the log's row; its column queries then fail on SQLite's missing MINUS, and say so
    ucMViewLog l;
    l.oraDatabase = db;
    int kind = 11;
    l.InitTab(kind);
    l.sUser = "DEMO";
    l.sObject = "MLOG$_EMPLOYEES";
    l.DisObject();
    EXPECT_EQ(l.cmbUserTable->currentText(), "EMPLOYEES");
    EXPECT_TRUE(l.chkRowID->isChecked());
    EXPECT_FALSE(l.chkRowID->isEnabled());
    EXPECT_FALSE(dialogs.shown.isEmpty());
}

// ------------------------------------------------------------------------------ the windows

class MViewWindows : public ScriptedFixture {
protected:
    void SetUp() override
    {
        ScriptedFixture::SetUp();
        RegisterSchemaWindowKinds();
    }
    template <class W>
    QList<W*> Shown()
    {
        QList<W*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<W*>(w); f && f->isVisible())
                out << f;
        return out;
    }
    RecordingDialogs dialogs;
    QuietMainWindowHost host;
};

TEST_F(MViewWindows, TheMainWindowOpensOneWindowPerCallOnTheCallersConnection)
{
    ASSERT_TRUE(DialogOpeners::Has("AddMView"));
    ASSERT_TRUE(DialogOpeners::Has("AddMViewLog"));
    EXPECT_TRUE(DetailPanelFactory::Has(10));
    EXPECT_TRUE(DetailPanelFactory::Has(11));
    auto worker = std::make_unique<WorkerThread>();
    host.AddMView(db, "DEMO", "", "DEMO", "SCOTT", worker.get());
    host.AddMView(db, "APP", "", "DEMO", "SCOTT", worker.get());
    host.AddMViewLog(db, "DEMO", "EMPLOYEES", "DEMO", "SCOTT", worker.get());
    const QList<frmCreateMView*> views = Shown<frmCreateMView>();
    ASSERT_EQ(views.size(), 2);
    for (frmCreateMView* v : views) {
        EXPECT_EQ(v->windowTitle(), "SCOTT@DEMO - Create Materialized View");
        EXPECT_EQ(v->ucMView1->oraDatabase, db);
        EXPECT_EQ(v->ucMView1->sessionWorker, worker.get());
    }
    const QList<frmCreateMViewLog*> logs = Shown<frmCreateMViewLog>();
    ASSERT_EQ(logs.size(), 1);
    EXPECT_EQ(logs[0]->windowTitle(), "SCOTT@DEMO - Create Materialized View Log");
    // the table is not taken: the window opens with none
    EXPECT_EQ(logs[0]->ucMViewLog1->cmbUserTable->currentText(), "");
    EXPECT_EQ(logs[0]->ucMViewLog1->cmbOwner->currentText(), "DEMO");
    // the opener closes: the windows go on with a worker of their own
    worker.reset();
    EXPECT_EQ(logs[0]->ucMViewLog1->sessionWorker, nullptr);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<frmCreateMView*>(w) || qobject_cast<frmCreateMViewLog*>(w))
            w->close();
}

// -------------------------------------------------------------------------------- the demo

class DemoMViewWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterSchemaWindowKinds();
        TearDown();
    }
    void TearDown() override
    {
        for (const char* sql : {"DROP SYNONYM PAY_SYN", "DROP MATERIALIZED VIEW EMP_PAY", "DROP MATERIALIZED VIEW DEPT_FAST",
                                "DROP MATERIALIZED VIEW LOG ON EMPLOYEES"})
            ErrorCode([&] { db->ExecuteSQL(sql); });
    }
    RecordingDialogs dialogs;
    QuietMainWindowHost host;
    OraDatabasePtr db = Logon();
};

TEST_F(DemoMViewWindows, CreateALogAndAFastViewThenShowAndAlterBoth)
{
    // the log: EMPLOYEES is offered, its key found, new values recorded
    ucMViewLog log;
    log.resize(800, 600);
    log.InitControl(db, "DEMO");
    PickFromList(log.cmbUserTable, "EMPLOYEES");
    EXPECT_TRUE(log.chkPrimaryKey->isChecked());
    EXPECT_TRUE(ComboItems(log.lsAvailable).contains("SALARY"));
    EXPECT_FALSE(ComboItems(log.lsAvailable).contains("EMP_ID"));
    log.chkNewValues->click();
    log.cmdCreate->click();
    EXPECT_EQ(dialogs.Last().text, "Command Success") << log.ucScript1->Text().toStdString();
    EXPECT_EQ(Rows(db, "select master || ' ' || log_table || ' ' || primary_key || ' ' || include_new_values from all_mview_logs "
                       "where log_owner = 'DEMO'"),
              QStringList{"EMPLOYEES MLOG$_EMPLOYEES YES YES"});
    log.cmdCreate->click();
    EXPECT_TRUE(dialogs.Last().text.startsWith("ORA-12000: ")) << dialogs.Last().text.toStdString();
    // a table with a log is no longer offered
    ucMViewLog again;
    again.InitControl(db, "DEMO");
    DropDown(again.cmbUserTable);
    EXPECT_FALSE(ComboItems(again.cmbUserTable).contains("EMPLOYEES"));
    EXPECT_FALSE(ComboItems(again.cmbUserTable).isEmpty());

    // the view: fast on demand over the master's key, name and pay, its statistics gathered
    ucMView view;
    view.resize(900, 700);
    view.InitControl(db, "DEMO");
    view.txtName->setText("EMP_PAY");
    view.rtCM1->SetText("select emp_id, last_name, salary from employees;");
    view.optRefreshType[1]->click();
    view.cmdCreate->click();
    EXPECT_EQ(dialogs.Last().text, "Command Success") << view.ucScript1->Text().toStdString();
    EXPECT_EQ(view.ucScript1->Text().count("Command executed successfully"), 2);
    EXPECT_EQ(Rows(db, "select refresh_method || ' ' || refresh_mode || ' ' || staleness from user_mviews where mview_name = 'EMP_PAY'"),
              QStringList{"FAST DEMAND FRESH"});
    EXPECT_EQ(Rows(db, "select num_rows from user_tables where table_name = 'EMP_PAY'"),
              Rows(db, "select count(*) from employees"));
    // a fast view without a log on its master: the server's refusal
    view.txtName->setText("DEPT_FAST");
    view.rtCM1->SetText("select dept_id, name from departments");
    view.cmdCreate->click();
    EXPECT_TRUE(dialogs.Last().text.startsWith("ORA-23413: ")) << dialogs.Last().text.toStdString();
    EXPECT_EQ(view.ucScript1->Text().count("SQL>"), 1);

    // the detail panel: its status, its query formatted, synonyms, DDL
    db->ExecuteSQL("CREATE SYNONYM PAY_SYN FOR EMP_PAY");
    auto p = DetailView(db, "DEMO", "EMP_PAY");
    p->DisObject();
    EXPECT_TRUE(dialogs.shown.size() == 4) << dialogs.Last().text.toStdString();
    EXPECT_EQ(p->txtRefreshStatus->text(), "FRESH");
    EXPECT_EQ(p->txtCompileStatus->text(), "VALID");
    EXPECT_FALSE(p->txtLastRefresh->text().isEmpty());
    EXPECT_EQ(p->ContainerName(), "EMP_PAY");
    EXPECT_TRUE(p->rtCM1->Text().startsWith("-- Formatted by Trelvic\r\n")) << p->rtCM1->Text().toStdString();
    EXPECT_TRUE(p->rtCM1->Text().contains("employees")) << p->rtCM1->Text().toStdString();
    EXPECT_TRUE(p->optRefreshType[1]->isChecked());
    EXPECT_TRUE(p->optRefreshInterval[0]->isChecked());
    EXPECT_TRUE(p->chkRefreshMethod[0]->isChecked());
    p->SelectTab("Synonyms");
    EXPECT_EQ(p->msFlexFrame->TextMatrix(1, 2), "PAY_SYN");
    p->SelectTab("Script");
    ASSERT_NE(p->ucGenScript1, nullptr);
    EXPECT_TRUE(p->ucGenScript1->rtbFrame->Text().contains("CREATE MATERIALIZED VIEW \"DEMO\".\"EMP_PAY\""))
        << p->ucGenScript1->rtbFrame->Text().toStdString();
    for (const char* key : {"Storage", "Index", "Options"})
        p->SelectTab(key);
    EXPECT_EQ(dialogs.shown.size(), 4) << dialogs.Last().text.toStdString();

    // COMPLETE and hourly, applied; the reload shows them
    p->SelectTab("Refresh");
    p->optRefreshType[2]->click();
    p->optRefreshInterval[2]->click();
    p->txtRefreshEvery->setText("1");
    p->cmbRefreshDays->setCurrentText("Hours");
    p->cmdCreate->click();
    EXPECT_EQ(dialogs.Last().text, "Command Success") << p->ucScript1->Text().toStdString();
    EXPECT_EQ(Rows(db, "select refresh_method || ' ' || refresh_mode from user_mviews where mview_name = 'EMP_PAY'"),
              QStringList{"COMPLETE DEMAND"});
    EXPECT_EQ(Rows(db, "select refresh_mode || ' ' || next from all_snapshots where owner = 'DEMO' and name = 'EMP_PAY'"),
              QStringList{"PERIODIC sysdate + 1/24"});
    p->DisObject();
    EXPECT_TRUE(p->optRefreshType[2]->isChecked());
    EXPECT_TRUE(p->optRefreshInterval[2]->isChecked());
    EXPECT_EQ(p->txtRefreshEvery->text(), "1");
    EXPECT_EQ(p->cmbRefreshDays->currentText(), "Hours");
    p->cmdCreate->click();
    EXPECT_EQ(dialogs.Last().text, "No change to apply.");

    // the log's panel: what it records, a filter column added
    ucMViewLog l;
    l.resize(800, 600);
    l.oraDatabase = db;
    int kind = 11;
    l.InitTab(kind);
    l.sUser = "DEMO";
    l.sObject = "MLOG$_EMPLOYEES";
    l.DisObject();
    EXPECT_EQ(l.cmbUserTable->currentText(), "EMPLOYEES");
    EXPECT_TRUE(l.chkPrimaryKey->isChecked());
    EXPECT_FALSE(l.chkPrimaryKey->isEnabled());
    EXPECT_TRUE(l.chkNewValues->isChecked());
    EXPECT_EQ(ComboItems(l.lsFilter), QStringList{});
    const int salary = int(ComboItems(l.lsAvailable).indexOf("SALARY"));
    ASSERT_GE(salary, 0);
    l.lsAvailable->item(salary)->setSelected(true);
    l.cmdAdd->click();
    l.cmdCreate->click();
    EXPECT_EQ(dialogs.Last().text, "Command Success") << l.ucScript1->Text().toStdString();
    l.DisObject();
    EXPECT_EQ(ComboItems(l.lsFilter), QStringList{"SALARY"});
    EXPECT_FALSE(ComboItems(l.lsAvailable).contains("SALARY"));
    l.SelectTab("Script");
    ASSERT_NE(l.ucGenScript1, nullptr);
    EXPECT_TRUE(l.ucGenScript1->rtbFrame->Text().contains("CREATE MATERIALIZED VIEW LOG ON \"DEMO\".\"EMPLOYEES\""))
        << l.ucGenScript1->rtbFrame->Text().toStdString();
}

template <class W> W* OpenWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<W*>(w); f && f->isVisible())
            return f;
    return nullptr;
}

// A window closed while its statement waits (here for another session's lock on the schema)
// stays until the statement's answer is shown, then closes; nothing of it is used after it
// has gone.
TEST_F(DemoMViewWindows, AWindowClosedWhileItsStatementWaitsClosesOnceItsAnswerIsShown)
{
    ErrorCode([&] { db->ExecuteSQL("ALTER TABLE EMPLOYEES DROP CONSTRAINT TRY_CK"); });
    auto other = Logon();
    const std::function<QPushButton*()> open[] = {
        [&] {
            host.AddMView(db, "DEMO", "", "DEMO", "DEMO", nullptr);
            auto* w = OpenWindow<frmCreateMView>();
            w->ucMView1->txtName->setText("EMP_PAY");
            w->ucMView1->rtCM1->SetText("select emp_id, salary from employees");
            return w->ucMView1->cmdCreate;
        },
        [&] {
            host.AddMViewLog(db, "DEMO", "", "DEMO", "DEMO", nullptr);
            auto* w = OpenWindow<frmCreateMViewLog>();
            PickFromList(w->ucMViewLog1->cmbUserTable, "EMPLOYEES");
            return w->ucMViewLog1->cmdCreate;
        },
        [&] {
            host.AddConstraint(db, "DEMO", "EMPLOYEES", "DEMO", "DEMO", nullptr);
            auto* w = OpenWindow<frmAddConstraint>();
            w->ucAddConstraint1->cmbType->setEditText("CHECK");
            w->ucAddConstraint1->txtName->setText("TRY_CK");
            w->ucAddConstraint1->txtCheckCond->setText("SALARY > 0");
            return w->ucAddConstraint1->cmdCreate;
        }};
    const char* made[] = {"select count(*) from user_mviews where mview_name = 'EMP_PAY'",
                          "select count(*) from all_mview_logs where master = 'EMPLOYEES'",
                          "select count(*) from user_constraints where constraint_name = 'TRY_CK'"};
    for (int i = 0; i < 3; ++i) {
        QPushButton* create = open[i]();
        ASSERT_NE(create, nullptr) << i;
        QPointer<QWidget> window = create->window();
        // another session holds the schema: the statement waits until it lets go
        other->Session()->BeginTrans();
        other->ExecuteSQL("update employees set salary = salary where emp_id = 101");
        bool shownAtClose = false;
        QTimer::singleShot(300, window, [&, window] {
            window->close();
            shownAtClose = window->isVisible();
        });
        QTimer::singleShot(900, [&] { other->Session()->ResetTrans(); });
        dialogs.shown.clear();
        create->click();
        EXPECT_TRUE(shownAtClose) << i;
        ASSERT_FALSE(dialogs.shown.isEmpty()) << i;
        EXPECT_EQ(dialogs.Last().text, "Command Success") << i << ": " << dialogs.Last().text.toStdString();
        EXPECT_EQ(Rows(db, made[i]), QStringList{"1"}) << i;
        WaitFor([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return window.isNull();
        }, 5000);
        EXPECT_TRUE(window.isNull()) << i;
    }
    ErrorCode([&] { db->ExecuteSQL("ALTER TABLE EMPLOYEES DROP CONSTRAINT TRY_CK"); });
}
