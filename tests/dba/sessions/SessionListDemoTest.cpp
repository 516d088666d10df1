// The session list on the demo instance: every kind of list runs there, a blocked update shows
// as the locked session that a kill from the list releases, SQL trace answers the server's
// error, and a user without the right to the session views is told so.
#include "common/ImageLists.h"
#include "common/modEventClass.h"
#include "controls/treegrid/ucMyGrid3.h"
#include "dba/sessions/frmSessionFilter.h"
#include "dba/sessions/ucSessionList.h"
#include "platform/ProgramFolder.h"
#include "support/EventWait.h"
#include "support/ModalAnswer.h"
#include "support/RecordingDialogs.h"
#include "support/ora/DemoQueries.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <future>

namespace {

class DemoList : public ::testing::Test {
protected:
    void SetUp() override
    {
        ImageLists::Register();
        // The shipped wait-event classes, as the program reads them at its start.
        ProgramFolder::Seed();
        LoadEventClasses();
        db = Logon("system/manager");
        list.oraDatabase = db;
        list.InitControl("SYSTEM");
        list.WaitUntilIdle();
        QObject::connect(&list, &ucSessionList::GetRefreshType, [this](QString& key) { key = kind; });
        QObject::connect(&list, &ucSessionList::UpdateSessionStatus,
                         [this](const QString& a, const QString& i, const QString& l) { status = {a, i, l}; });
    }
    void RefreshAndWait()
    {
        list.Refresh();
        list.WaitUntilIdle();
    }
    // The grid row of a SID, 0 when it is not listed.
    int RowOf(const QString& sid) const
    {
        for (int r = 1; r <= list.Grid()->rows(); ++r)
            if (list.Grid()->TextMatrix(r, 1) == sid)
                return r;
        return 0;
    }
    QString Cell(const QString& sid, const QString& caption) const
    {
        for (int c = 1; c <= list.Grid()->cols(); ++c)
            if (list.Grid()->TextMatrix(0, c) == caption)
                return list.Grid()->TextMatrix(RowOf(sid), c);
        return QString();
    }

    // The filter as the user sets it in the dialog: row, operator, value.
    void Filter(const QVector<std::tuple<int, QString, QString>>& rows)
    {
        ModalAnswer answer([&](QWidget* d) {
            if (auto* f = qobject_cast<frmSessionFilter*>(d)) {
                f->Reset();
                for (const auto& [row, op, value] : rows) {
                    f->Operator(row)->setCurrentText(op);
                    f->Value(row)->setText(value);
                }
                f->OkButton()->click();
            }
        });
        list.Toolbar1_ButtonClick("Filter");
        list.WaitUntilIdle();
    }

    RecordingDialogs dialogs;
    OraDatabasePtr db;
    ucSessionList list;
    QString kind = "General";
    QStringList status;
};

} // namespace

TEST_F(DemoList, EveryKindOfListRunsOnTheInstance)
{
    QStringList kinds = {"General", "In-Oracle"};
    for (int i = 0; i <= gMaxWaitClass && i < kWaitClassSlots; ++i)
        if (gWaitClassEnabled[i] == "1")
            kinds << gWaitClassNames[i];
    ASSERT_GT(kinds.size(), 5);
    const QString sid = OwnSid(db);
    for (const QString& k : kinds) {
        SCOPED_TRACE(k.toStdString());
        kind = k;
        RefreshAndWait();
        EXPECT_TRUE(dialogs.shown.isEmpty()) << (dialogs.shown.isEmpty() ? "" : dialogs.Last().text.toStdString());
        EXPECT_GT(RowOf(sid), 0);
        EXPECT_EQ(Cell(sid, "USERNAME"), "SYSTEM");
    }
    // The reading session's own row: it is busy in the call that lists it.
    kind = "General";
    RefreshAndWait();
    EXPECT_EQ(Cell(sid, "STATUS"), "ACTIVE");
    EXPECT_EQ(Cell(sid, "SERVER"), "DEDICATED");
}

TEST_F(DemoList, TheFiltersValuesAreBoundAndCompareAsTheServerWould)
{
    auto other = Logon("demo/demo");
    const QString own = OwnSid(db), demo = OwnSid(other);
    struct Case {
        QVector<std::tuple<int, QString, QString>> rows;
        bool ownListed, demoListed;
    };
    const Case cases[] = {
        {{}, true, true},
        // A SID given as text is compared as a number.
        {{{0, " = ", own}}, true, false},
        {{{1, " Like ", "DE%"}}, false, true},
        {{{1, " Not Like ", "DE%"}, {6, " <> ", "INACTIVE"}}, true, false},
        // A quote in a value is part of the value, nothing more.
        {{{1, " = ", "DEMO' or 'x'='x"}}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(list.FilterText().toStdString());
        Filter(c.rows);
        EXPECT_TRUE(dialogs.shown.isEmpty()) << (dialogs.shown.isEmpty() ? "" : dialogs.Last().text.toStdString());
        EXPECT_EQ(RowOf(own) > 0, c.ownListed);
        EXPECT_EQ(RowOf(demo) > 0, c.demoListed);
    }
    // The dialog's rows are bound on the list's connection only while its query runs.
    EXPECT_EQ(db->Parameters().Find("flt1"), nullptr);
    EXPECT_EQ(db->Parameters().Find("flt2"), nullptr);
}

TEST_F(DemoList, ABlockedUpdateShowsAsLockedAndAKillFromTheListReleasesIt)
{
    auto holderSession = OraSession::Create();
    auto holder = holderSession->OpenDatabase("DEMO", "demo/demo");
    auto waiterSession = OraSession::Create();
    auto waiter = waiterSession->OpenDatabase("DEMO", "demo/demo");
    const QString holderSid = OwnSid(holder), waiterSid = OwnSid(waiter);
    holderSession->BeginTrans();
    waiterSession->BeginTrans();
    holder->ExecuteSQL("UPDATE EMPLOYEES SET SALARY = SALARY + 1 WHERE EMP_ID = 104");
    auto update = std::async(std::launch::async, [&] {
        return ErrorCode([&] { waiter->ExecuteSQL("UPDATE EMPLOYEES SET SALARY = SALARY + 1 WHERE EMP_ID = 105"); });
    });
    const std::shared_ptr<void> stop(nullptr, [&](void*) { waiter->Cancel(); });
    ASSERT_TRUE(WaitFor([&] {
        RefreshAndWait();
        return status.value(2) == "1";
    }, 10000));
    EXPECT_TRUE(list.Grid()->CheckCellIcon(QString::number(RowOf(waiterSid)), "1", "LOCKING"));
    EXPECT_FALSE(Cell(waiterSid, "LOCKWAIT").isEmpty());
    EXPECT_TRUE(Cell(holderSid, "LOCKWAIT").isEmpty());

    list.Grid()->SetRow(RowOf(holderSid));
    dialogs.Answer(Mb::Yes);
    list.Toolbar1_ButtonClick("Kill");
    list.WaitUntilIdle();
    EXPECT_EQ(dialogs.shown.size(), 1); // the question, and no error after it
    ASSERT_EQ(update.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(update.get(), 0);
    RefreshAndWait();
    EXPECT_EQ(Cell(holderSid, "STATUS"), "KILLED");
    EXPECT_EQ(status.value(2), "0");
    EXPECT_EQ(ErrorCode([&] { holder->ExecuteSQL("SELECT 1 FROM DUAL"); }), 28);
}

TEST_F(DemoList, TraceAnswersTheServersErrorAndAUserWithoutTheRightIsTold)
{
    RefreshAndWait();
    list.Grid()->SetRow(RowOf(OwnSid(db)));
    dialogs.Answer(Mb::Yes);
    list.Toolbar1_ButtonClick("EnableTrace");
    list.WaitUntilIdle();
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_TRUE(dialogs.Last().text.startsWith("ORA-06550")) << dialogs.Last().text.toStdString();
    EXPECT_TRUE(dialogs.Last().text.contains("PLS-00201"));

    ucSessionList demo;
    demo.oraDatabase = Logon("demo/demo");
    demo.InitControl("DEMO");
    demo.WaitUntilIdle();
    EXPECT_FALSE(demo.CanViewSessions());
    demo.Refresh();
    EXPECT_EQ(dialogs.Last().text, "You do not have sufficient privileges to view session information!");
    EXPECT_EQ(demo.Grid()->rows(), 0);
}
