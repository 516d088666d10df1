// The table editor: what its loader asks, the statements Apply sends and after a failure,
// the pages and the Edit Table window, on the scripted driver and on the demo instance.
#include "common/ImageLists.h"
#include "controls/editor/rtCM.h"
#include "controls/grid/ucMyGrid.h"
#include "controls/shared/KeyedToolbar.h"
#include "objects/DescribeOpener.h"
#include "objects/DetailPanelFactory.h"
#include "objects/KindTabStrip.h"
#include "objects/frmDescObj.h"
#include "objects/ucDesObj.h"
#include "ora/OraDatabase.h"
#include "ora/OraSession.h"
#include "schema/SchemaWindowKinds.h"
#include "schema/frmEditTable.h"
#include "schema/ucEditTable.h"
#include "Typing.h"
#include "WhileRunning.h"
#include "support/ComboPick.h"
#include "support/QuietMainWindowHost.h"
#include "support/RecordingDialogs.h"
#include "support/ora/DemoQueries.h"
#include "support/ora/ScriptedFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {
const char* kColumnQuery = " select COLUMN_NAME, DATA_TYPE, DECODE(CHAR_COL_DECL_LENGTH,NULL,DATA_LENGTH,CHAR_COL_DECL_LENGTH)  DATA_LENGTH,"
                           " DATA_PRECISION, DATA_SCALE, NULLABLE,data_default   from all_tab_columns where owner=:owner and table_name =:name "
                           " order by  COLUMN_ID ";
const char* kKeyQuery = "SELECT c.column_name, a.CONSTRAINT_TYPE  FROM ALL_CONS_COLUMNS c, all_constraints a "
                        "WHERE c.owner = a.owner AND a.CONSTRAINT_NAME = c.CONSTRAINT_NAME AND a.CONSTRAINT_TYPE IN ('P', 'R') "
                        "AND c.owner = :owner AND a.table_name =:name";
const char* kPartQuery = "select partitioning_type, subpartitioning_type  from all_part_tables where owner =:owner  and   table_name = :name";
const char* kTableQuery = " select *  from all_tables where owner=:owner and table_name =:name ";

// The editor as the object browser sets it up.
std::unique_ptr<ucEditTable> Editor(const OraDatabasePtr& db, const QString& user)
{
    auto p = std::make_unique<ucEditTable>();
    p->oraDatabase = db;
    p->oraSession = db->Session();
    p->resize(900, 640);
    int kind = 0;
    p->InitTab(kind);
    p->username = user;
    p->servername = "DEMO";
    p->InitObject();
    return p;
}

QStringList GridRows(const ucMyGrid* g)
{
    QStringList out;
    for (int r = 1; r <= g->rows(); ++r) {
        QStringList cells;
        for (int c = 2; c <= 7; ++c)
            cells << g->TextMatrix(r, c);
        out << cells.join(u'|');
    }
    return out;
}

class ScriptedTableTest : public ScriptedFixture {
protected:
    void SetUp() override
    {
        ScriptedFixture::SetUp();
        Dialogs::Set(&dialogs);
        AnswerLoader();
    }
    void TearDown() override
    {
        Dialogs::Set(nullptr);
        ScriptedFixture::TearDown();
    }
    // APP.ORDERS: ID NUMBER(10) the key, NAME VARCHAR2(30), "Name" VARCHAR2(20), degree 4.
    void AnswerLoader()
    {
        driver->OnQuery(kColumnQuery, QStringList{"COLUMN_NAME", "DATA_TYPE", "DATA_LENGTH", "DATA_PRECISION", "DATA_SCALE", "NULLABLE", "DATA_DEFAULT"},
                        {{OraValue("ID"), OraValue("NUMBER"), OraValue(22), OraValue(10), OraValue(0), OraValue("N"), OraValue()},
                         {OraValue("NAME"), OraValue("VARCHAR2"), OraValue(30), OraValue(), OraValue(), OraValue("Y"), OraValue()},
                         {OraValue("Name"), OraValue("VARCHAR2"), OraValue(20), OraValue(), OraValue(), OraValue("Y"), OraValue("'x'")}});
        driver->OnQuery(kKeyQuery, QStringList{"COLUMN_NAME", "CONSTRAINT_TYPE"}, {{OraValue("ID"), OraValue("P")}});
        driver->OnQuery(kPartQuery, QStringList{"PARTITIONING_TYPE", "SUBPARTITIONING_TYPE"}, QVector<QVector<OraValue>>());
        driver->OnQuery(kTableQuery,
                        QStringList{"OWNER", "TABLE_NAME", "TABLESPACE_NAME", "PCT_FREE", "PCT_USED", "INI_TRANS", "MAX_TRANS",
                                    "INITIAL_EXTENT", "NEXT_EXTENT", "MIN_EXTENTS", "MAX_EXTENTS", "BUFFER_POOL", "DEGREE", "LOGGING", "CACHE"},
                        {{OraValue("APP"), OraValue("ORDERS"), OraValue("USERS"), OraValue(10), OraValue(), OraValue(1), OraValue(255),
                          OraValue(65536), OraValue(1048576), OraValue(1), OraValue(2147483645), OraValue("DEFAULT"), OraValue("         4"),
                          OraValue("YES"), OraValue("    N")}});
    }
    QStringList Sent() const
    {
        QStringList out;
        for (const QString& s : driver->Statements())
            if (s.startsWith("ALTER") || s.startsWith("RENAME"))
                out << s;
        return out;
    }
    std::unique_ptr<ucEditTable> Loaded()
    {
        auto p = Editor(db, "SCOTT");
        p->sUser = "APP";
        p->sObject = "ORDERS";
        p->DisObject();
        return p;
    }
    RecordingDialogs dialogs;
};
} // namespace

TEST_F(ScriptedTableTest, TheLoaderAsksByBindsAndFillsThePages)
{
    auto p = Loaded();
    int bound = 0;
    for (const ScriptedDriver::Call& c : driver->Calls())
        if (c.kind == "execute" && c.sql.contains(":owner")) {
            EXPECT_EQ(c.Bound("owner").ToString(), "APP") << c.sql.toStdString();
            EXPECT_EQ(c.Bound("name").ToString(), "ORDERS") << c.sql.toStdString();
            ++bound;
        }
    EXPECT_EQ(bound, 4);
    EXPECT_EQ(GridRows(p->FlxGd), (QStringList{"ID|NUMBER|10|0|1|", "NAME|VARCHAR2|30||0|", "Name|VARCHAR2|20||0|'x'"}));
    EXPECT_EQ(p->txtOwner->text(), "APP");
    EXPECT_EQ(p->cmbTablespace->currentText(), "USERS");
    EXPECT_EQ(p->txtINITIAL->text(), "64");
    EXPECT_EQ(p->cmbInit->currentText(), "KBytes");
    EXPECT_TRUE(p->chkUnlimited->isChecked());
    EXPECT_FALSE(p->txtMAXEXTENTS->isEnabled());
    // a table of degree 4 shows Parallel ticked
    EXPECT_TRUE(p->chkParallel->isChecked());
    EXPECT_TRUE(p->optPallValue->isChecked());
    EXPECT_EQ(p->txtPallValue->text(), "4");
    EXPECT_TRUE(p->chkLogging->isChecked());
    EXPECT_TRUE(p->chkNOCACHE->isChecked());
    EXPECT_EQ(p->GetSQL(), "");
    EXPECT_TRUE(p->cmdCreate->isEnabled());
    // the buttons belong to the Column, Storage and Options pages
    p->SelectTab("Partitions");
    EXPECT_FALSE(p->cmdCreate->isEnabled());
    EXPECT_TRUE(p->findChild<QLabel*>("lbNotPart")->isVisible() || !p->isVisible());
    p->SelectTab("Options");
    EXPECT_TRUE(p->cmdShowSQL->isEnabled());
}

TEST_F(ScriptedTableTest, GridEditsBecomeTheScript)
{
    auto p = Loaded();
    // "Name" goes, NAME stays: the name is quoted as the dictionary holds it
    p->FlxGd->SetRow(3);
    p->DeleteColumn();
    p->AddColumn();
    const int added = p->FlxGd->rows();
    p->FlxGd->SetTextMatrix(added, 2, "REMARK");
    p->FlxGd->SetTextMatrix(added, 3, "VARCHAR2");
    p->FlxGd->SetTextMatrix(added, 4, "200");
    // a row added and deleted again leaves nothing
    p->AddColumn();
    p->DeleteColumn();
    EXPECT_EQ(p->FlxGd->rows(), added);
    // the type list sets its defaults
    p->FlxGd->SetRow(2);
    p->FlxGd->SetCol(3);
    p->FlxGd->SetTextMatrix(2, 3, "DATE");
    emit p->FlxGd->CellChange(2, 3);
    Type(p->txtNEXT, "2048");
    p->chkParallel->click(); // degree 4 made serial
    EXPECT_EQ(p->GetSQL().toStdString(),
              "ALTER TABLE  APP.ORDERS  DROP COLUMN  \"Name\";\r\n"
              "ALTER TABLE  APP.ORDERS  ADD (  \"REMARK\" VARCHAR2(200));\r\n"
              "ALTER TABLE  APP.ORDERS   MODIFY (  \"NAME\"  DATE);\r\n"
              "ALTER TABLE  APP.ORDERS   STORAGE  (   NEXT 2048K  );\r\n"
              "ALTER TABLE  APP.ORDERS NOPARALLEL ;\r\n");
    // Refresh brings the deleted row back and forgets the edits
    p->Refresh();
    EXPECT_EQ(p->FlxGd->rows(), 3);
    EXPECT_EQ(p->GetSQL(), "");
}

TEST_F(ScriptedTableTest, AFailureAtTheSecondOfThreeAndTheNextApply)
{
    auto p = Loaded();
    Type(p->txtTBName, "ORDERS2");
    p->chkNoLogging->click();
    p->chkCache->click();
    // another schema's table: ALTER TABLE names its owner, RENAME could not
    driver->OnExecute("ALTER TABLE APP.ORDERS RENAME TO ORDERS2");
    driver->OnError("ALTER TABLE  APP.ORDERS2 NOLOGGING", 54, "resource busy and acquire with NOWAIT specified or timeout expired");
    driver->OnExecute("ALTER TABLE  APP.ORDERS2 CACHE");
    // no second Apply, Refresh or Close while one runs
    bool buttonsOff = false;
    driver->OnExecute("ALTER TABLE APP.ORDERS RENAME TO ORDERS2").action = [&](QVector<OraBind>&) {
        buttonsOff = !p->cmdCreate->isEnabled() && !p->cmdRefresh->isEnabled() && !p->cmdShowSQL->isEnabled() && !p->cmdClose->isEnabled();
    };
    dialogs.Answer(int(Mb::Yes));
    p->Apply();
    EXPECT_TRUE(buttonsOff);
    EXPECT_EQ(Sent(), (QStringList{"ALTER TABLE APP.ORDERS RENAME TO ORDERS2", "ALTER TABLE  APP.ORDERS2 NOLOGGING"}));
    EXPECT_EQ(p->rTxtScript->Text().toStdString(),
              "\r\nSQL>ALTER TABLE APP.ORDERS RENAME TO ORDERS2\r\nCommand executed successfully\r\n"
              "\r\nSQL>ALTER TABLE  APP.ORDERS2 NOLOGGING\r\n"
              "ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired\r\n");
    EXPECT_EQ(dialogs.Last().text, "ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired");
    EXPECT_EQ(p->sObject, "ORDERS2");
    EXPECT_TRUE(p->cmdCreate->isEnabled());

    // the rename took effect: it is left out and the pane says so, in Show SQL too
    p->ShowSQL();
    EXPECT_EQ(p->rTxtScript->Text().toStdString(),
              "-- done by the last Apply, left out: ALTER TABLE APP.ORDERS RENAME TO ORDERS2\r\n"
              "ALTER TABLE  APP.ORDERS2 NOLOGGING ;\r\nALTER TABLE  APP.ORDERS2 CACHE ;\r\n");
    driver->ClearCalls();
    driver->OnExecute("ALTER TABLE  APP.ORDERS2 NOLOGGING");
    dialogs.Answer(int(Mb::Yes));
    p->Apply();
    EXPECT_EQ(Sent(), (QStringList{"ALTER TABLE  APP.ORDERS2 NOLOGGING", "ALTER TABLE  APP.ORDERS2 CACHE"}));
    EXPECT_TRUE(p->rTxtScript->Text().startsWith("-- done by the last Apply, left out: ALTER TABLE APP.ORDERS RENAME TO ORDERS2\r\n"));
    EXPECT_EQ(dialogs.Last().text, "Command Success");
    EXPECT_EQ(p->sObject, "ORDERS2");
}

TEST_F(ScriptedTableTest, AnotherTableNamedWhileALoadOrAnApplyWaitsIsShownWhenItEnds)
{
    auto p = Editor(db, "SCOTT");
    const QStringList columns{"COLUMN_NAME", "DATA_TYPE", "DATA_LENGTH", "DATA_PRECISION", "DATA_SCALE", "NULLABLE", "DATA_DEFAULT"};
    // the browser's click on CUSTOMERS while ORDERS's columns are being read
    const auto click = [&] {
        p->sUser = "APP";
        p->sObject = "CUSTOMERS";
        p->DisObject();
    };
    WhileRunning(driver->OnQuery(kColumnQuery, columns, {{OraValue("ID"), OraValue("NUMBER"), OraValue(22), OraValue(10), OraValue(0), OraValue("N"), OraValue()}}),
                 click);
    ScriptedDriver::Reply& customers = driver->Then(kColumnQuery);
    for (const QString& c : columns)
        customers.columns << ScriptedDriver::Column(c);
    customers.rows = {{OraValue("CUST_NO"), OraValue("VARCHAR2"), OraValue(8), OraValue(), OraValue(), OraValue("Y"), OraValue()}};
    p->sUser = "APP";
    p->sObject = "ORDERS";
    p->DisObject();
    const auto lastNameAsked = [&] {
        QString name;
        for (const ScriptedDriver::Call& c : driver->Calls())
            if (c.kind == "execute" && c.sql == kColumnQuery)
                name = c.Bound("name").ToString();
        return name;
    };
    EXPECT_EQ(p->txtTBName->text(), "CUSTOMERS");
    EXPECT_EQ(GridRows(p->FlxGd), QStringList{"CUST_NO|VARCHAR2|8||0|"});
    EXPECT_EQ(lastNameAsked(), "CUSTOMERS");
    EXPECT_TRUE(p->TabStrip1->isEnabled());
    EXPECT_TRUE(p->cmdCreate->isEnabled());

    // during an Apply: it runs on to its end, then the table named last is shown
    p->chkCache->click();
    WhileRunning(driver->OnExecute("ALTER TABLE  APP.CUSTOMERS CACHE"), [&] {
        p->sUser = "APP";
        p->sObject = "ORDERS";
        p->DisObject();
    });
    driver->OnQuery(kColumnQuery, columns, {{OraValue("ID"), OraValue("NUMBER"), OraValue(22), OraValue(10), OraValue(0), OraValue("N"), OraValue()}});
    dialogs.Answer(int(Mb::Yes));
    p->Apply();
    EXPECT_EQ(dialogs.Last().text, "Command Success");
    EXPECT_EQ(Sent(), QStringList{"ALTER TABLE  APP.CUSTOMERS CACHE"});
    EXPECT_EQ(p->txtTBName->text(), "ORDERS");
    EXPECT_EQ(lastNameAsked(), "ORDERS");
    EXPECT_EQ(GridRows(p->FlxGd), QStringList{"ID|NUMBER|10|0|1|"});
}

TEST_F(ScriptedTableTest, ColumnToolbarTipsGoToTheMainWindow)
{
    QuietMainWindowHost host;
    auto p = Loaded();
    p->show();
    QToolButton* add = p->tbColumn->Button("addcolumn");
    ASSERT_TRUE(add && add->isVisible());
    QMouseEvent move(QEvent::MouseMove, QPointF(3, 4), add->mapToGlobal(QPointF(3, 4)), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(add, &move);
    ASSERT_EQ(host.moves.size(), 1);
    EXPECT_EQ(host.moves[0].first, p->tbColumn);
    EXPECT_EQ(host.moves[0].second, add->mapTo(p->tbColumn, QPoint(3, 4)));
}

TEST_F(ScriptedTableTest, RefusalsAndAnswers)
{
    auto p = Loaded();
    p->Apply();
    EXPECT_EQ(dialogs.Last().text, "No change to apply !");
    p->txtTBName->setText("");
    p->Apply();
    EXPECT_EQ(dialogs.Last().text, "Please enter the table name!");
    p->ShowSQL();
    EXPECT_EQ(dialogs.Last().text, "Table name cannot be null !");
    EXPECT_EQ(p->rTxtScript->Text(), "");
    Type(p->txtTBName, "orders");
    EXPECT_EQ(p->txtTBName->text(), "ORDERS");
    p->AddColumn();
    p->Apply();
    EXPECT_EQ(dialogs.Last().text, "A new column has no name: enter its name or delete its row.");
    // the user says No: nothing runs
    p->DeleteColumn();
    p->chkCache->click();
    dialogs.Answer(int(Mb::No));
    p->Apply();
    EXPECT_EQ(dialogs.Last().text, "Apply Changes ?");
    EXPECT_TRUE(Sent().isEmpty());
    // the script is shown before the question
    EXPECT_TRUE(p->ScriptPaneShown());
    EXPECT_EQ(p->rTxtScript->Text(), "ALTER TABLE  APP.ORDERS CACHE ;\r\n");
}

TEST_F(ScriptedTableTest, TheTablespaceListFallsBackToTheUsersOwnAndIsFilledOnce)
{
    auto p = Loaded();
    driver->OnError("select tablespace_name from sys.dba_tablespaces order by 1", 942, "table or view does not exist");
    driver->OnQuery("select tablespace_name from user_tablespaces order by 1", QStringList{"TABLESPACE_NAME"},
                    {{OraValue("USERS")}, {OraValue("USERS2")}});
    driver->ClearCalls();
    DroppedDown(p->cmbTablespace);
    DroppedDown(p->cmbTablespace);
    int asked = 0;
    for (const ScriptedDriver::Call& c : driver->Calls())
        asked += c.kind == "execute" && c.sql.contains("tablespaces") ? 1 : 0;
    EXPECT_EQ(asked, 2); // the DBA view once, the user's once
    EXPECT_EQ(p->cmbTablespace->count(), 2);
    // the loaded name stays; filling the list is no change
    EXPECT_EQ(p->cmbTablespace->currentText(), "USERS");
    EXPECT_EQ(p->GetSQL(), "");
}

class DemoTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ImageLists::Register();
        RegisterSchemaWindowKinds();
        Dialogs::Set(&dialogs);
        db->ExecuteSQL("CREATE TABLE SCRATCH (ID NUMBER(6) PRIMARY KEY, TITLE VARCHAR2(20), OLD_NOTE VARCHAR2(10), QTY NUMBER)");
        db->ExecuteSQL("INSERT INTO SCRATCH VALUES (1, 'one', 'a', NULL)");
    }
    void TearDown() override
    {
        Dialogs::Set(nullptr);
        QList<QPointer<QWidget>> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmDescObj*>(w) || qobject_cast<frmEditTable*>(w))
                windows << w;
        for (const QPointer<QWidget>& w : windows)
            delete w.data();
        db->ExecuteSQL("DROP TABLE SCRATCH PURGE");
    }
    int Row(ucEditTable* p, const QString& name)
    {
        for (int r = 1; r <= p->FlxGd->rows(); ++r)
            if (p->FlxGd->TextMatrix(r, 2) == name)
                return r;
        return -1;
    }
    RecordingDialogs dialogs;
    QuietMainWindowHost host;
    OraDatabasePtr db = OraSession::Create()->OpenDatabase("DEMO", "demo/demo");
};

TEST_F(DemoTableTest, EditsApplyAndReadBack)
{
    ASSERT_TRUE(DetailPanelFactory::Has(0));
    auto p = Editor(db, "DEMO");
    p->sUser = "DEMO";
    p->sObject = "SCRATCH";
    p->DisObject();
    EXPECT_EQ(GridRows(p->FlxGd), (QStringList{"ID|NUMBER|6|0|1|", "TITLE|VARCHAR2|20||0|", "OLD_NOTE|VARCHAR2|10||0|", "QTY|NUMBER|||0|"}));
    p->AddColumn();
    const int added = p->FlxGd->rows();
    p->FlxGd->SetTextMatrix(added, 2, "REMARK");
    p->FlxGd->SetTextMatrix(added, 3, "VARCHAR2");
    p->FlxGd->SetTextMatrix(added, 4, "200");
    p->FlxGd->SetTextMatrix(Row(p.get(), "TITLE"), 4, "60");
    p->FlxGd->SetTextMatrix(Row(p.get(), "QTY"), 2, "AMOUNT");
    p->FlxGd->SetRow(Row(p.get(), "OLD_NOTE"));
    p->DeleteColumn();
    p->cmbBuffer->setCurrentText("KEEP");
    p->chkNoLogging->click();
    p->chkParallel->click();
    p->optPallValue->click();
    Type(p->txtPallValue, "4");
    dialogs.Answer(int(Mb::Yes));
    p->Apply();
    EXPECT_EQ(dialogs.Last().text, "Command Success");
    EXPECT_TRUE(p->rTxtScript->Text().contains("Command executed successfully"));
    // the reload shows it all, and nothing is left to apply
    EXPECT_EQ(GridRows(p->FlxGd), (QStringList{"ID|NUMBER|6|0|1|", "TITLE|VARCHAR2|60||0|", "AMOUNT|NUMBER|||0|", "REMARK|VARCHAR2|200||0|"}));
    EXPECT_EQ(p->cmbBuffer->currentText(), "KEEP");
    EXPECT_TRUE(p->chkNoLogging->isChecked());
    EXPECT_TRUE(p->chkParallel->isChecked());
    EXPECT_EQ(p->txtPallValue->text(), "4");
    EXPECT_EQ(p->GetSQL(), "");
    EXPECT_EQ(Rows(db, "SELECT BUFFER_POOL, LOGGING, TRIM(DEGREE) FROM ALL_TABLES WHERE TABLE_NAME = 'SCRATCH'"), QStringList{"KEEP|NO|4"});
    EXPECT_EQ(Rows(db, "SELECT ID, TITLE FROM SCRATCH"), QStringList{"1|one"});

    // NOT NULL on a column holding NULLs: the server's error in the pane
    p->FlxGd->SetTextMatrix(Row(p.get(), "AMOUNT"), 6, "1");
    dialogs.Answer(int(Mb::Yes));
    p->Apply();
    EXPECT_TRUE(dialogs.Last().text.startsWith("ORA-02296: cannot enable (DEMO.) - null values found"));
    EXPECT_TRUE(p->rTxtScript->Text().contains("ORA-02296"));
    EXPECT_TRUE(p->ScriptPaneShown());

    // the tablespace sizes the extents of an existing segment
    p->Refresh();
    Type(p->txtNEXT, "2048");
    dialogs.Answer(int(Mb::Yes));
    p->Apply();
    EXPECT_EQ(dialogs.Last().text, "ORA-25150: ALTERING of extent parameters not permitted");
    EXPECT_EQ(Rows(db, "SELECT NEXT_EXTENT FROM ALL_TABLES WHERE TABLE_NAME = 'SCRATCH'"), QStringList{"1048576"});
}

TEST_F(DemoTableTest, TheDescribeWindowShowsTheEditor)
{
    const DialogRequest r = DescribeOpener::Connection(db->Session(), db, "DEMO", "DEMO", "demo", -1, false);
    EXPECT_EQ(DescribeOpener::DescribeObjectByName(r, QString(), 1, "DEMO.SCRATCH"), "");
    frmDescObj* open = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<frmDescObj*>(w); d && d->isVisible())
            open = d;
    ASSERT_NE(open, nullptr);
    auto* editor = qobject_cast<ucEditTable*>(open->DescribePanel()->Panel());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->FlxGd->rows(), 4);
    EXPECT_FALSE(editor->cmdClose->isVisible());
}

TEST_F(DemoTableTest, TheEditTableWindowClosesByItsCloseButtonOnly)
{
    auto* w = new frmEditTable;
    w->oraDatabase = db;
    w->sUser = "DEMO";
    w->STable = "SCRATCH";
    w->username = "DEMO";
    w->servername = "DEMO";
    w->InitObject();
    w->show();
    EXPECT_EQ(w->windowTitle(), "DEMO@DEMO - Edit Table");
    EXPECT_FALSE(w->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(w->ucEditTable1->FlxGd->rows(), 4);
    EXPECT_TRUE(w->ucEditTable1->cmdClose->isVisible());
    // Close stands right of Apply
    EXPECT_GT(w->ucEditTable1->cmdClose->x(), w->ucEditTable1->cmdCreate->x());
    w->close();
    EXPECT_TRUE(w->isVisible());
    QPointer<frmEditTable> alive(w);
    w->ucEditTable1->cmdClose->click();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}
