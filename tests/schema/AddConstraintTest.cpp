// The Add Constraint panel: the statement it composes, what it sends and shows on the
// scripted driver, the constraints it describes and creates on the demo instance, its
// display mode and its window.
#include "common/DialogOpeners.h"
#include "controls/editor/ucScript.h"
#include "controls/grid/ucMyGrid.h"
#include "objects/DetailPanelFactory.h"
#include "objects/KindTabStrip.h"
#include "objects/ucObjOther.h"
#include "ora/OraDatabase.h"
#include "ora/OraSession.h"
#include "platform/WorkerThread.h"
#include "schema/ConstraintBuilder.h"
#include "schema/ConstraintQueries.h"
#include "common/BindParameters.h"
#include "schema/LookupCombo.h"
#include "support/EventWait.h"
#include "support/PictureFolder.h"
#include "support/ora/HeldSession.h"
#include "schema/SchemaWindowKinds.h"
#include "schema/frmAddConstraint.h"
#include "schema/ucTableDetail.h"
#include "schema/ucAddConstraint.h"
#include "support/QuietMainWindowHost.h"
#include "support/RecordingDialogs.h"
#include "support/ora/DemoQueries.h"
#include "support/ora/OdbcFixture.h"
#include "support/ora/ScriptedFixture.h"
#include "Typing.h"
#include "WhileRunning.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <utility>

namespace {
// Drops the list down and closes it again once it has been read behind the panel.
void DropDown(LookupCombo* c)
{
    c->showPopup();
    EXPECT_TRUE(WaitFor([c] { return !c->IsLoading(); }));
    c->hidePopup();
}

const QDateTime kNow(QDate(2024, 3, 15), QTime(9, 5, 7));

ConstraintName Typed(const QString& t) { return {t, false}; }
ConstraintName Picked(const QString& t) { return {t, true}; }

QStringList GridRows(const ucMyGrid* g)
{
    QStringList out;
    for (int r = 1; r <= g->rows(); ++r)
        out << g->TextMatrix(r, 1) + u'|' + g->TextMatrix(r, 2);
    return out;
}

std::unique_ptr<ucAddConstraint> Panel(const OraDatabasePtr& db, const QString& schema, const QString& table)
{
    auto p = std::make_unique<ucAddConstraint>();
    p->resize(427, 448);
    p->clock = [] { return kNow; };
    p->InitControl(db, schema, table);
    return p;
}

// The type picked from the list as the user does it.
void PickType(ucAddConstraint& p, const QString& type)
{
    emit p.cmbType->activated(p.cmbType->findText(type));
}

// A column picked for a grid cell: the cell selected, its picker's entry chosen.
void PickCell(ucAddConstraint& p, int row, int column, const QString& name)
{
    p.flexConDef->SetRow(row);
    p.flexConDef->SetCol(column);
    emit p.flexConDef->SelectionChange(row, column);
    QComboBox* picker = column == 1 ? p.cmbTCol : p.cmbRCol;
    ASSERT_TRUE(picker->isVisibleTo(&p)) << "no picker on " << row << "," << column;
    const int i = picker->findText(name);
    ASSERT_GE(i, 0) << name.toStdString();
    picker->setCurrentIndex(i);
    emit picker->activated(i);
}
} // namespace

// ------------------------------------------------------------------------------ the builder

TEST(ConstraintBuilder, ComposesEachTypeAndOptionAsTheFieldsSay)
{
    ConstraintDesign fk;
    fk.schema = Typed("SALES");
    fk.table = Typed("ORDERS");
    fk.name = "FK_ORD_CUST";
    fk.type = "FOREIGN";
    fk.refSchema = Typed("SALES");
    fk.refTable = Typed("CUSTOMERS");
    fk.columns = {Typed("CUST_ID")};
    fk.refColumns = {Typed("CUST_ID")};
    fk.cascade = fk.disabled = true;

    const auto with = [](ConstraintDesign d, const std::function<void(ConstraintDesign&)>& change) {
        change(d);
        return d;
    };
    ConstraintDesign key;
    key.schema = Typed("DEMO");
    key.table = Typed("T");
    key.name = "<SYSTEM>";
    key.columns = {Typed("A"), Typed(""), Typed("B"), Typed("")};
    const QString head = "ALTER TABLE \"DEMO\".\"T\" ADD \r\n( CONSTRAINT \r\n";

    const struct {
        const char* what;
        ConstraintDesign design;
        QString sql;
    } cases[] = {
        {"the seven-line foreign key", fk,
         "ALTER TABLE \"SALES\".\"ORDERS\" ADD \r\n( CONSTRAINT \r\n\"FK_ORD_CUST\"  FOREIGN KEY(\"CUST_ID\") REFERENCES "
         "\"SALES\".\"CUSTOMERS\"(\"CUST_ID\") \r\n ON DELETE CASCADE \r\n DISABLE \r\n VALIDATE \r\n)\r\n"},
        {"a generated unique key, empty cells skipped", with(key, [](auto& d) { d.type = "UNIQUE"; }),
         head + "\"UN_241503090507\"  UNIQUE(\"A\",\"B\") \r\n)\r\n"},
        {"a generated primary key", with(key, [](auto& d) { d.type = "PRIMARY"; }),
         head + "\"PR_241503090507\"  PRIMARY KEY(\"A\",\"B\") \r\n)\r\n"},
        {"a generated check, the condition as typed",
         with(key, [](auto& d) { d.type = "CHECK", d.checkCondition = "salary < 1000 "; }),
         head + "\"CH_241503090507\"  CHECK(salary < 1000 ) \r\n)\r\n"},
        {"a generated foreign key without referenced columns, cascade on",
         with(key, [](auto& d) { d.type = "FOREIGN", d.refSchema = Typed("DEMO"), d.refTable = Typed("P"), d.cascade = true; }),
         head + "\"FO_241503090507\"  FOREIGN KEY(\"A\",\"B\") REFERENCES \"DEMO\".\"P\"() \r\n ON DELETE CASCADE \r\n)\r\n"},
        {"cascade is a foreign key's only", with(key, [](auto& d) { d.type = "UNIQUE", d.cascade = true; }),
         head + "\"UN_241503090507\"  UNIQUE(\"A\",\"B\") \r\n)\r\n"},
        {"every state, Disabled and No Validate both",
         with(key,
              [](auto& d) {
                  d.type = "PRIMARY", d.deferrable = d.initiallyDeferred = d.rely = d.disabled = d.noValidate = true;
              }),
         head + "\"PR_241503090507\"  PRIMARY KEY(\"A\",\"B\") \r\n DEFERRABLE \r\n INITIALLY DEFERRED \r\n RELY \r\n DISABLE \r\n)\r\n"},
        {"No Validate alone", with(key, [](auto& d) { d.type = "UNIQUE", d.noValidate = true; }),
         head + "\"UN_241503090507\"  UNIQUE(\"A\",\"B\") \r\n NOVALIDATE \r\n)\r\n"},
        {"a typed type has no body", with(key, [](auto& d) { d.type = "primary", d.name = "pk_t", d.disabled = true; }),
         head + "\"PK_T\" )\r\n"},
        {"typed names by the dialogs' rule, picked ones exactly",
         with(key,
              [](auto& d) {
                  d.type = "PRIMARY", d.name = "\"Mixed_Pk\"", d.schema = Typed(" demo "), d.table = Picked("t");
                  d.columns = {Typed(" emp_id"), Picked("Mixed"), Typed("\"Quoted\"")};
              }),
         "ALTER TABLE \"DEMO\".\"t\" ADD \r\n( CONSTRAINT \r\n\"Mixed_Pk\"  PRIMARY KEY(\"EMP_ID\",\"Mixed\",\"Quoted\") \r\n)\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ConstraintBuilder::Refusal(c.design), "") << c.what;
        EXPECT_EQ(ConstraintBuilder::Text(c.design, kNow), c.sql) << c.what;
    }
    EXPECT_EQ(ConstraintBuilder::GeneratedName("PRIMARY", QDateTime(QDate(2024, 3, 15), QTime(23, 59, 0))), "PR_241503235900");

    EXPECT_EQ(ConstraintBuilder::Refusal(with(key, [](auto& d) { d.name.clear(); })), "Please enter Constraint Name.");
    EXPECT_EQ(ConstraintBuilder::Refusal(with(key, [](auto& d) { d.columns = {Typed("a\"b")}; })),
              "The name a\"b holds a double quote, which no name can hold.");
}

// ------------------------------------------------------------------ editing and display mode

TEST(AddConstraintPanel, TypesOpenTheirFieldsAndDisplayModeLocksThem)
{
    RecordingDialogs dialogs;
    auto p = Panel(nullptr, "DEMO", "EMPLOYEES");
    p->show();
    // a new window: its table, no name or type, every field open
    EXPECT_EQ(p->cmbSchema->currentText(), "DEMO");
    EXPECT_EQ(p->cmbTable->currentText(), "EMPLOYEES");
    EXPECT_EQ(p->cmbTable->count(), 0);
    EXPECT_EQ(p->txtName->text(), "");
    for (QWidget* w : std::initializer_list<QWidget*>{p->cmbRefSchema, p->cmbRefTable, p->chkCascade, p->txtCheckCond})
        EXPECT_TRUE(w->isEnabled());

    const struct {
        const char* type;
        bool reference, condition;
    } types[] = {{"UNIQUE", false, false}, {"PRIMARY", false, false}, {"CHECK", false, true}, {"FOREIGN", true, false}};
    for (const auto& t : types) {
        p->chkDef->setChecked(true);
        p->txtCheckCond->setText("x > 0");
        p->flexConDef->SetTextMatrix(1, 1, "EMAIL");
        PickType(*p, t.type);
        EXPECT_EQ(p->txtName->text(), "<SYSTEM>") << t.type;
        EXPECT_EQ(p->cmbRefTable->isEnabled(), t.reference) << t.type;
        EXPECT_EQ(p->chkCascade->isEnabled(), t.reference) << t.type;
        EXPECT_EQ(p->txtCheckCond->isEnabled(), t.condition) << t.type;
        // each pick starts the definition afresh
        EXPECT_FALSE(p->chkDef->isChecked()) << t.type;
        EXPECT_EQ(p->txtCheckCond->text(), "") << t.type;
        EXPECT_EQ(GridRows(p->flexConDef), QStringList{"|"}) << t.type;
    }
    // a type typed in changes nothing
    p->cmbType->setEditText("PRIMARY");
    EXPECT_TRUE(p->cmbRefTable->isEnabled());
    // nor does Enter on one typed in lower case: no pick, so no body and the definition kept
    p->txtName->setText("MY_KEY");
    p->flexConDef->SetTextMatrix(1, 1, "EMAIL");
    p->cmbType->setEditText("");
    QTest::keyClicks(p->cmbType->lineEdit(), "primary");
    QTest::keyClick(p->cmbType->lineEdit(), Qt::Key_Return);
    QTest::keyClick(p->cmbType, Qt::Key_Return);
    EXPECT_EQ(p->cmbType->currentText(), "primary");
    EXPECT_EQ(p->txtName->text(), "MY_KEY");
    EXPECT_EQ(GridRows(p->flexConDef), QStringList{"EMAIL|"});
    EXPECT_TRUE(p->cmbRefTable->isEnabled());
    // a schema typed and entered leaves the table and its list
    p->cmbSchema->addItems({"DEMO", "SYSTEM"});
    p->cmbTable->addItem("EMPLOYEES");
    p->cmbSchema->setEditText("");
    QTest::keyClicks(p->cmbSchema->lineEdit(), "system");
    QTest::keyClick(p->cmbSchema->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(p->cmbSchema->currentText(), "system");
    EXPECT_EQ(p->cmbTable->count(), 1);
    EXPECT_EQ(p->cmbTable->currentText(), "EMPLOYEES");

    // Disabled and RELY as the user clicks them
    p->chkDisabled->click();
    p->chkRely->click();
    EXPECT_EQ(dialogs.Last().text, "Constraint must be enabled for the constraint to be enforced.");
    EXPECT_FALSE(p->chkRely->isChecked());
    p->chkDisabled->click();
    p->chkRely->click();
    p->chkDisabled->click();
    EXPECT_FALSE(p->chkRely->isChecked());
    EXPECT_EQ(dialogs.shown.size(), 1);

    // display mode: names, type and options locked, the condition, grid and describe buttons open
    auto d = std::make_unique<ucAddConstraint>();
    d->gMode = 1;
    d->resize(600, 400);
    d->show();
    for (QComboBox* c : {static_cast<QComboBox*>(d->cmbSchema), static_cast<QComboBox*>(d->cmbTable), d->cmbType,
                         static_cast<QComboBox*>(d->cmbRefSchema), static_cast<QComboBox*>(d->cmbRefTable)})
        EXPECT_TRUE(c->lineEdit()->isReadOnly()) << c->objectName().toStdString();
    EXPECT_TRUE(d->txtName->isReadOnly());
    for (QCheckBox* b : {d->chkDisabled, d->chkCascade, d->chkDef, d->chkInitDef, d->chkNoValid, d->chkRely})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(d->txtCheckCond->isEnabled());
    EXPECT_FALSE(d->txtCheckCond->isReadOnly());
    EXPECT_TRUE(d->flexConDef->isEnabled());
    EXPECT_TRUE(d->cmdOpen->isEnabled());
    EXPECT_TRUE(d->cmdOpenR->isEnabled());
    EXPECT_FALSE(d->cmdShowSQL->isVisible());
    EXPECT_FALSE(d->cmdCreate->isVisible());
    // a pick of a type does nothing there, nor does a cell open a picker
    PickType(*d, "FOREIGN");
    EXPECT_EQ(d->txtName->text(), "");
    d->cmbSchema->setEditText("DEMO");
    d->cmbTable->setEditText("EMPLOYEES");
    emit d->flexConDef->SelectionChange(1, 1);
    EXPECT_FALSE(d->cmbTCol->isVisibleTo(d.get()));
}

// --------------------------------------------------------------- the scripted driver's view

class ScriptedAddConstraint : public ScriptedFixture {
protected:
    RecordingDialogs dialogs;
};

TEST_F(ScriptedAddConstraint, TheListsAreReadBehindThePanelAndAFailureShowsTheServersText)
{
    driver->OnQuery("select username from sys.all_users order by 1", QStringList{"USERNAME"}, {{OraValue("APP")}, {OraValue("DEMO")}});
    driver->OnError("SELECT table_name FROM all_tables where owner=:owner  order by 1", 942, "table or view does not exist");
    auto p = Panel(db, "DEMO", "");
    p->show();
    // the window's thread owns the binds, as the panel's first statement makes it in the program
    ParameterNames(db);
    {
        // another call holds the session: the drop-down waits for its list, the panel stays live
        HeldSession slow(db->Session());
        p->cmbRefSchema->showPopup();
        EXPECT_TRUE(p->cmbRefSchema->IsLoading());
        EXPECT_EQ(p->cmbRefSchema->count(), 0);
        EXPECT_TRUE(slow.Holding()) << "the panel waited for the session";
        PictureFolder::Shot(*p, "add_constraint_list_waiting.png");
    }
    ASSERT_TRUE(WaitFor([&] { return !p->cmbRefSchema->IsLoading(); }));
    PictureFolder::Shot(*p, "add_constraint_list_after.png");
    p->cmbRefSchema->hidePopup();
    EXPECT_EQ(p->cmbRefSchema->count(), 2);
    // the referenced schema starts at the constraint's own once its list is back
    EXPECT_EQ(p->cmbRefSchema->currentText(), "DEMO");
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();

    DropDown(p->cmbTable);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.Last().text, "ORA-00942: table or view does not exist");
    EXPECT_EQ(p->cmbTable->count(), 0);
}

TEST_F(ScriptedAddConstraint, ListsPickersAndCreateSendWhatTheFieldsSay)
{
    driver->OnQuery("select username from sys.all_users order by 1", QStringList{"USERNAME"}, {{OraValue("APP")}, {OraValue("DEMO")}});
    driver->OnQuery("SELECT table_name FROM all_tables where owner=:owner  order by 1", QStringList{"TABLE_NAME"},
                    {{OraValue("Orders")}, {OraValue("PARTS")}});
    const QString columns = "select column_name from sys.all_tab_columns where owner = :owner and table_name = :table_name "
                            "order by column_id";
    driver->OnQuery(columns, QStringList{"COLUMN_NAME"}, {{OraValue("ID")}, {OraValue("Part No")}});
    auto p = Panel(db, "", "");
    p->show();
    DropDown(p->cmbSchema);
    EXPECT_EQ(p->cmbSchema->count(), 2);
    p->cmbSchema->setCurrentIndex(0);
    emit p->cmbSchema->activated(0);
    DropDown(p->cmbTable);
    EXPECT_EQ(driver->LastStatement().sql, "SELECT table_name FROM all_tables where owner=:owner  order by 1");
    p->cmbTable->setCurrentIndex(0); // "Orders": picked, so written as it is
    // the referenced schema starts at the constraint's own once its list is read
    DropDown(p->cmbRefSchema);
    EXPECT_EQ(p->cmbRefSchema->currentText(), "APP");

    PickType(*p, "PRIMARY");
    EXPECT_EQ(p->txtName->text(), "<SYSTEM>");
    PickCell(*p, 1, 1, "Part No");
    EXPECT_EQ(p->flexConDef->rows(), 2); // a pick in the last row adds one below
    // a column typed into the picker goes in by the dialogs' rule
    p->flexConDef->SetRow(2);
    p->flexConDef->SetCol(1);
    emit p->flexConDef->SelectionChange(2, 1);
    ASSERT_TRUE(p->cmbTCol->isVisibleTo(p.get()));
    p->cmbTCol->lineEdit()->setText("id");
    emit p->cmbTCol->lineEdit()->textEdited("id");
    EXPECT_EQ(p->flexConDef->TextMatrix(2, 1), "id");
    // the referenced column has no picker for a primary key
    emit p->flexConDef->SelectionChange(2, 2);
    p->flexConDef->SetCol(2);
    emit p->flexConDef->SelectionChange(2, 2);
    EXPECT_FALSE(p->cmbRCol->isVisibleTo(p.get()));

    const QString sql = "ALTER TABLE \"APP\".\"Orders\" ADD \r\n( CONSTRAINT \r\n\"PR_241503090507\"  PRIMARY KEY(\"Part No\",\"ID\") \r\n)\r\n";
    driver->OnExecute(sql);
    driver->ClearCalls();
    p->cmdCreate->click();
    QStringList sent = driver->Statements();
    EXPECT_EQ(sent, QStringList{sql});
    EXPECT_EQ(driver->LastStatement().sql, sql);
    EXPECT_EQ(dialogs.Last().text, "Command Success");
    EXPECT_EQ(p->ucScript1->Text(), sql + "\r\nCommand executed successfully\r\n");
    EXPECT_TRUE(p->ucScript1->isVisible());

    // a failure's text goes to the pane and the message; the fields stay
    driver->OnError(sql, 2260, "table can have only one primary key");
    p->cmdCreate->click();
    EXPECT_EQ(dialogs.Last().text, "ORA-02260: table can have only one primary key");
    EXPECT_EQ(p->ucScript1->Text(), sql + "\r\nORA-02260: table can have only one primary key\r\n");
    EXPECT_EQ(p->flexConDef->TextMatrix(1, 1), "Part No");

    // an empty name: Create refuses before anything is sent, Show SQL shows nothing
    driver->ClearCalls();
    p->txtName->setText("  ");
    p->cmdCreate->click();
    EXPECT_EQ(dialogs.Last().text, "Please enter constraint name!");
    // a refused name: said, and nothing goes to the server
    p->txtName->setText("pk\"x");
    p->cmdCreate->click();
    EXPECT_EQ(dialogs.Last().text, "The name pk\"x holds a double quote, which no name can hold.");
    p->txtName->clear();
    p->cmdShowSQL->click();
    EXPECT_EQ(dialogs.Last().text, "Please enter Constraint Name.");
    EXPECT_EQ(p->ucScript1->Text(), "");
    EXPECT_TRUE(driver->Statements().isEmpty());
}

TEST_F(ScriptedAddConstraint, WhileAStatementRunsTheButtonsAndPickersWait)
{
    const QString sql = "ALTER TABLE \"APP\".\"T\" ADD \r\n( CONSTRAINT \r\n\"T_C\"  CHECK(X > 0) \r\n)\r\n";
    auto p = Panel(db, "APP", "T");
    p->show();
    PickType(*p, "CHECK");
    p->txtName->setText("T_C");
    p->txtCheckCond->setText("X > 0");
    bool buttons = true, popup = true;
    WhileRunning(driver->OnExecute(sql), [&] {
        buttons = p->cmdCreate->isEnabled() || p->cmdShowSQL->isEnabled() || p->cmdOpen->isEnabled();
        // a second Create and a list's drop-down wait for the first statement
        p->Create();
        p->cmbSchema->showPopup();
        popup = p->cmbSchema->count() > 0;
    });
    p->cmdCreate->click();
    EXPECT_FALSE(buttons);
    EXPECT_FALSE(popup);
    EXPECT_EQ(driver->Statements(), QStringList{sql});
    EXPECT_TRUE(p->cmdCreate->isEnabled());
    EXPECT_EQ(dialogs.Last().text, "Command Success");

    // the opener's own statement on the shared worker: the panel's statement waits its turn
    WorkerThread opener;
    p->sessionWorker = &opener;
    driver->ClearCalls();
    bool openerDone = false;
    opener.Start([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        openerDone = true;
    });
    dialogs.shown.clear();
    p->cmdCreate->click();
    opener.Wait();
    EXPECT_TRUE(openerDone);
    EXPECT_EQ(driver->Statements(), QStringList{sql});
    p->sessionWorker = nullptr;
}

TEST_F(ScriptedAddConstraint, DescribingAForeignKeyAsksForItsParentInTheReferencedSchema)
{
    const QString describe = "SELECT * FROM all_constraints where owner=:owner and constraint_name=:name";
    const QStringList described{"OWNER",  "CONSTRAINT_NAME", "CONSTRAINT_TYPE", "TABLE_NAME", "SEARCH_CONDITION",
                                "R_OWNER", "R_CONSTRAINT_NAME", "DELETE_RULE", "STATUS", "DEFERRABLE", "DEFERRED",
                                "VALIDATED", "RELY"};
    const QVector<QVector<OraValue>> foreignKey{{OraValue("APP"), OraValue("ORD_FK"), OraValue("R"), OraValue("ORDERS"),
                                                 OraValue(), OraValue("SALES"), OraValue("CUST_PK"), OraValue("CASCADE"),
                                                 OraValue("DISABLED"), OraValue("DEFERRABLE"), OraValue("DEFERRED"),
                                                 OraValue("NOT VALIDATED"), OraValue("RELY")}};
    driver->OnQuery(describe, described, foreignKey);
    const QString parent =
        "SELECT  CON1.OWNER ,  CON1.TABLE_NAME, CON1.CONSTRAINT_NAME FROM   all_CONSTRAINTS CON1,all_CONS_COLUMNS COL,all_CONSTRAINTS CON "
        "WHERE  CON.OWNER = :owner AND CON.CONSTRAINT_NAME = :name  AND  CON.CONSTRAINT_TYPE = 'R' AND    COL.OWNER = CON.OWNER  "
        "AND    COL.TABLE_NAME = CON.TABLE_NAME  AND    COL.CONSTRAINT_NAME = CON.CONSTRAINT_NAME  AND  CON1.OWNER = CON.R_OWNER AND"
        "    CON1.CONSTRAINT_NAME = CON.R_CONSTRAINT_NAME  AND    CON1.CONSTRAINT_TYPE IN ( 'P', 'U' )  ";
    driver->OnQuery(parent, QStringList{"OWNER", "TABLE_NAME", "CONSTRAINT_NAME"},
                    {{OraValue("SALES"), OraValue("CUSTOMERS"), OraValue("CUST_PK")}});
    const QString columns = "SELECT   CON.CONSTRAINT_NAME  , CON.COLUMN_NAME, con.POSITION   FROM    all_CONS_COLUMNS CON WHERE "
                            "(con.OWNER=:owner1 AND con.CONSTRAINT_NAME  =:name1)  OR (con.owner=:owner2  AND con.CONSTRAINT_NAME= "
                            ":name2 ) ORDER BY con.OWNER ,  con.position";
    // the foreign key's schema sorts first: its second column comes before the parent's first
    driver->OnQuery(columns, QStringList{"CONSTRAINT_NAME", "COLUMN_NAME", "POSITION"},
                    {{OraValue("ORD_FK"), OraValue("CUST"), OraValue(1)},
                     {OraValue("ORD_FK"), OraValue("REGION"), OraValue(2)},
                     {OraValue("CUST_PK"), OraValue("ID"), OraValue(1)},
                     {OraValue("CUST_PK"), OraValue("REGION_ID"), OraValue(2)}});
    auto p = std::make_unique<ucAddConstraint>();
    p->gMode = 1;
    p->oraDatabase = db;
    p->sUser = "APP";
    p->sObject = "ORD_FK";
    p->DescObj();
    EXPECT_EQ(driver->Statements(), (QStringList{describe, parent, columns}));
    EXPECT_EQ(driver->LastStatement().binds.size(), 4);
    EXPECT_EQ(p->cmbSchema->currentText(), "APP");
    EXPECT_EQ(p->cmbTable->currentText(), "ORDERS");
    EXPECT_EQ(p->cmbType->currentText(), "FOREIGN");
    EXPECT_EQ(p->cmbRefSchema->currentText(), "SALES");
    EXPECT_EQ(p->cmbRefTable->currentText(), "CUSTOMERS");
    EXPECT_EQ(GridRows(p->flexConDef), (QStringList{"CUST|ID", "REGION|REGION_ID"}));
    // shown as stored: disabled with RELY, no message
    for (QCheckBox* b : {p->chkDisabled, p->chkRely, p->chkCascade, p->chkDef, p->chkInitDef, p->chkNoValid})
        EXPECT_TRUE(b->isChecked()) << b->objectName().toStdString();
    EXPECT_TRUE(dialogs.shown.isEmpty());

    // two rows picked while a describe waits: the one picked last is described once it ends
    bool picked = false;
    WhileRunning(driver->OnQuery(describe, described, foreignKey), [&] {
        if (std::exchange(picked, true))
            return;
        p->sObject = "ORD_FK2";
        p->DescObj();
        p->sObject = "ORD_FK3";
        p->DescObj();
    });
    driver->ClearCalls();
    p->sObject = "ORD_FK";
    p->DescObj();
    EXPECT_TRUE(picked);
    EXPECT_EQ(driver->Statements(), (QStringList{describe, parent, columns, describe, parent, columns}));
    QStringList asked;
    for (const auto& c : driver->Calls())
        if (c.sql == describe)
            asked << c.Bound("name").ToString();
    EXPECT_EQ(asked, (QStringList{"ORD_FK", "ORD_FK3"}));
    EXPECT_EQ(p->txtName->text(), "ORD_FK3");
    p->sObject = "ORD_FK";
    p->DescObj();

    // a constraint that is gone leaves the panel as it was
    driver->OnQuery(describe, QStringList{"OWNER"}, {});
    p->sObject = "GONE";
    p->DescObj();
    EXPECT_EQ(p->txtName->text(), "ORD_FK");
    EXPECT_EQ(GridRows(p->flexConDef), (QStringList{"CUST|ID", "REGION|REGION_ID"}));
    // a failing query is said; the fields stay
    driver->OnError(describe, 942, "table or view does not exist");
    p->DescObj();
    EXPECT_EQ(dialogs.Last().text, "ORA-00942: table or view does not exist");
    EXPECT_EQ(p->txtName->text(), "ORD_FK");
}

TEST(ConstraintQueries, TypeLettersAndFlagsShowAsStored)
{
    const struct {
        const char* letter;
        const char* shown;
    } types[] = {{"U", "UNIQUE"}, {"R", "FOREIGN"}, {"P", "PRIMARY"}, {"C", "CHECK"},
                 {"O", "READ ONLY"}, {"V", "CHECK OPTION"}, {"F", "F"}, {"", ""}};
    for (const auto& t : types)
        EXPECT_EQ(ConstraintQueries::TypeText(t.letter), t.shown) << t.letter;
    const ConstraintQueries::Shown on = ConstraintQueries::FromRow({{"STATUS", "DISABLED"}, {"VALIDATED", "VALIDATED"},
                                                                    {"DELETE_RULE", "NO ACTION"}, {"RELY", ""}});
    EXPECT_TRUE(on.disabled);
    EXPECT_FALSE(on.noValidate || on.cascade || on.rely || on.deferrable || on.initiallyDeferred);
    EXPECT_FALSE(ConstraintQueries::FromRow({{"STATUS", "ENABLED"}}).disabled);
}

// -------------------------------------------------------------------------- the demo

class DemoAddConstraint : public ::testing::Test {
protected:
    void SetUp() override { RegisterSchemaWindowKinds(); }
    void TearDown() override
    {
        for (const QString& sql : cleanup)
            ErrorCode([&] { db->ExecuteSQL(sql); });
    }
    QString Named(const QString& table, const QString& type)
    {
        return Rows(db, "select constraint_name from user_constraints where table_name = '" + table + "' and constraint_type = '"
                            + type + "' order by constraint_name")
            .value(0);
    }
    RecordingDialogs dialogs;
    QuietMainWindowHost host;
    OraDatabasePtr db = Logon();
    QStringList cleanup;
};

TEST_F(DemoAddConstraint, DescribesEachKindOfConstraint)
{
    OraDatabasePtr system = Logon("system/manager");
    cleanup << "drop table KEY3";
    db->ExecuteSQL("create table KEY3 (A number, B number, C number, constraint KEY3_PK primary key (C, A, B))");
    db->ExecuteSQL("alter table KEY3 add constraint KEY3_U unique (B) deferrable initially deferred disable novalidate rely");
    // a key in another schema
    cleanup << "drop table XREF";
    system->ExecuteSQL("grant select, references on HELP_NOTES to DEMO");
    db->ExecuteSQL("create table XREF (T varchar2(30) constraint XREF_FK references SYSTEM.HELP_NOTES (TOPIC))");
    const QString salaryCheck = Rows(db, "select constraint_name from user_constraints where table_name = 'EMPLOYEES' and "
                                         "constraint_type = 'C' and search_condition like '%SALARY%'")
                                    .value(0);
    const QString deptFk = Rows(db, "select c.constraint_name from user_constraints c, user_cons_columns k where c.table_name = "
                                    "'EMPLOYEES' and c.constraint_type = 'R' and k.constraint_name = c.constraint_name and "
                                    "k.column_name = 'DEPT_ID'")
                               .value(0);

    const struct {
        OraDatabasePtr on;
        QString owner, name, table, type, refSchema, refTable, condition;
        QStringList grid;
        bool disabled, noValidate, rely, deferred;
    } cases[] = {
        {db, "DEMO", "KEY3_PK", "KEY3", "PRIMARY", "", "", "", {"C|", "A|", "B|"}, false, false, false, false},
        {db, "DEMO", "KEY3_U", "KEY3", "UNIQUE", "", "", "", {"B|"}, true, true, true, true},
        {db, "DEMO", Named("DEPARTMENTS", "U"), "DEPARTMENTS", "UNIQUE", "", "", "", {"NAME|"}, false, false, false, false},
        {db, "DEMO", deptFk, "EMPLOYEES", "FOREIGN", "DEMO", "DEPARTMENTS", "", {"DEPT_ID|DEPT_ID"}, false, false, false, false},
        {db, "DEMO", salaryCheck, "EMPLOYEES", "CHECK", "", "", "SALARY > 0", {"|"}, false, false, false, false},
        {db, "DEMO", "XREF_FK", "XREF", "FOREIGN", "SYSTEM", "HELP_NOTES", "", {"T|TOPIC"}, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        ASSERT_FALSE(c.name.isEmpty());
        auto p = std::make_unique<ucAddConstraint>();
        p->gMode = 1;
        p->oraDatabase = c.on;
        p->sUser = c.owner;
        p->sObject = c.name;
        p->DescObj();
        EXPECT_EQ(p->cmbSchema->currentText(), c.owner);
        EXPECT_EQ(p->cmbTable->currentText(), c.table);
        EXPECT_EQ(p->txtName->text(), c.name);
        EXPECT_EQ(p->cmbType->currentText(), c.type);
        EXPECT_EQ(p->cmbRefSchema->currentText(), c.refSchema);
        EXPECT_EQ(p->cmbRefTable->currentText(), c.refTable);
        EXPECT_EQ(p->txtCheckCond->text(), c.condition);
        EXPECT_EQ(GridRows(p->flexConDef), c.grid);
        EXPECT_EQ(p->chkDisabled->isChecked(), c.disabled);
        EXPECT_EQ(p->chkNoValid->isChecked(), c.noValidate);
        EXPECT_EQ(p->chkRely->isChecked(), c.rely);
        EXPECT_EQ(p->chkDef->isChecked(), c.deferred);
        EXPECT_EQ(p->chkInitDef->isChecked(), c.deferred);
    }
    EXPECT_TRUE(dialogs.shown.isEmpty());
    db->ExecuteSQL("drop table XREF");
    system->ExecuteSQL("revoke select, references on HELP_NOTES from DEMO");
}

TEST_F(DemoAddConstraint, CreatesKeysAndReportsTheServersRefusal)
{
    cleanup << "alter table AUDIT_LOG drop constraint AUDIT_EMP_FK" << "alter table EMPLOYEES drop constraint EMP_SAL_LOW";
    auto p = Panel(db, "DEMO", "EMPLOYEES");
    p->show();
    PickType(*p, "UNIQUE");
    PickCell(*p, 1, 1, "EMAIL");
    p->cmdCreate->click();
    EXPECT_EQ(dialogs.Last().text, "Command Success");
    const QString unique = Named("EMPLOYEES", "U");
    EXPECT_EQ(unique, "UN_241503090507");
    cleanup << "alter table EMPLOYEES drop constraint UN_241503090507";
    EXPECT_EQ(Rows(db, "select column_name from user_cons_columns where constraint_name = 'UN_241503090507'"), QStringList{"EMAIL"});

    // a check the rows break: the server's error in the pane and the message
    PickType(*p, "CHECK");
    p->txtName->setText("emp_sal_low");
    p->txtCheckCond->setText("SALARY < 1000");
    p->cmdCreate->click();
    EXPECT_TRUE(dialogs.Last().text.startsWith("ORA-02293: cannot validate (DEMO.EMP_SAL_LOW) - check constraint violated"))
        << dialogs.Last().text.toStdString();
    EXPECT_TRUE(p->ucScript1->Text().contains("ORA-02293")) << p->ucScript1->Text().toStdString();
    EXPECT_EQ(Named("EMPLOYEES", "C").isEmpty(), false); // the table's own check is still there

    // a foreign key to another table, with cascade
    auto f = Panel(db, "DEMO", "AUDIT_LOG");
    f->show();
    PickType(*f, "FOREIGN");
    f->txtName->setText("AUDIT_EMP_FK");
    f->cmbRefSchema->setEditText("DEMO");
    f->cmbRefTable->setEditText("EMPLOYEES");
    PickCell(*f, 1, 1, "EMP_ID");
    PickCell(*f, 1, 2, "EMP_ID");
    f->chkCascade->click();
    f->cmdCreate->click();
    EXPECT_EQ(dialogs.Last().text, "Command Success") << f->ucScript1->Text().toStdString();
    EXPECT_EQ(Rows(db, "select r_owner || '.' || r_constraint_name || '|' || delete_rule from user_constraints where "
                       "constraint_name = 'AUDIT_EMP_FK'"),
              QStringList{"DEMO." + Named("EMPLOYEES", "P") + "|CASCADE"});
}

// ------------------------------------------------------------------------------ the hosts

TEST_F(DemoAddConstraint, HostsShowTheConstraintAndOpenTheWindowOnTheirConnection)
{
    // the stored-object panel's General tab of a constraint
    ucObjOther::Register();
    const QString fk = Rows(db, "select constraint_name from user_constraints where table_name = 'EMPLOYEES' and constraint_type = "
                                "'R' order by 1")
                           .value(0);
    ucObjOther o;
    o.resize(700, 500);
    o.oraDatabase = db;
    int kind = 7;
    o.InitTab(kind);
    o.sUser = "DEMO";
    o.sObject = fk;
    o.show();
    o.DisObject();
    EXPECT_EQ(o.SelectedTabKey(), "General");
    auto* c = o.findChild<ucAddConstraint*>("ucAddConstraint1");
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->isVisible());
    EXPECT_EQ(c->gMode, 1);
    EXPECT_EQ(c->cmbType->currentText(), "FOREIGN");
    EXPECT_EQ(c->cmbRefSchema->currentText(), "DEMO");
    EXPECT_FALSE(c->cmbRefTable->currentText().isEmpty());
    EXPECT_TRUE(c->txtName->isReadOnly());
    o.SelectTab("Info");
    EXPECT_FALSE(c->isVisible());

    // the table detail panel's Foreign Keys tab shows its first key below the list
    ucTableDetail t;
    t.resize(1000, 700);
    t.oraDatabase = db;
    t.oraSession = db->Session();
    t.sUser = "DEMO";
    t.sObject = "EMPLOYEES";
    t.show();
    t.TabKey = "Foreign Keys";
    t.DisTable();
    ASSERT_NE(t.ucAddConstraint1, nullptr);
    EXPECT_TRUE(t.ucAddConstraint1->isVisible());
    EXPECT_EQ(t.ucAddConstraint1->txtName->text(), t.msFlexFrame->TextMatrix(1, 1));
    EXPECT_EQ(t.ucAddConstraint1->cmbType->currentText(), "FOREIGN");
    EXPECT_FALSE(t.ucAddConstraint1->cmdCreate->isVisible());
    t.TabKey = "Constraints";
    t.DisTable();
    EXPECT_EQ(t.ucAddConstraint1->txtName->text(), t.msFlexFrame->TextMatrix(1, 1));
    t.SubTableClick("new");
    frmAddConstraint* fromTable = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<frmAddConstraint*>(w); f && f->isVisible())
            fromTable = f;
    ASSERT_NE(fromTable, nullptr);
    EXPECT_EQ(fromTable->ucAddConstraint1->cmbTable->currentText(), "EMPLOYEES");
    fromTable->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // the window: one per opening, on the opener's database and worker, beyond the opener's life
    ASSERT_TRUE(DialogOpeners::Has("AddConstraint"));
    auto worker = std::make_unique<WorkerThread>();
    host.AddConstraint(db, "DEMO", "EMPLOYEES", "DEMO", "DEMO", worker.get());
    host.AddConstraint(db, "DEMO", "", "DEMO", "DEMO", worker.get());
    QList<frmAddConstraint*> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<frmAddConstraint*>(w); f && f->isVisible())
            windows << f;
    ASSERT_EQ(windows.size(), 2);
    frmAddConstraint* w = windows[0]->ucAddConstraint1->cmbTable->currentText() == "EMPLOYEES" ? windows[0] : windows[1];
    EXPECT_EQ(w->windowTitle(), "DEMO@DEMO - Add Constraint");
    EXPECT_EQ(w->ucAddConstraint1->oraDatabase, db);
    EXPECT_EQ(w->ucAddConstraint1->sessionWorker, worker.get());
    worker.reset();
    EXPECT_EQ(w->ucAddConstraint1->sessionWorker, nullptr);
    DropDown(w->ucAddConstraint1->cmbTable);
    EXPECT_GT(w->ucAddConstraint1->cmbTable->count(), 3);
    for (frmAddConstraint* f : windows)
        f->close();
}

// ------------------------------------------------------------------------------------- ODBC

// The describe and list statements through unixODBC and SQLite's ODBC driver, over tables
// shaped as the dictionary views.

class OdbcAddConstraint : public OdbcFixture {
protected:
    void SetUp() override
    {
        OdbcFixture::SetUp();
        if (IsSkipped())
            return;
        for (const char* t : {"all_constraints", "all_cons_columns", "all_tables"})
            db->ExecuteSQL(QString("drop table if exists %1").arg(t));
        db->ExecuteSQL("create table all_constraints (owner varchar(30), constraint_name varchar(30), constraint_type varchar(1), "
                       "table_name varchar(30), search_condition varchar(400), r_owner varchar(30), r_constraint_name varchar(30), "
                       "delete_rule varchar(9), status varchar(8), \"deferrable\" varchar(14), \"deferred\" varchar(9), validated varchar(13), "
                       "rely varchar(4))");
        db->ExecuteSQL("insert into all_constraints values ('SALES', 'CUST_PK', 'P', 'CUSTOMERS', null, null, null, null, 'ENABLED', "
                       "'NOT DEFERRABLE', 'IMMEDIATE', 'VALIDATED', null)");
        db->ExecuteSQL("insert into all_constraints values ('APP', 'ORD_FK', 'R', 'ORDERS', null, 'SALES', 'CUST_PK', 'CASCADE', "
                       "'ENABLED', 'NOT DEFERRABLE', 'IMMEDIATE', 'VALIDATED', null)");
        db->ExecuteSQL("create table all_cons_columns (owner varchar(30), constraint_name varchar(30), table_name varchar(30), "
                       "column_name varchar(30), position integer)");
        db->ExecuteSQL("insert into all_cons_columns values ('SALES', 'CUST_PK', 'CUSTOMERS', 'ID', 1)");
        db->ExecuteSQL("insert into all_cons_columns values ('APP', 'ORD_FK', 'ORDERS', 'CUST_ID', 1)");
        db->ExecuteSQL("create table all_tables (owner varchar(30), table_name varchar(30))");
        db->ExecuteSQL("insert into all_tables values ('APP', 'ORDERS')");
        db->ExecuteSQL("insert into all_tables values ('APP', 'ITEMS')");
        db->ExecuteSQL("insert into all_tables values ('SALES', 'CUSTOMERS')");
    }
    RecordingDialogs dialogs;
};

TEST_F(OdbcAddConstraint, DescribesAForeignKeyToAnotherSchemaAndListsTables)
{
    auto p = std::make_unique<ucAddConstraint>();
    p->gMode = 1;
    p->oraDatabase = db;
    p->sUser = "APP";
    p->sObject = "ORD_FK";
    p->DescObj();
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();
    EXPECT_EQ(p->cmbType->currentText(), "FOREIGN");
    EXPECT_EQ(p->cmbRefSchema->currentText(), "SALES");
    EXPECT_EQ(p->cmbRefTable->currentText(), "CUSTOMERS");
    EXPECT_EQ(GridRows(p->flexConDef), QStringList{"CUST_ID|ID"});
    EXPECT_TRUE(p->chkCascade->isChecked());

    auto e = Panel(db, "APP", "");
    DropDown(e->cmbTable);
    QStringList tables;
    for (int i = 0; i < e->cmbTable->count(); ++i)
        tables << e->cmbTable->itemText(i);
    EXPECT_EQ(tables, (QStringList{"ITEMS", "ORDERS"}));
}
