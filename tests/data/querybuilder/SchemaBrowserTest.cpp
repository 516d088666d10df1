// The schema browser: its dictionary statements as sent, and what they list on the demo
// instance (owners, tables, a filter that minds case, public synonyms, a synonym's columns).
#include "common/MainWindowHost.h"
#include "controls/shared/KeyedToolbar.h"
#include "controls/shared/ucDropdown.h"
#include "data/querybuilder/BuilderDragList.h"
#include "data/querybuilder/SchemaBrowser.h"
#include "data/querybuilder/SchemaQueries.h"
#include "ora/OraDatabase.h"
#include "platform/RegistryStore.h"
#include "support/QuietMainWindowHost.h"
#include "support/RecordingDialogs.h"
#include "support/ora/DemoQueries.h"
#include "support/ora/HeldSession.h"
#include "support/ora/ScriptedFixture.h"

#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

struct DemoBrowser : ::testing::Test {
    RecordingDialogs dialogs;
    OraDatabasePtr db = Logon();
    SchemaBrowser b;
    void SetUp() override
    {
        b.oraDatabase = db;
        b.username = QStringLiteral(" demo ");
        b.LoadOwnerList();
        b.LoadObjectList();
    }
};

TEST_F(DemoBrowser, OwnersStartWithPublicAndChooseTheSessionUser)
{
    EXPECT_EQ(b.cmbOwnerN->list(0), "PUBLIC");
    EXPECT_EQ(b.Owner(), "DEMO");
    const int count = b.cmbOwnerN->ListCount();
    b.LoadOwnerList(); // a reconnect reloads from scratch
    EXPECT_EQ(b.cmbOwnerN->ListCount(), count);
    QStringList owners;
    for (int i = 0; i < count; ++i)
        owners << b.cmbOwnerN->list(i);
    EXPECT_EQ(owners.count("PUBLIC"), 1);
    EXPECT_EQ(owners.count("DEMO"), 1);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(DemoBrowser, FilterMindsCaseAndLastsOneLoad)
{
    const QStringList all = b.ObjectNames();
    ASSERT_TRUE(all.contains("EMPLOYEES"));
    ASSERT_TRUE(all.contains("DEPARTMENTS"));
    EXPECT_EQ(b.SelectedName(), all.first());

    dialogs.Answer(QStringLiteral("EMP"));
    b.FilterCommand();
    EXPECT_EQ(dialogs.Last().text, "Search for TABLE with name containing:");
    EXPECT_EQ(dialogs.Last().title, "OWNER:DEMO");
    QStringList expected;
    for (const QString& n : all)
        if (n.contains("EMP"))
            expected << n;
    EXPECT_EQ(b.ObjectNames(), expected);

    dialogs.Answer(QStringLiteral("emp"));
    b.FilterCommand();
    EXPECT_TRUE(b.ObjectNames().isEmpty());

    b.LoadObjectList(); // the next refresh lists everything again
    EXPECT_EQ(b.ObjectNames(), all);
    b.FilterCommand(); // cancelled
    EXPECT_EQ(b.ObjectNames(), all);
}

TEST_F(DemoBrowser, PublicSynonymsOfTablesAndViewsAndTheirColumns)
{
    b.cmbOwnerN->setText("PUBLIC");
    b.SetSelectedTab(3);
    b.LoadObjectList();
    const QStringList syn = b.ObjectNames();
    EXPECT_TRUE(syn.contains("EMPLOYEES"));
    EXPECT_TRUE(syn.contains("EMP_DETAILS"));
    EXPECT_FALSE(syn.contains("RAISE_SALARY")); // a procedure's synonym

    const DictionaryFetch viaSynonym = b.Fetch(SchemaQueries::ColumnList(true),
                                               {{"table_name", "EMPLOYEES"}, {"owner", "PUBLIC"}});
    const DictionaryFetch direct = b.Fetch(SchemaQueries::ColumnList(false),
                                           {{"table_name", "EMPLOYEES"}, {"owner", "DEMO"}});
    ASSERT_TRUE(viaSynonym.ok) << viaSynonym.error.toStdString();
    EXPECT_EQ(viaSynonym.values, direct.values);
    EXPECT_TRUE(direct.values.contains("LAST_NAME"));
    EXPECT_EQ(db->Parameters().Count(), 0); // each query's binds are gone afterwards

    const DictionaryFetch view = b.Fetch(SchemaQueries::ColumnList(true), {{"table_name", "EMP_DETAILS"},
                                                                            {"owner", "PUBLIC"}});
    EXPECT_FALSE(view.values.isEmpty()); // a view's columns are listed too
}

// A fetch asked for while another waits for the session is not refused: it waits its turn,
// and each gets the rows of its own binds.
TEST_F(DemoBrowser, AFetchAskedWhileAnotherWaitsRunsAfterItWithItsOwnBinds)
{
    HeldSession slow(db->Session());
    DictionaryFetch second;
    bool asked = false;
    QTimer release;
    QObject::connect(&release, &QTimer::timeout, [&] {
        release.stop();
        slow.Release();
    });
    // Nothing runs the event loop before the first fetch waits: the timer fires in that wait.
    QTimer meanwhile;
    meanwhile.setSingleShot(true);
    QObject::connect(&meanwhile, &QTimer::timeout, [&] {
        asked = true;
        release.start(0);
        second = b.Fetch(SchemaQueries::ColumnList(false), {{"table_name", "DEPARTMENTS"}, {"owner", "DEMO"}});
    });
    meanwhile.start(0);
    const DictionaryFetch first =
        b.Fetch(SchemaQueries::ColumnList(false), {{"table_name", "EMPLOYEES"}, {"owner", "DEMO"}});
    ASSERT_TRUE(asked);
    ASSERT_TRUE(first.ok) << first.error.toStdString();
    ASSERT_TRUE(second.ok) << second.error.toStdString();
    EXPECT_TRUE(first.values.contains("LAST_NAME"));
    EXPECT_FALSE(first.values.contains("LOCATION"));
    EXPECT_EQ(second.values, QStringList({"DEPT_ID", "NAME", "LOCATION"}));
    EXPECT_EQ(db->Parameters().Count(), 0);
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();
}

struct ScriptedBrowser : ScriptedFixture {
    RecordingDialogs dialogs;
    SchemaBrowser b;
    const QString objects = SchemaQueries::ObjectList("TABLE");
    void SetUp() override
    {
        ScriptedFixture::SetUp();
        b.oraDatabase = db;
        b.username = "scott";
        driver->OnQuery(SchemaQueries::OwnerList(), {"USERNAME"}, {{OraValue("SCOTT")}, {OraValue("SYS")}});
        driver->OnQuery(objects, {"OBJECT_NAME"}, {{OraValue("DEPT")}, {OraValue("EMP")}});
    }
};

TEST_F(ScriptedBrowser, SendsTheStatementsWithTheirBinds)
{
    EXPECT_EQ(SchemaQueries::OwnerList(), "select username from all_users order by 1");
    EXPECT_EQ(objects, "select object_name from all_objects where object_type = :otype and owner = :owner and "
                       "object_name like :object_name order by 1 ");
    EXPECT_EQ(SchemaQueries::ObjectList("SYNONYM"),
              "select  s.synonym_name from all_synonyms s, all_objects o where o.owner = s.table_owner and "
              "o.object_name = s.table_name and o.object_type in ('TABLE','VIEW') and s.owner =:owner and "
              "s.synonym_name like :object_name  order by  1");
    EXPECT_EQ(SchemaQueries::ColumnList(false), "select column_name,data_type from all_tab_columns where table_name "
                                                "= :table_name and owner=:owner order by column_id");
    EXPECT_EQ(SchemaQueries::ColumnList(true),
              "select column_name from  all_synonyms s, all_tab_columns c  where s.table_owner = c.owner  and  "
              "s.table_name = c.table_name and s.owner =:owner and  s.synonym_name = :table_name order by "
              "c.column_id ");

    b.LoadOwnerList();
    b.LoadObjectList();
    EXPECT_EQ(b.Owner(), "SCOTT");
    const auto call = driver->LastStatement();
    EXPECT_EQ(call.sql, objects);
    EXPECT_EQ(call.Bound("owner").ToInvariantString(), "SCOTT");
    EXPECT_EQ(call.Bound("object_name").ToInvariantString(), "%%");
    EXPECT_EQ(call.Bound("otype").ToInvariantString(), "TABLE");
    EXPECT_EQ(b.ObjectNames(), QStringList({"DEPT", "EMP"}));
    EXPECT_EQ(db->Parameters().Count(), 0);
}

TEST_F(ScriptedBrowser, AFailureShowsTheServerTextAndKeepsTheList)
{
    b.LoadOwnerList();
    b.LoadObjectList();
    driver->OnError(objects, 1031, "insufficient privileges");
    b.LoadObjectList();
    ASSERT_FALSE(dialogs.shown.isEmpty());
    EXPECT_EQ(dialogs.Last().text, "ORA-01031: insufficient privileges");
    EXPECT_EQ(b.ObjectNames(), QStringList({"DEPT", "EMP"}));
    EXPECT_EQ(b.cmbOwnerN->ListCount(), 3);
    EXPECT_EQ(db->Parameters().Count(), 0);
}

TEST_F(ScriptedBrowser, ATabChangeUnderTheHostsLockSendsNothing)
{
    b.LoadOwnerList();
    b.SetLocked(true);
    driver->ClearCalls();
    b.TabStrip1->tabBarClicked(1);
    EXPECT_TRUE(driver->Statements().isEmpty());
    EXPECT_TRUE(b.cmbOwnerN->Locked());
    b.SetLocked(false);
    b.TabStrip1->tabBarClicked(0);
    EXPECT_EQ(driver->Statements(), QStringList{objects});
    EXPECT_FALSE(b.cmbOwnerN->Locked());
}

TEST_F(ScriptedBrowser, AUserNotListedChoosesNoOwner)
{
    b.username = "nobody";
    b.LoadOwnerList();
    EXPECT_EQ(b.cmbOwnerN->ListIndex(), -1);
    EXPECT_EQ(b.Owner(), "");
    driver->OnQuery(objects, {"OBJECT_NAME"}, {});
    b.LoadObjectList();
    EXPECT_EQ(driver->LastStatement().Bound("owner").ToInvariantString(), "");
    EXPECT_TRUE(b.ObjectNames().isEmpty());
}

TEST(Favorites, ReadAtStartAndWrittenBackWhole)
{
    RegistryStore& reg = RegistryStore::Instance();
    {
        SchemaBrowser b;
        b.LoadFavorites();
        EXPECT_TRUE(b.msFlexFav.isEmpty());
        b.SaveFavorites();
    }
    EXPECT_FALSE(reg.KeyExists(SchemaBrowser::FavoritesKey()));

    reg.SetValue(SchemaBrowser::FavoritesKey(), "DEMO.EMPLOYEES", "TABLE");
    reg.SetValue(SchemaBrowser::FavoritesKey(), "DEMO.EMP_DETAILS", "VIEW");
    reg.SetValue(SchemaBrowser::FavoritesKey(), "PUBLIC.EMPLOYEES", "SYNONYM");
    SchemaBrowser b;
    b.LoadFavorites();
    ASSERT_EQ(b.msFlexFav.size(), 3);
    reg.SetValue(SchemaBrowser::FavoritesKey(), "DEMO.LATER", "TABLE"); // another builder's
    b.SaveFavorites();
    const QStringList names = reg.ValueNames(SchemaBrowser::FavoritesKey());
    EXPECT_EQ(names.size(), 3);
    EXPECT_EQ(reg.Value(SchemaBrowser::FavoritesKey(), "DEMO.EMP_DETAILS"), "VIEW");
}

} // namespace

namespace {

TEST(SchemaBrowserToolbar, TellsTheMainWindowWhereTheMouseIs)
{
    QuietMainWindowHost host;
    SchemaBrowser b;
    b.resize(200, 400);
    b.show();
    QToolButton* filter = b.Toolbar2->Button("filter");
    QTest::mouseMove(filter, QPoint(3, 3));
    ASSERT_FALSE(host.moves.isEmpty());
    EXPECT_EQ(host.moves.last().first, b.Toolbar2);
    EXPECT_EQ(host.moves.last().second, filter->mapTo(b.Toolbar2, QPoint(3, 3)));
}

} // namespace
