#include "dba/storage/StorageLists.h"

#include <gtest/gtest.h>

TEST(StorageListTexts, FixedTwoDecimalsAndWholeTotals)
{
    using namespace StorageLists;
    const std::pair<const char*, const char*> texts[] = {{"12", "12.00"},     {"1234.5", "1234.50"}, {".5", "0.50"},
                                                         {"0", "0.00"},       {"99999.999", "100000.00"},
                                                         {"", ""},            {"n/a", "n/a"}};
    for (const auto& t : texts)
        EXPECT_EQ(Fixed2(t.first), t.second) << t.first;
    const std::pair<double, qint64> totals[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {842.5, 842}, {843.5, 844}, {1199.51, 1200}};
    for (const auto& t : totals)
        EXPECT_EQ(WholeTotal(t.first), t.second) << t.first;
}

TEST(StorageListTexts, UsageThresholds)
{
    using namespace StorageLists;
    struct Case {
        const char* status;
        const char* used;
        const char* icon;
        const char* ball;
    } cases[] = {
        {"ONLINE", "79.99", "TABLESPACE", ""},    {"ONLINE", "80.00", "TABLESPACEY", "BALLY"},
        {"ONLINE", "89.99", "TABLESPACEY", "BALLY"}, {"ONLINE", "90.00", "TABLESPACER", "BALLR"},
        {"OFFLINE", "95", "TABLESPACEB", ""},     {"READ ONLY", "10", "TABLESPACEB", ""},
        {"ONLINE", "", "TABLESPACE", ""},
    };
    for (const Case& c : cases) {
        const UsageIcons i = TablespaceIcons(c.status, c.used);
        EXPECT_EQ(i.icon, c.icon) << c.status << " " << c.used;
        EXPECT_EQ(i.ball, c.ball) << c.status << " " << c.used;
    }
    EXPECT_EQ(DatafileIcons("79.99").icon, "DATAFILE");
    EXPECT_EQ(DatafileIcons("80").ball, "BALLY");
    EXPECT_EQ(DatafileIcons("90.00").icon, "DATAFILER");
}

TEST(StorageListTexts, TablespaceRowsAndSummary)
{
    using namespace StorageLists;
    const Fill fill = Build(List::Tablespaces, {{"SYSTEM", "ONLINE", "PERMANENT", "LOCAL", "700.5", "600.25", "85.7"},
                                                {"TEMP", "ONLINE", "TEMPORARY", "LOCAL", "", "", ""},
                                                {"USERS", "OFFLINE", "PERMANENT", "LOCAL", "499.5", "242.75", "95"}});
    ASSERT_EQ(fill.rows.size(), 3);
    EXPECT_EQ(fill.rows[0].cells, QStringList({"SYSTEM", "ONLINE", "PERMANENT", "LOCAL", "700.50", "600.25", "85.70"}));
    EXPECT_EQ(fill.rows[0].icon, "TABLESPACEY");
    EXPECT_EQ(fill.rows[0].ballColumn, 7);
    EXPECT_EQ(fill.rows[0].ball, "BALLY");
    EXPECT_EQ(fill.rows[1].cells.at(4), "");
    EXPECT_EQ(fill.rows[2].icon, "TABLESPACEB");
    EXPECT_EQ(fill.rows[2].ball, "");
    EXPECT_EQ(fill.summary, "Count: 3 Total:1200(M) Used:843(M)");
}

TEST(StorageListTexts, DatafileStatusPassAndEmptyLists)
{
    using namespace StorageLists;
    const Fill fill = Build(List::Datafiles,
                            {{"/d/a.dbf", "", "SYSTEM", "100", "95", "95"},
                             {"/d/b.dbf", "", "USERS", "10", "1", "10"},
                             {"/d/b.dbf", "", "USERS", "10", "1", "10"}},
                            {{"/d/a.dbf", "RECOVER"}, {"/d/b.dbf", "ONLINE"}, {"/d/gone.dbf", "OFFLINE"}});
    EXPECT_EQ(fill.rows[0].cells.at(1), "RECOVER");
    EXPECT_EQ(fill.rows[0].icon, "DATAFILEB"); // not online: the usage icon gives way
    EXPECT_EQ(fill.rows[0].ball, "BALLR");     // the ball stays
    EXPECT_EQ(fill.rows[1].cells.at(1), "ONLINE");
    EXPECT_EQ(fill.rows[2].cells.at(1), ""); // only the first row of a name
    EXPECT_EQ(fill.summary, "Count: 3 Total:120(M) Used:97(M)");

    EXPECT_EQ(Build(List::Tablespaces, {}).summary, "Count: 0 Total:0(M) Used:0(M)");
    EXPECT_EQ(Build(List::Datafiles, {}).summary, "Count: 0 Total:0(M) Used:0(M)");
    EXPECT_EQ(Build(List::RollbackSegments, {}).summary, "Count:0 Total:0(M)");
    EXPECT_EQ(Build(List::RedoLogGroups, {}).summary, "Count:0 ");
    EXPECT_EQ(Build(List::ArchiveLogs, {}).summary, "");
}

TEST(StorageListTexts, OnlyTheCurrentRedoGroupIsMarked)
{
    using namespace StorageLists;
    const Fill fill = Build(List::RedoLogGroups, {{"Inactive", "1", "1", "No", "51200", "4", "100"},
                                                  {"Current", "2", "1", "No", "51200", "5", "180"}});
    EXPECT_FALSE(fill.rows[0].redBold);
    EXPECT_EQ(fill.rows[0].icon, "REDOB");
    EXPECT_TRUE(fill.rows[1].redBold);
    EXPECT_EQ(fill.rows[1].icon, "REDO");
    EXPECT_EQ(fill.rows[1].cells.at(4), "51200"); // as the field gives it
    EXPECT_EQ(fill.summary, "Count:2 ");
}

TEST(StorageListTexts, QueriesTakeTheTemporaryBranchOnlyWithTheView)
{
    using namespace StorageLists;
    EXPECT_TRUE(Query(List::Tablespaces, true).contains("v$temp_extent_pool"));
    EXPECT_FALSE(Query(List::Tablespaces, false).contains("UNION ALL"));
    EXPECT_TRUE(Query(List::Datafiles, true).contains("sys.dba_temp_files"));
    EXPECT_FALSE(DatafileStatusQuery(false).contains("v$tempfile"));
    EXPECT_TRUE(Query(List::Tablespaces, false).endsWith(") where tablespace_name like :object_name order by 1"));
}
