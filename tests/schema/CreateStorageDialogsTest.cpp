// The Create Sequence, Synonym, DB Link, Tablespace, Datafile, Rollback Segment and Redo Log
// Group dialogs on the demo instance (what they create read back from the dictionary, what
// the instance cannot keep refused with the values left in place) and on a scripted server.
#include "common/DialogOpeners.h"
#include "common/ObjectDialog.h"
#include "controls/editor/rtCM.h"
#include "controls/flexgrid/FlexGrid.h"
#include "controls/flexgrid/FlexGridRoutines.h"
#include "mainwindow/MDIForm1.h"
#include "mainwindow/TestWindows.h"
#include "ora/OraDynaset.h"
#include "ora/OraParameter.h"
#include "ora/OraParameters.h"
#include "platform/ProgramFolder.h"
#include "schema/LookupCombo.h"
#include "schema/SchemaWindowKinds.h"
#include "schema/frmCreateDBLINK.h"
#include "schema/frmCreateDatafile.h"
#include "schema/frmCreateRedo.h"
#include "schema/frmCreateRollback.h"
#include "schema/frmCreateSequence.h"
#include "schema/frmCreateSynonym.h"
#include "schema/frmCreateTablespace.h"
#include "Typing.h"
#include "support/PictureFolder.h"
#include "support/QuietMainWindowHost.h"
#include "support/RecordingDialogs.h"
#include "support/ora/DemoQueries.h"
#include "support/ora/ScriptedFixture.h"
#include "WhileRunning.h"

#include <QCoreApplication>
#include <QThread>
#include <QElapsedTimer>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {
// The list dropped down, read behind the dialog, back and closed.
void DroppedDownHere(QComboBox* c)
{
    c->showPopup();
    QElapsedTimer t;
    t.start();
    while (c->property("loading").toBool() && t.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    EXPECT_FALSE(c->property("loading").toBool());
    c->hidePopup();
}

template <typename D> std::unique_ptr<D> OpenDialog(const OraDatabasePtr& db, const QString& user, const QString& schema = QString())
{
    auto d = std::make_unique<D>();
    d->sUser = schema.isEmpty() ? user : schema;
    d->oraDatabase = db;
    d->oraSession = db->Session();
    d->InitObject({"DEMO", user});
    return d;
}

QString Pane(CreateDialogFrame& d)
{
    return d.rTxtScript->Text().replace("\r\n", "\n").replace("\n", "\r\n");
}

void Look(QWidget& w, const QString& file)
{
    w.show();
    QApplication::processEvents();
    PictureFolder::Shot(w, file);
}
} // namespace

class CreateStorageDemo : public ::testing::Test {
protected:
    void SetUp() override { RegisterSchemaWindowKinds(); }
    RecordingDialogs dialogs;
    QuietMainWindowHost host;
    OraDatabasePtr db = Logon();
};

TEST_F(CreateStorageDemo, ASequenceIsCreatedShownAndTaken)
{
    for (const char* name : {"frmCreateSequence", "frmCreateSynonym", "frmCreateDBLINK", "frmCreateTablespace", "frmCreateDatafile",
                             "frmCreateRollback", "frmCreateRedo"}) {
        EXPECT_TRUE(ObjectDialogs::Has(name)) << name;
        EXPECT_TRUE(DialogOpeners::Has(name)) << name;
    }
    auto d = OpenDialog<frmCreateSequence>(db, "DEMO");
    EXPECT_EQ(d->windowTitle(), "DEMO@DEMO - Create Sequence");
    EXPECT_EQ(d->cmbOwner->currentText(), "DEMO");
    d->Create(); // no name: refused, nothing sent
    EXPECT_EQ(dialogs.Last().text, "Please enter the Sequence name");
    Type(d->txtTBName, "orders_seq");
    EXPECT_EQ(d->txtTBName->text(), "ORDERS_SEQ");
    Type(d->txtMax, "9999");
    d->optSize->setChecked(true);
    Type(d->txtSize, "10");
    d->ShowSQL();
    const QString sql = "CREATE SEQUENCE \"DEMO\".\"ORDERS_SEQ\"  INCREMENT BY 1 START WITH 1 MAXVALUE 9999 MINVALUE 1  NOCYCLE CACHE 10  NOORDER ";
    EXPECT_EQ(Pane(*d), sql);
    Look(*d, "create_sequence.png");
    d->Create();
    EXPECT_EQ(dialogs.Last().text, "Sequence created successfully");
    EXPECT_EQ(Rows(db, "SELECT max_value, cache_size, order_flag FROM ALL_SEQUENCES WHERE sequence_name = 'ORDERS_SEQ'"),
              QStringList{"9999|10|N"});
    EXPECT_EQ(Rows(db, "SELECT ORDERS_SEQ.NEXTVAL FROM DUAL"), QStringList{"1"});
    d->Create();
    EXPECT_EQ(dialogs.Last().text, "ORA-00955: name is already used by an existing object");
    // another schema without the right to it
    d->cmbOwner->setEditText("SCOTT");
    Type(d->txtTBName, "s2");
    d->Create();
    EXPECT_EQ(dialogs.Last().text, "ORA-01031: insufficient privileges");
}

TEST_F(CreateStorageDemo, ASynonymIsQueriedByItsNameAndOneThroughALinkIsKept)
{
    auto d = OpenDialog<frmCreateSynonym>(db, "DEMO");
    EXPECT_EQ(d->cmbOwner->currentText(), "DEMO");
    EXPECT_EQ(d->cmbObjType->currentText(), "VIEW");
    EXPECT_EQ(d->cmbUserObject->currentText(), "");
    d->cmbObjType->setCurrentIndex(d->cmbObjType->findText("TABLE"));
    emit d->cmbObjType->activated(d->cmbObjType->currentIndex());
    ASSERT_GE(d->cmbUserObject->findText("EMPLOYEES"), 0);
    d->cmbUserObject->setCurrentIndex(d->cmbUserObject->findText("EMPLOYEES"));
    Type(d->txtTBName, "emps");
    d->ShowSQL();
    EXPECT_EQ(Pane(*d), "CREATE  SYNONYM \"DEMO\".\"EMPS\" FOR \"DEMO\".\"EMPLOYEES\"");
    Look(*d, "create_synonym.png");
    d->Create();
    EXPECT_EQ(dialogs.Last().text, "Synonym created successfully");
    EXPECT_EQ(Rows(db, "SELECT count(*) FROM EMPS"), Rows(db, "SELECT count(*) FROM EMPLOYEES"));

    // through a link: kept with its link, and a query through it reaches no other database
    d->optdbRemote->click();
    EXPECT_TRUE(!d->frmRemote->isHidden() && d->frmLocalObject->isHidden());
    d->cmbDBLink->setEditText("far_away");
    Type(d->txtSchema, "scott");
    Type(d->txtObject, "emp");
    Type(d->txtTBName, "far_emp");
    d->Create();
    EXPECT_EQ(dialogs.Last().text, "Synonym created successfully");
    EXPECT_EQ(Rows(db, "SELECT table_owner, table_name, db_link FROM USER_SYNONYMS WHERE synonym_name = 'FAR_EMP'"),
              QStringList{"SCOTT|EMP|FAR_AWAY"});
    EXPECT_EQ(ErrorCode([&] { Rows(db, "SELECT * FROM FAR_EMP"); }), 12154);
    EXPECT_EQ(ErrorCode([&] { Rows(db, "SELECT * FROM scott.emp@far_away"); }), 12154);
    EXPECT_EQ(Rows(db, "SELECT 'a@b' FROM DUAL"), QStringList{"a@b"});
    // a public one needs the right to it
    d->chkPublic->setChecked(true);
    d->Create();
    EXPECT_EQ(dialogs.Last().text, "ORA-01031: insufficient privileges");
}

TEST_F(CreateStorageDemo, ALinkIsKeptWithoutItsPasswordWhichThePaneNeverShows)
{
    auto d = OpenDialog<frmCreateDBLINK>(db, "DEMO");
    Type(d->txtTBName, "sales_link");
    d->Create();
    EXPECT_EQ(dialogs.Last().text, "Please enter the Service name");
    d->optFixedUser->click();
    Type(d->txtUsername, "scott");
    Type(d->txtPassword, "Tiger1");
    Type(d->txtService, "sales");
    d->ShowSQL();
    EXPECT_EQ(Pane(*d), "CREATE  DATABASE LINK \"SALES_LINK\"  CONNECT TO \"SCOTT\" IDENTIFIED BY \"********\"  USING 'sales'");
    Look(*d, "create_dblink.png");
    d->Create();
    EXPECT_FALSE(Pane(*d).contains("Tiger1"));
    EXPECT_EQ(dialogs.Last().text, "DB Link created successfully");
    EXPECT_EQ(Rows(db, "SELECT db_link, username, password, host FROM USER_DB_LINKS"), QStringList{"SALES_LINK|SCOTT||sales"});
    EXPECT_EQ(Rows(db, "SELECT owner FROM ALL_DB_LINKS WHERE db_link = 'SALES_LINK'"), QStringList{"DEMO"});
    // the instance's own views of what ran keep the statement, never its password
    auto system = Logon("system/manager");
    EXPECT_EQ(Rows(system, "SELECT count(*) FROM v$sql WHERE sql_text LIKE '%DATABASE LINK \"SALES_LINK\"%IDENTIFIED BY ********%'"),
              QStringList{"1"});
    EXPECT_EQ(Rows(system, "SELECT count(*) FROM v$sql WHERE sql_text LIKE '%Tiger1%'"), QStringList{"0"});
    d->Create();
    EXPECT_EQ(dialogs.Last().text, "ORA-02011: duplicate database link name");
    d->chkPublic->setChecked(true);
    d->Create();
    EXPECT_EQ(dialogs.Last().text, "ORA-01031: insufficient privileges");
}

// Blanks alone are no name; a fixed user chosen and then taken back leaves no trace.
TEST_F(CreateStorageDemo, ABlankLinkNameIsRefusedAndAFixedUserTakenBackIsLeftOut)
{
    auto d = OpenDialog<frmCreateDBLINK>(db, "DEMO");
    // the frame's border is fixed, with no minimise or maximise box
    EXPECT_EQ(d->minimumSize(), d->maximumSize());
    EXPECT_FALSE(d->windowFlags() & (Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint));
    Type(d->txtTBName, "   ");
    Type(d->txtService, "sales");
    d->Create();
    EXPECT_EQ(dialogs.Last().text, "Please enter the DB Link name");
    EXPECT_EQ(Rows(db, "SELECT count(*) FROM USER_DB_LINKS"), QStringList{"0"});
    Type(d->txtTBName, "hq_link");
    d->optFixedUser->click();
    Type(d->txtUsername, "scott");
    Type(d->txtPassword, "Tiger1");
    d->optCurrentUser->click();
    d->ShowSQL();
    EXPECT_EQ(Pane(*d), "CREATE  DATABASE LINK \"HQ_LINK\"  CONNECT TO CURRENT_USER  USING 'sales'");
    d->Create();
    EXPECT_EQ(dialogs.Last().text, "DB Link created successfully");
    EXPECT_EQ(Rows(db, "SELECT db_link, username FROM USER_DB_LINKS"), QStringList{"HQ_LINK|CURRENT_USER"});
}

TEST_F(CreateStorageDemo, ATablespaceOfTwoFilesIsRefusedWithItsValuesKept)
{
    auto system = Logon("system/manager");
    auto d = OpenDialog<frmCreateTablespace>(system, "SYSTEM");
    EXPECT_GE(d->MajorVersion(), 9);
    EXPECT_FALSE(d->optExtMgtDict->isEnabled());
    Type(d->txtTablespace, "app_data");
    Type(d->txtDatafile, "/u01/app01.dbf");
    d->cmdNew->click();
    Type(d->txtDatafile, "/u01/app02.dbf");
    d->chkAuto->click();
    Type(d->txtIncrement, "1");
    d->cmdNew->click();
    ASSERT_EQ(d->Files().size(), 2);
    d->cmdNew->click();
    EXPECT_EQ(dialogs.Last().text, "Duplicated datafile name !");
    d->ShowSQL();
    const QString sql = "CREATE TABLESPACE \"APP_DATA\"  LOGGING  DATAFILE \r\n '/u01/app01.dbf' SIZE 5M  ,\r\n"
                        " '/u01/app02.dbf' SIZE 5M   AUTOEXTEND ON  NEXT 1M MAXSIZE UNLIMITED \r\n"
                        " EXTENT MANAGEMENT LOCAL  SEGMENT SPACE MANAGEMENT  AUTO ";
    EXPECT_EQ(Pane(*d), sql);
    d->HideScript();
    Look(*d, "create_tablespace_general.png");
    d->TabStrip1->setCurrentIndex(1);
    Look(*d, "create_tablespace_storage.png");
    d->Create();
    EXPECT_EQ(dialogs.Last().text, "ORA-03001: unimplemented feature (tablespaces and their files in the demo instance)");
    EXPECT_EQ(d->txtTablespace->text(), "APP_DATA");
    EXPECT_EQ(d->Files().size(), 2);
    Type(d->txtTablespace, "users");
    d->Create();
    EXPECT_EQ(dialogs.Last().text, "ORA-01543: tablespace 'USERS' already exists");

    // the rules of the type and allocation options
    d->optTemp->click();
    EXPECT_FALSE(d->optExtAutomatic->isEnabled());
    EXPECT_TRUE(d->optExtUniform->isChecked());
    EXPECT_TRUE(d->frmSpaceMgt->isHidden());
    EXPECT_TRUE(d->frmlogging->isHidden());
    d->optPermanent->click();
    EXPECT_TRUE(d->optExtAutomatic->isEnabled());
    EXPECT_FALSE(d->frmSpaceMgt->isHidden());
    d->optExtAutomatic->click();
    EXPECT_TRUE(d->frmExtent->isHidden());
    d->optExtUniform->click();
    EXPECT_FALSE(d->frmExtent->isHidden());

    // as DEMO: no right to it
    auto mine = OpenDialog<frmCreateTablespace>(db, "DEMO");
    Type(mine->txtTablespace, "t2");
    mine->Create();
    EXPECT_EQ(dialogs.Last().text, "ORA-01031: insufficient privileges");
}

TEST_F(CreateStorageDemo, DatafileRollbackAndRedoAnswerTheirChecks)
{
    auto system = Logon("system/manager");
    auto f = OpenDialog<frmCreateDatafile>(system, "SYSTEM");
    EXPECT_GE(f->cmbTablespace->findText("USERS"), 0);
    f->cmbTablespace->setEditText("NOWHERE");
    Type(f->txtDatafile, "/u01/x.dbf");
    f->Create();
    EXPECT_EQ(dialogs.Last().text, "ORA-00959: tablespace 'NOWHERE' does not exist");
    f->FixTablespace("USERS");
    EXPECT_FALSE(f->cmbTablespace->isEnabled());
    f->Create();
    EXPECT_EQ(dialogs.Last().text, "ORA-03001: unimplemented feature (new datafiles in the demo instance)");
    Look(*f, "create_datafile.png");
    // a fixed tablespace the list lacks is still the dictionary's name, not a typed one
    auto fixed = OpenDialog<frmCreateDatafile>(system, "SYSTEM");
    fixed->FixTablespace("MixedTs");
    Type(fixed->txtDatafile, "/u01/m.dbf");
    EXPECT_TRUE(fixed->GetCreateSQL().startsWith("ALTER TABLESPACE \"MixedTs\" ADD ")) << qPrintable(fixed->GetCreateSQL());
    fixed->Create();
    EXPECT_EQ(dialogs.Last().text, "ORA-00959: tablespace 'MixedTs' does not exist");

    auto r = OpenDialog<frmCreateRollback>(system, "SYSTEM");
    Type(r->txtName, "rbs1");
    r->cmbTablespace->setCurrentIndex(r->cmbTablespace->findText("USERS"));
    r->Create();
    EXPECT_TRUE(dialogs.Last().text.startsWith("ORA-03001: unimplemented feature (rollback segments"));
    EXPECT_TRUE(Pane(*r).endsWith("\r\n<EXECUTE>\r\nCREATE ROLLBACK SEGMENT \"RBS1\"\r\nTABLESPACE \"USERS\"\r\nSTORAGE (   MAXEXTENTS  UNLIMITED )"
                                  "\r\n<RESULT>\r\nORA-03001: unimplemented feature (rollback segments in the demo instance)\r\n"))
        << qPrintable(Pane(*r));
    Look(*r, "create_rollback.png");

    auto g = OpenDialog<frmCreateRedo>(system, "SYSTEM");
    const QStringList next = Rows(system, "select max(group#)+1 from v$logfile");
    EXPECT_EQ(g->txtName->text(), next.value(0));
    g->Create();
    EXPECT_EQ(dialogs.Last().text, g->txtName->text().isEmpty() ? "Please enter the Redo Log Group name" : "Please enter Redo Log file memebers !");
    Type(g->txtName, "7");
    Type(g->txtFile, "/u01/redo07a.log");
    g->cmdAdd->click();
    g->cmdAdd->click();
    EXPECT_EQ(dialogs.Last().text, "File already exists !");
    Type(g->txtFile, "/u02/redo07b.log");
    g->cmdAdd->click();
    EXPECT_EQ(g->Members(), (QStringList{"/u01/redo07a.log", "/u02/redo07b.log"}));
    g->ShowDeleteButton(2); // the empty last row: nothing to delete
    g->cmdDelObject->click();
    EXPECT_EQ(g->Members().size(), 2);
    Look(*g, "create_redo.png");
    g->Create();
    EXPECT_EQ(dialogs.Last().text, "ORA-03001: unimplemented feature (new redo log files in the demo instance)");
    EXPECT_EQ(Pane(*g), "ALTER DATABASE ADD LOGFILE GROUP 7\r\n('/u01/redo07a.log','/u02/redo07b.log') SIZE 1024K");

    auto mine = OpenDialog<frmCreateRedo>(db, "DEMO");
    Type(mine->txtName, "8");
    Type(mine->txtFile, "r.log");
    mine->cmdAdd->click();
    mine->Create();
    EXPECT_EQ(dialogs.Last().text, "ORA-01031: insufficient privileges");

    // as DEMO the datafile and the rollback segment are refused before anything else
    auto demoFile = OpenDialog<frmCreateDatafile>(db, "DEMO");
    demoFile->cmbTablespace->setEditText("USERS");
    Type(demoFile->txtDatafile, "/u01/d.dbf");
    demoFile->Create();
    EXPECT_EQ(dialogs.Last().text, "ORA-01031: insufficient privileges");
    auto demoRollback = OpenDialog<frmCreateRollback>(db, "DEMO");
    Type(demoRollback->txtName, "rbs2");
    demoRollback->cmbTablespace->setEditText("USERS");
    demoRollback->Create();
    EXPECT_EQ(dialogs.Last().text, "ORA-01031: insufficient privileges");
    // the CREATE failed: its ONLINE is never run
    EXPECT_EQ(Pane(*demoRollback).count("<EXECUTE>"), 1) << qPrintable(Pane(*demoRollback));
    EXPECT_FALSE(Pane(*demoRollback).contains("ONLINE\r\n<RESULT>"));
}

TEST_F(CreateStorageDemo, TheSynonymListsAreReadOnceAndKeepWhatTheBoxesShow)
{
    auto system = Logon("system/manager");
    const auto reads = [&] {
        return Rows(system, "SELECT nvl(sum(executions), 0) FROM v$sql WHERE sql_text = 'select username from sys.all_users order by 1'")
            .value(0)
            .toInt();
    };
    auto d = OpenDialog<frmCreateSynonym>(db, "DEMO");
    d->show();
    EXPECT_EQ(d->cmbOwner->count(), 0); // nothing read before the first drop-down
    const int before = reads();
    d->cmbOwner->setEditText("sc");
    DroppedDownHere(d->cmbOwner);
    const int schemas = d->cmbOwner->count();
    EXPECT_GE(d->cmbOwner->findText("DEMO"), 0);
    EXPECT_EQ(d->cmbOwner->currentText(), "sc"); // the typed text stays
    DroppedDownHere(d->cmbOwner);
    EXPECT_EQ(d->cmbOwner->count(), schemas);
    EXPECT_EQ(reads(), before + 1);
    DroppedDownHere(d->cmbUser);
    EXPECT_EQ(d->cmbUser->currentText(), "DEMO"); // the proposed schema stays
    EXPECT_EQ(reads(), before + 2);

    // choosing a schema from its list reloads the objects; typing one does not
    d->cmbObjType->setCurrentIndex(d->cmbObjType->findText("TABLE"));
    emit d->cmbObjType->activated(d->cmbObjType->currentIndex());
    ASSERT_GE(d->cmbUserObject->findText("EMPLOYEES"), 0);
    const int tables = d->cmbUserObject->count();
    QTest::keyClicks(d->cmbUser->lineEdit(), "X");
    EXPECT_EQ(d->cmbUserObject->count(), tables);
    const int other = d->cmbUser->findText("DEMO") == 0 ? 1 : 0;
    ASSERT_LT(other, d->cmbUser->count());
    const QString owner = d->cmbUser->itemText(other);
    d->cmbUser->setCurrentIndex(other);
    emit d->cmbUser->activated(other);
    EXPECT_EQ(d->cmbUserObject->findText("EMPLOYEES"), -1) << qPrintable(owner);
    EXPECT_EQ(d->cmbUserObject->count(),
              Rows(db, "SELECT count(*) FROM all_objects WHERE object_type = 'TABLE' AND owner = '" + owner + "'").value(0).toInt());

    // the link list: read when Remote is first chosen, its first entry selected, not read again
    auto s = OpenDialog<frmCreateSynonym>(system, "SYSTEM");
    Rows(system, "CREATE DATABASE LINK lists_a USING 'a'");
    const QStringList links = Rows(system, "select db_link from sys.DBA_DB_LINKS order by 1");
    ASSERT_FALSE(links.isEmpty());
    s->cmbUserObject->setEditText("LOCAL_OBJ");
    s->optdbRemote->click();
    EXPECT_FALSE(s->frmRemote->isHidden());
    EXPECT_EQ(s->cmbDBLink->count(), links.size());
    EXPECT_EQ(s->cmbDBLink->currentText(), links.first());
    Rows(system, "CREATE DATABASE LINK lists_b USING 'b'");
    Type(s->txtSchema, "scott");
    Type(s->txtObject, "emp");
    Type(s->txtTBName, "far");
    s->optdbLocal->click();
    s->optdbRemote->click();
    EXPECT_EQ(s->cmbDBLink->count(), links.size());
    // both frames keep their values; only the chosen one's enter the statement
    s->optdbLocal->click();
    EXPECT_EQ(s->txtSchema->text(), "scott");
    EXPECT_TRUE(s->GetCreateSQL().endsWith(" FOR \"SYSTEM\".\"LOCAL_OBJ\"")) << qPrintable(s->GetCreateSQL());
    s->optdbRemote->click();
    EXPECT_EQ(s->cmbUserObject->currentText(), "LOCAL_OBJ");
    EXPECT_TRUE(s->GetCreateSQL().endsWith(" FOR \"SCOTT\".\"EMP\"@" + links.first())) << qPrintable(s->GetCreateSQL());
    Look(*s, "create_synonym_remote.png");
    Rows(system, "DROP DATABASE LINK lists_a");
    Rows(system, "DROP DATABASE LINK lists_b");
}

TEST_F(CreateStorageDemo, AGroupOrAFileTheDatabaseHasIsRefusedAsTheServerDoes)
{
    auto system = Logon("system/manager");
    const QStringList groups = Rows(system, "SELECT group# FROM v$logfile ORDER BY 1");
    ASSERT_FALSE(groups.isEmpty());
    auto g = OpenDialog<frmCreateRedo>(system, "SYSTEM");
    Type(g->txtName, groups.first());
    Type(g->txtFile, "/u01/redo_again.log");
    g->cmdAdd->click();
    g->Create();
    EXPECT_EQ(dialogs.Last().text, "ORA-01184: logfile group " + groups.first() + " already exists");
    EXPECT_EQ(g->Members(), QStringList{"/u01/redo_again.log"}); // kept for another try

    const QStringList files = Rows(system, "SELECT file_name FROM dba_data_files WHERE tablespace_name = 'USERS' ORDER BY 1");
    ASSERT_FALSE(files.isEmpty());
    auto f = OpenDialog<frmCreateDatafile>(system, "SYSTEM");
    f->FixTablespace("USERS");
    Type(f->txtDatafile, files.first());
    f->Create();
    EXPECT_EQ(dialogs.Last().text, "ORA-01537: cannot add file '" + files.first() + "' - file already part of database");
    auto t = OpenDialog<frmCreateTablespace>(system, "SYSTEM");
    Type(t->txtTablespace, "again");
    Type(t->txtDatafile, "/u01/new.dbf");
    t->cmdNew->click();
    Type(t->txtDatafile, files.first());
    t->cmdNew->click();
    t->Create();
    EXPECT_EQ(dialogs.Last().text, "ORA-01537: cannot add file '" + files.first() + "' - file already part of database");
    // a new file and a new group still reach the instance's own limit
    Type(f->txtDatafile, "/u01/brand_new.dbf");
    f->Create();
    EXPECT_EQ(dialogs.Last().text, "ORA-03001: unimplemented feature (new datafiles in the demo instance)");
}

class CreateStorageScripted : public ScriptedFixture {
protected:
    void SetUp() override
    {
        ScriptedFixture::SetUp();
        RegisterSchemaWindowKinds();
    }
    RecordingDialogs dialogs;
    QuietMainWindowHost host;
};

TEST_F(CreateStorageScripted, TheRollbackRunStopsAtTheFailingStatement)
{
    driver->OnQuery("select tablespace_name  from dba_tablespaces order by 1", QStringList{"TABLESPACE_NAME"}, {{OraValue("RBS")}});
    auto r = OpenDialog<frmCreateRollback>(db, "SCOTT");
    EXPECT_EQ(r->cmbTablespace->currentText(), "RBS");
    Type(r->txtName, "r1");
    const QString create = "CREATE ROLLBACK SEGMENT \"R1\"\r\nTABLESPACE \"RBS\"\r\nSTORAGE (   MAXEXTENTS  UNLIMITED )";
    driver->OnExecute(create);
    driver->OnError("ALTER ROLLBACK SEGMENT \"R1\" ONLINE", 1598, "rollback segment 'R1' is not online");
    driver->OnExecute(create + " \r\n"); // alone, the statement keeps its line break
    r->Create();
    EXPECT_EQ(dialogs.Last().text, "ORA-01598: rollback segment 'R1' is not online\r\n\r\nThe rollback segment was created and stays offline.");
    const QString log = Pane(*r);
    EXPECT_EQ(log.count("<EXECUTE>"), 2);
    EXPECT_TRUE(log.contains("<RESULT>\r\nCommand executed successfully\r\n"));
    EXPECT_TRUE(log.endsWith("ONLINE\r\n<RESULT>\r\nORA-01598: rollback segment 'R1' is not online\r\n"));
    // offline: one statement, one entry of each
    r->optOffline->setChecked(true);
    r->Create();
    EXPECT_EQ(dialogs.Last().text, "Rollback Segment created successfully");
    EXPECT_EQ(Pane(*r).count("<EXECUTE>"), 1);
}

TEST_F(CreateStorageScripted, AVersion8ServerOffersTheDictionaryAndTemporaryDictionaryTablespaces)
{
    driver->SetBanner("Oracle8i Enterprise Edition Release 8.1.7.0.0 - Production", "8.1.7.0.0");
    auto d = OpenDialog<frmCreateTablespace>(Open(), "SCOTT");
    EXPECT_EQ(d->MajorVersion(), 8);
    EXPECT_TRUE(d->optExtMgtDict->isEnabled());
    EXPECT_TRUE(d->frmSpaceMgt->isHidden());
    Type(d->txtTablespace, "tmp8");
    d->optTemp->click();
    d->optExtMgtDict->click();
    EXPECT_FALSE(d->frmDict->isHidden());
    EXPECT_TRUE(d->frmLocal->isHidden());
    const QString sql = "CREATE TABLESPACE \"TMP8\"  LOGGING  DATAFILE \r\n EXTENT MANAGEMENT DICTIONARY  TEMPORARY ";
    driver->OnExecute(sql);
    d->Create();
    EXPECT_EQ(dialogs.Last().text, "Tablespace created successfully");
    EXPECT_EQ(driver->Statements().last(), sql);
}

TEST_F(CreateStorageScripted, OnTheCallersSessionOnlyTheDialogsOwnBindsGoOnClosing)
{
    db->Parameters().Add("caller", OraValue("kept"), 1);
    const QString objects = "select object_name from sys.all_objects where object_type = :object_type and owner = :owner order by object_name";
    driver->OnQuery(objects, QStringList{"OBJECT_NAME"}, {{OraValue("EMP")}});
    auto d = std::make_unique<frmCreateSynonym>();
    d->SetCallersSession();
    d->sUser = "SCOTT";
    d->oraDatabase = db;
    d->oraSession = session;
    d->InitObject({"DEMO", "SCOTT"});
    d->LoadObjectList();
    EXPECT_EQ(d->cmbUserObject->currentText(), "EMP");
    EXPECT_EQ(db->Parameters().Count(), 3);
    d->close();
    ASSERT_EQ(db->Parameters().Count(), 1);
    EXPECT_EQ(db->Parameters()[0].Name(), "caller");
}

TEST_F(CreateStorageScripted, ARedoGroupQueryThatFailsShowsTheServersTextAndKeepsTheTitle)
{
    driver->OnError("select max(group#)+1 from v$logfile", 942, "table or view does not exist");
    auto d = OpenDialog<frmCreateRedo>(db, "SCOTT");
    EXPECT_EQ(dialogs.Last().text, "ORA-00942: table or view does not exist");
    EXPECT_EQ(d->windowTitle(), "Create Redo Log Group");
    EXPECT_EQ(d->txtName->text(), "");
}

TEST_F(CreateStorageScripted, AFailureWithoutServerTextIsNoSuccess)
{
    auto d = OpenDialog<frmCreateDBLINK>(db, "SCOTT");
    Type(d->txtTBName, "l");
    Type(d->txtService, "x");
    driver->OnError("CREATE  DATABASE LINK \"L\"  CONNECT TO CURRENT_USER  USING 'x'", 3113, "");
    d->Create();
    // the failure's own description, not a success nor a text of the dialog's
    EXPECT_TRUE(dialogs.Last().text.startsWith("ORA-03113")) << qPrintable(dialogs.Last().text);
    // an empty statement never reaches the server
    driver->ClearCalls();
    EXPECT_EQ(d->GetRecordSet(" \r\n"), "There is no statement to run.");
    EXPECT_TRUE(driver->Statements().isEmpty()) << qPrintable(driver->Statements().join(" | "));
}

TEST_F(CreateStorageScripted, AClosePressedWhileTheStatementRunsClosesOnceItsAnswerIsShown)
{
    auto d = OpenDialog<frmCreateDBLINK>(db, "SCOTT");
    d->show();
    Type(d->txtTBName, "l");
    Type(d->txtService, "x");
    bool stillOpen = false;
    WhileRunning(driver->OnExecute("CREATE  DATABASE LINK \"L\"  CONNECT TO CURRENT_USER  USING 'x'"), [&] {
        d->close();
        stillOpen = d->isVisible() && d->oraDatabase != nullptr;
    });
    d->Create();
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(dialogs.Last().text, "DB Link created successfully");
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->oraDatabase, nullptr);
}

TEST_F(CreateStorageScripted, AMissingInputIsRefusedInOrderAndNothingIsSent)
{
    using Make = std::function<std::unique_ptr<CreateDialogFrame>()>;
    const struct Case {
        Make make;
        const char* message;
    } cases[] = {
        {[&] {
             auto d = OpenDialog<frmCreateDatafile>(db, "SCOTT");
             d->txtSize->clear(); // the name is asked for first
             return std::unique_ptr<CreateDialogFrame>(std::move(d));
         },
         "Please enter the Datafile name"},
        {[&] {
             auto d = OpenDialog<frmCreateDatafile>(db, "SCOTT");
             Type(d->txtDatafile, "/u01/a.dbf");
             d->txtSize->clear();
             return std::unique_ptr<CreateDialogFrame>(std::move(d));
         },
         "Please enter the file size"},
        {[&] { return std::unique_ptr<CreateDialogFrame>(OpenDialog<frmCreateDBLINK>(db, "SCOTT")); }, "Please enter the DB Link name"},
        {[&] { return std::unique_ptr<CreateDialogFrame>(OpenDialog<frmCreateRollback>(db, "SCOTT")); },
         "Please enter the Rollback Segment name"},
        {[&] { return std::unique_ptr<CreateDialogFrame>(OpenDialog<frmCreateTablespace>(db, "SCOTT")); },
         "Please enter the tablespace name"},
        {[&] { return std::unique_ptr<CreateDialogFrame>(OpenDialog<frmCreateSynonym>(db, "SCOTT")); }, "Please enter the Synonym name"},
        {[&] {
             auto d = OpenDialog<frmCreateRedo>(db, "SCOTT");
             Type(d->txtName, "4");
             Type(d->txtFile, "/u01/r.log");
             d->cmdAdd->click();
             d->ShowDeleteButton(0);
             d->cmdDelObject->click(); // the only member removed: members are asked for again
             return std::unique_ptr<CreateDialogFrame>(std::move(d));
         },
         "Please enter Redo Log file memebers !"},
    };
    for (const Case& c : cases) {
        auto d = c.make();
        driver->ClearCalls();
        d->Create();
        EXPECT_EQ(dialogs.Last().text, c.message);
        EXPECT_TRUE(driver->Statements().isEmpty()) << c.message << ": " << qPrintable(driver->Statements().join(" | "));
    }
    // a blank file name is no member
    auto redo = OpenDialog<frmCreateRedo>(db, "SCOTT");
    Type(redo->txtFile, "   ");
    redo->cmdAdd->click();
    EXPECT_EQ(dialogs.Last().text, "Please enter log file name !");
    EXPECT_TRUE(redo->Members().isEmpty());
}

TEST_F(CreateStorageScripted, EachOptionRuleShowsEnablesSelectsOrClearsItsControls)
{
    const auto tablespace = [&] {
        auto d = OpenDialog<frmCreateTablespace>(db, "SCOTT");
        d->show();
        return d;
    };
    const struct Rule {
        const char* rule;
        std::function<void()> check;
    } rules[] = {
        {"tablespace: Unlimited extents empties and disables the number, unchecked enables it",
         [&] {
             auto d = tablespace();
             Type(d->txtMAXEXTENTS, "121");
             d->chkUnlimited->click();
             EXPECT_EQ(d->txtMAXEXTENTS->text(), "");
             EXPECT_FALSE(d->txtMAXEXTENTS->isEnabled());
             d->chkUnlimited->click();
             EXPECT_TRUE(d->txtMAXEXTENTS->isEnabled());
         }},
        {"tablespace: a key in the extent number unchecks Unlimited",
         [&] {
             auto d = tablespace();
             d->chkUnlimited->setChecked(true);
             QTest::keyClicks(d->txtMAXEXTENTS, "7");
             EXPECT_FALSE(d->chkUnlimited->isChecked());
             EXPECT_EQ(d->txtMAXEXTENTS->text(), "7");
         }},
        {"tablespace: a key in the maximum size selects Size:",
         [&] {
             auto d = tablespace();
             d->chkAuto->click();
             QTest::keyClicks(d->txtMaxSize, "9");
             EXPECT_TRUE(d->optMaxSize->isChecked());
             EXPECT_FALSE(d->optUnlimited->isChecked());
         }},
        {"tablespace: Unlimited maximum size empties the size",
         [&] {
             auto d = tablespace();
             d->chkAuto->click();
             QTest::keyClicks(d->txtMaxSize, "90");
             d->optUnlimited->click();
             EXPECT_EQ(d->txtMaxSize->text(), "");
             EXPECT_TRUE(d->optUnlimited->isChecked());
         }},
        {"tablespace: Override Default Extent Values shows its panel while checked",
         [&] {
             auto d = tablespace();
             EXPECT_TRUE(d->frmExtDefault->isHidden());
             d->chkExtDefault->click();
             EXPECT_FALSE(d->frmExtDefault->isHidden());
             d->chkExtDefault->click();
             EXPECT_TRUE(d->frmExtDefault->isHidden());
         }},
        {"tablespace: AUTOEXTEND shows the increment and maximum while checked",
         [&] {
             auto d = tablespace();
             EXPECT_TRUE(d->frmMax->isHidden());
             d->chkAuto->click();
             EXPECT_FALSE(d->frmMax->isHidden());
             d->chkAuto->click();
             EXPECT_TRUE(d->frmMax->isHidden());
         }},
        {"tablespace: a tab switch applies the type rule again",
         [&] {
             auto d = tablespace();
             d->optTemp->setChecked(true); // chosen without its click: the rule has not run
             EXPECT_FALSE(d->frmStatus->isHidden());
             d->TabStrip1->setCurrentIndex(1);
             EXPECT_TRUE(d->frmStatus->isHidden());
             EXPECT_TRUE(d->frmlogging->isHidden());
             EXPECT_TRUE(d->optExtUniform->isChecked());
             EXPECT_FALSE(d->optExtAutomatic->isEnabled());
             d->optPermanent->setChecked(true);
             d->TabStrip1->setCurrentIndex(0);
             EXPECT_FALSE(d->frmStatus->isHidden());
             EXPECT_TRUE(d->optExtAutomatic->isEnabled());
         }},
        {"rollback: typing a maximum selects Value",
         [&] {
             auto r = OpenDialog<frmCreateRollback>(db, "SCOTT");
             r->show();
             r->optUnlimited->click();
             QTest::keyClicks(r->txtMax, "5");
             EXPECT_TRUE(r->optValue->isChecked());
         }},
        {"rollback: Unlimited empties the maximum and stays selected",
         [&] {
             auto r = OpenDialog<frmCreateRollback>(db, "SCOTT");
             r->show();
             Type(r->txtName, "r");
             QTest::keyClicks(r->txtMax, "5");
             r->optUnlimited->click();
             EXPECT_EQ(r->txtMax->text(), "");
             EXPECT_TRUE(r->optUnlimited->isChecked());
             EXPECT_TRUE(r->GetCreateSQL().contains("STORAGE (   MAXEXTENTS  UNLIMITED )")) << qPrintable(r->GetCreateSQL());
         }},
        {"datafile: AUTOEXTEND shows the increment and maximum while checked",
         [&] {
             auto f = OpenDialog<frmCreateDatafile>(db, "SCOTT");
             f->show();
             f->chkAuto->click();
             EXPECT_FALSE(f->frmMax->isHidden());
             f->chkAuto->click();
             EXPECT_TRUE(f->frmMax->isHidden());
         }},
        {"datafile: Maximum Size Unlimited empties the size",
         [&] {
             auto f = OpenDialog<frmCreateDatafile>(db, "SCOTT");
             f->show();
             f->chkAuto->click();
             f->Option1->click();
             QTest::keyClicks(f->txtMaxSize, "50");
             f->optUnlimited->click();
             EXPECT_EQ(f->txtMaxSize->text(), "");
         }},
        {"datafile: typing a maximum leaves Maximum Size Unlimited selected",
         [&] {
             auto f = OpenDialog<frmCreateDatafile>(db, "SCOTT");
             f->show();
             f->chkAuto->click();
             QTest::keyClicks(f->txtMaxSize, "50");
             EXPECT_TRUE(f->optUnlimited->isChecked());
             EXPECT_FALSE(f->Option1->isChecked());
         }},
    };
    for (const Rule& r : rules) {
        SCOPED_TRACE(r.rule);
        r.check();
    }
}

TEST_F(CreateStorageScripted, TheDatafileGridLoadsTheRowClickedOrEnteredAndAsksBeforeDeleting)
{
    auto d = OpenDialog<frmCreateTablespace>(db, "SCOTT");
    d->resize(900, 760);
    d->show();
    QApplication::processEvents();
    FlexGrid* grid = d->flexDatafile;
    // a narrow empty leading column, the file half the grid, the others a fifth
    EXPECT_EQ(grid->Cols(), 7);
    EXPECT_EQ(grid->TextMatrix(0, 0), "");
    EXPECT_EQ(grid->TextMatrix(0, 1), "Datafile");
    EXPECT_EQ(grid->TextMatrix(0, 6), "Maximum Size");
    EXPECT_NEAR(grid->ColWidth(1), 2 * grid->ColWidth(2) + grid->ColWidth(2) / 2, 30);

    Type(d->txtDatafile, "/u01/a.dbf");
    Type(d->txtSize, "10");
    d->cmbFileSize->setCurrentText("K Bytes");
    d->cmdNew->click();
    Type(d->txtDatafile, "/u01/b.dbf");
    Type(d->txtSize, "512");
    d->cmbFileSize->setCurrentText("M Bytes");
    d->chkAuto->click();
    Type(d->txtIncrement, "1");
    d->cmdNew->click();
    ASSERT_EQ(grid->Rows(), 3);
    EXPECT_EQ(grid->TextMatrix(1, 2), "10K");
    const auto back = [grid](int row) { return qint64(grid->Store().BackColor(row, 1)); };
    EXPECT_EQ(back(2), FlexGridRoutines::kHighlight); // the row added is current

    // a click on a row loads it into the inputs
    d->txtDatafile->clear();
    const auto clickRow = [grid](int row) {
        const QRect cell = grid->visualRect(grid->model()->index(row - 1, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    };
    clickRow(1);
    EXPECT_EQ(d->txtDatafile->text(), "/u01/a.dbf");
    EXPECT_EQ(d->txtSize->text(), "10");
    EXPECT_EQ(d->cmbFileSize->currentText(), "K Bytes");
    EXPECT_FALSE(d->chkAuto->isChecked());
    EXPECT_EQ(back(1), FlexGridRoutines::kHighlight);
    EXPECT_EQ(back(2), grid->BackColor());

    // entering another row with a name loads it too
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(d->txtDatafile->text(), "/u01/b.dbf");
    EXPECT_EQ(d->txtSize->text(), "512");
    EXPECT_TRUE(d->chkAuto->isChecked());
    EXPECT_EQ(back(2), FlexGridRoutines::kHighlight);

    // Delete asks; No leaves everything
    dialogs.Answer(int(Mb::No));
    d->cmdDel->click();
    EXPECT_EQ(dialogs.Last().text, "Delete datfile : /u01/b.dbf ?");
    EXPECT_EQ(dialogs.Last().buttons, int(Mb::YesNo));
    EXPECT_EQ(d->Files().size(), 2);
    // Yes removes the row and loads the one current then
    dialogs.Answer(int(Mb::Yes));
    d->cmdDel->click();
    ASSERT_EQ(d->Files().size(), 1);
    EXPECT_EQ(grid->Rows(), 2);
    EXPECT_EQ(d->txtDatafile->text(), "/u01/a.dbf");
    EXPECT_EQ(d->cmbFileSize->currentText(), "K Bytes");
    EXPECT_EQ(back(1), FlexGridRoutines::kHighlight);
    // the only row is emptied, and the empty inputs loaded
    dialogs.Answer(int(Mb::Yes));
    d->cmdDel->click();
    ASSERT_EQ(d->Files().size(), 1);
    EXPECT_EQ(grid->TextMatrix(1, 1), "");
    EXPECT_EQ(d->txtDatafile->text(), "");
    EXPECT_EQ(d->txtSize->text(), "");
    EXPECT_EQ(d->cmbFileSize->currentText(), "M Bytes");
    Look(*d, "create_tablespace_grid.png");
}

TEST_F(CreateStorageScripted, TheScriptPanesCloseStripHidesIt)
{
    auto d = OpenDialog<frmCreateSequence>(db, "SCOTT");
    d->show();
    Type(d->txtTBName, "s1");
    d->ShowSQL();
    QApplication::processEvents();
    ASSERT_TRUE(d->ScriptShown());
    auto* strip = d->findChild<QPushButton*>("picTitle");
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->text(), "CLOSE");
    EXPECT_TRUE(strip->font().bold());
    EXPECT_TRUE(strip->font().underline());
    EXPECT_DOUBLE_EQ(strip->font().pointSizeF(), 8.25);
    Look(*d, "create_script_pane.png");
    QTest::mouseClick(strip, Qt::LeftButton);
    EXPECT_FALSE(d->ScriptShown());
    EXPECT_EQ(d->txtTBName->text(), "S1");
}

TEST_F(CreateStorageScripted, TheBrowsersSchemaIsProposedWhileTheCaptionNamesTheUser)
{
    // the object browser's schema is proposed; the caption names the user
    driver->OnQuery("select username from sys.all_users order by 1", QStringList{"USERNAME"}, {{OraValue("HR")}, {OraValue("SCOTT")}});
    auto* dialog = ObjectDialogs::Create("frmCreateSequence");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Caption(), "Create Sequence");
    auto d = OpenDialog<frmCreateSequence>(Open(), "SCOTT", "HR");
    EXPECT_EQ(d->sUser, "HR");
    EXPECT_EQ(d->cmbOwner->currentText(), "HR");
    EXPECT_EQ(d->windowTitle(), "SCOTT@DEMO - Create Sequence");
    // compared exactly: a schema in another case is not the one listed
    auto other = OpenDialog<frmCreateSequence>(Open(), "SCOTT", "hr");
    EXPECT_EQ(other->cmbOwner->currentIndex(), -1);
    EXPECT_EQ(other->cmbOwner->currentText(), "");
    delete dialog;
}

TEST(CreateStorageMainWindow, TheCreateMenuOpensADialogOnASessionNamedAfterIt)
{
    ProgramFolder::Seed();
    RecordingDialogs dialogs;
    FakeLogon logon;
    RegisterSchemaWindowKinds();
    auto form = LoadedFrame(1200, 700);
    Pump();
    TestChild* sql = OpenChild(*form, "SqlWin", "demo");
    form->SetButtons(sql);
    for (const char* item : {"mnuCreateSequence", "mnuCreateSynonym", "mnuCreatedbLink", "mnuCreateTablespace", "mnuCreateDatafile",
                             "mnuCreateRollback", "mnuCreateRedo"})
        EXPECT_TRUE(form->Item(item)->isEnabled()) << item;
    EXPECT_FALSE(form->Item("mnuCreateUser")->isEnabled()); // no user editor yet

    sql->password = "wrong";
    form->Item("mnuCreateSequence")->trigger();
    EXPECT_EQ(form->findChild<frmCreateSequence*>(), nullptr);
    EXPECT_EQ(dialogs.Last().title, "Create Sequence");
    EXPECT_TRUE(dialogs.Last().text.contains("ORA-01017")) << qPrintable(dialogs.Last().text);

    sql->password = "demo";
    form->Item("mnuCreateSequence")->trigger();
    auto* d = form->findChild<frmCreateSequence*>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->sUser, "DEMO");
    EXPECT_EQ(d->windowTitle(), "DEMO@DEMO - Create Sequence");
    EXPECT_TRUE(d->isVisible());
    auto dyn = d->oraDatabase->CreateDynaset(
        "select module || '/' || action from v$session where sid = (select sid from v$mystat where rownum <=1)");
    EXPECT_EQ(dyn->Fields()[0].Value().ToInvariantString(), "Trelvic/CREATE SEQUENCE");
    EXPECT_NE(d->oraDatabase, sql->oraDatabase);
    d->close();
}
