// A procedure window opened on its opener's connection (the SQL window's or the object
// window's) shares one database object and one transaction with it, on the demo instance:
// closing or reconnecting one window leaves the other's binds and uncommitted work alone.
#include "common/BindParameters.h"
#include "common/DialogOpeners.h"
#include "common/ProgramState.h"
#include "common/WindowKinds.h"
#include "logon/LoginForm.h"
#include "objects/frmViewObj.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraField.h"
#include "ora/OraFields.h"
#include "ora/OraParameter.h"
#include "ora/OraSession.h"
#include "platform/ProgramFolder.h"
#include "plsql/ProcWindowKinds.h"
#include "plsql/frmProcBuilder.h"
#include "controls/editor/rtCM.h"
#include "sql/SQLform.h"
#include "sql/worksheet/ucWS.h"
#include "support/RecordingDialogs.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QSet>

#include <functional>

#include <gtest/gtest.h>

namespace {

OraDatabasePtr Demo()
{
    return OraSession::Create()->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("DEMO"), QStringLiteral("demo"));
}

QString DeptName(const OraDatabasePtr& db, int id)
{
    OraDynasetPtr d = db->CreateDynaset(QStringLiteral("SELECT NAME FROM DEPARTMENTS WHERE DEPT_ID = ") + QString::number(id));
    return d->IsEOF() ? QString() : d->Fields()[0].Value().ToString();
}

// The procedure window the object browsers open for a new object, on the opener's connection.
frmProcBuilder* OpenProcWindowOn(ChildWindow& opener)
{
    QSet<QWidget*> before;
    for (QWidget* w : QApplication::allWidgets())
        before.insert(w);
    DialogRequest r;
    r.session = opener.oraSession;
    r.database = opener.oraDatabase;
    r.servername = opener.servername;
    r.username = opener.username;
    r.password = opener.password;
    r.objectType = QStringLiteral("PROCEDURE");
    DialogOpeners::Open(QStringLiteral("CreateProcWin"), r);
    for (QWidget* w : QApplication::allWidgets())
        if (auto* p = qobject_cast<frmProcBuilder*>(w); p && !before.contains(w))
            return p;
    return nullptr;
}

// Neither the new object's skeleton nor the scripts run here are the user's edits: no save
// question on close.
bool Close(frmProcBuilder* w)
{
    for (int i = 1; i <= 8; ++i)
        for (rtCM* e : {w->Editor(i), w->ScriptPane(i)})
            if (e)
                e->isChange = false;
    return w->close();
}

class SharedConnection : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgramFolder::Seed();
        m_hadProcWindows = WindowKinds::Has(QStringLiteral("ProWin"));
        RegisterProcWindowKinds();
        sql = new SQLform;
        ASSERT_EQ(sql->Loaddb(QStringLiteral("DEMO"), QStringLiteral("DEMO"), QStringLiteral("demo")), QString());
        sql->ResetSQLConnection();
        sql->show();
        proc = OpenProcWindowOn(*sql);
        ASSERT_NE(proc.data(), nullptr);
        proc->setAttribute(Qt::WA_DeleteOnClose, false);
        ASSERT_EQ(proc->oraSession, sql->oraSession);
    }
    void TearDown() override
    {
        for (QPointer<QWidget> w : {QPointer<QWidget>(sql.data()), QPointer<QWidget>(proc.data())}) {
            if (auto* s = qobject_cast<SQLform*>(w.data()))
                s->DiscardAllWorksheets();
            if (w) {
                w->close();
                delete w.data();
            }
        }
        gAutoCommit = m_autoCommit;
        // The other tests of this program see the kinds they registered themselves.
        if (!m_hadProcWindows) {
            WindowKinds::Unregister(QStringLiteral("ProWin"));
            DialogOpeners::Register(QStringLiteral("CreateProcWin"), {});
        }
    }
    void CloseSql()
    {
        sql->DiscardAllWorksheets();
        EXPECT_TRUE(sql->close());
    }
    RecordingDialogs dialogs;
    QPointer<SQLform> sql;
    QPointer<frmProcBuilder> proc;
    bool m_autoCommit = gAutoCommit;
    bool m_hadProcWindows = false;
};

} // namespace

// Whichever window lets go of the shared database object, a bind the other one holds stays;
// the last one to let go clears them.
TEST_F(SharedConnection, ClosingOrReconnectingOneWindowKeepsTheBindsOfTheOther)
{
    const OraDatabasePtr shared = sql->oraDatabase;
    RebindParameter(shared, QStringLiteral("P_KEPT"), OraValue(42), 2);

    // Reconnect As on the SQL window through the logon window: it takes a new session.
    LoginForm logon;
    ASSERT_EQ(logon.ConnectClick(sql, QStringLiteral("DEMO"), QStringLiteral("DEMO"), QStringLiteral("demo")), QString());
    ASSERT_NE(sql->oraDatabase, shared);
    ASSERT_NE(shared->Parameters().Find(QStringLiteral("P_KEPT")), nullptr);
    EXPECT_EQ(shared->Parameters().Find(QStringLiteral("P_KEPT"))->Value().ToString(), "42");

    // The procedure window and a second procedure window on the old object: closing one keeps it.
    QPointer<frmProcBuilder> second = OpenProcWindowOn(*proc);
    ASSERT_NE(second.data(), nullptr);
    ASSERT_EQ(second->oraDatabase, shared);
    second->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_TRUE(Close(second));
    delete second.data();
    EXPECT_NE(shared->Parameters().Find(QStringLiteral("P_KEPT")), nullptr);

    // The last window on it goes: its binds go with it.
    EXPECT_TRUE(Close(proc));
    EXPECT_EQ(shared->Parameters().Find(QStringLiteral("P_KEPT")), nullptr);
}

TEST_F(SharedConnection, ClosingTheOpenerKeepsTheBindsOfTheProcedureWindow)
{
    const auto objectWindow = [] {
        auto* w = new frmViewObj;
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        EXPECT_EQ(w->Loaddb(QStringLiteral("DEMO"), QStringLiteral("DEMO"), QStringLiteral("demo")), QString());
        return w;
    };
    // The SQL window of the fixture, and an object window with a procedure window of its own.
    std::unique_ptr<frmViewObj> objects(objectWindow());
    QPointer<frmProcBuilder> fromObjects = OpenProcWindowOn(*objects);
    ASSERT_NE(fromObjects.data(), nullptr);
    fromObjects->setAttribute(Qt::WA_DeleteOnClose, false);

    struct Case {
        const char* what;
        OraDatabasePtr db;
        std::function<void()> closeOpener;
    } cases[] = {
        {"SQL window", sql->oraDatabase, [this] { CloseSql(); }},
        {"object window", objects->oraDatabase, [&objects] { EXPECT_TRUE(objects->close()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RebindParameter(c.db, QStringLiteral("P_KEPT"), OraValue(7), 2);
        c.closeOpener();
        const OraParameter* kept = c.db->Parameters().Find(QStringLiteral("P_KEPT"));
        EXPECT_TRUE(kept && kept->Value().ToString() == "7");
    }
    EXPECT_TRUE(Close(fromObjects));
    delete fromObjects.data();
}

// The procedure window's change is on the shared session: closing the SQL window neither
// rolls it back nor commits it; the procedure window, the last one on the session, asks.
TEST_F(SharedConnection, ClosingTheSqlWindowLeavesTheProcedureWindowsTransaction)
{
    gAutoCommit = false;
    const QString before = DeptName(Demo(), 10);
    ASSERT_FALSE(before.isEmpty());
    const int n = proc->SelectedIndex();
    proc->ScriptPane(n)->SetText("UPDATE DEPARTMENTS SET NAME = 'Shared' WHERE DEPT_ID = 10");
    proc->RunScript();
    ASSERT_EQ(proc->PanelText("RUN"), "Execute successfully");
    ASSERT_TRUE(proc->Button("commit")->isEnabled());

    CloseSql();
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();
    // Still uncommitted, still there on the procedure window's session.
    EXPECT_EQ(DeptName(proc->oraDatabase, 10), "Shared");
    EXPECT_EQ(DeptName(Demo(), 10), before);
    EXPECT_TRUE(proc->Button("commit")->isEnabled());

    // Now the procedure window holds the session alone and asks about it.
    dialogs.Answer(int(Mb::Yes));
    EXPECT_TRUE(Close(proc));
    ASSERT_FALSE(dialogs.shown.isEmpty());
    EXPECT_EQ(dialogs.shown.first().text, "Do you want to commit the changes before closing the window ?");
    EXPECT_EQ(DeptName(Demo(), 10), "Shared");
    OraDatabasePtr db = Demo();
    db->ExecuteSQL("UPDATE DEPARTMENTS SET NAME = '" + before + "' WHERE DEPT_ID = 10");
    db->Session()->CommitTrans();
}

// Work done from the SQL window marks the shared session, so the procedure window that stays
// offers Commit and Rollback for it.
TEST_F(SharedConnection, TheProcedureWindowSeesTheSqlWindowsUncommittedWork)
{
    ASSERT_FALSE(sql->isAutoCommit);
    gAutoCommit = false;
    const QString before = DeptName(Demo(), 10);
    ASSERT_FALSE(proc->Button("commit")->isEnabled());
    sql->ActiveWorksheet()->RunSQL("UPDATE DEPARTMENTS SET NAME = 'From SQL' WHERE DEPT_ID = 10");
    EXPECT_TRUE(proc->Button("commit")->isEnabled());
    EXPECT_TRUE(proc->Button("rollback")->isEnabled());
    dialogs.Answer(int(Mb::Yes));
    proc->Button("rollback")->trigger();
    EXPECT_EQ(proc->PanelText("RUN"), "Rollback Success");
    EXPECT_EQ(DeptName(sql->oraDatabase, 10), before);
    EXPECT_FALSE(sql->HasUncommittedWork());
}
