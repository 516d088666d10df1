#include "dba/storage/StorageTree.h"

#include <gtest/gtest.h>

namespace {
QStringList Texts(const QVector<StorageTree::Node>& nodes, QString StorageTree::Node::*field)
{
    QStringList out;
    for (const StorageTree::Node& n : nodes)
        out << n.*field;
    return out;
}
} // namespace

TEST(StorageTreeNodes, TablespacesCarryTheirFilesWithImagesFromTheStatuses)
{
    using namespace StorageTree;
    const Rows statuses{{"/d/sys01.dbf", "SYSTEM", "1"},
                        {"/d/users01.dbf", "ONLINE", "2"},
                        {"/d/users02.dbf", "OFFLINE", "3"},
                        {"/d/undo01.dbf", "RECOVER", "4"}};
    // tablespace, file, file id, tablespace status, source
    const Rows files{{"SYSTEM", "/d/sys01.dbf", "1", "ONLINE", "DATAFILE"},
                     {"TEMP", "/d/temp01.dbf", "1", "ONLINE", "TEMPFILE"},
                     {"UNDO", "/d/undo01.dbf", "4", "OFFLINE", "DATAFILE"},
                     {"USERS", "/d/users01.dbf", "2", "ONLINE", "DATAFILE"},
                     {"USERS", "/d/users02.dbf", "3", "ONLINE", "DATAFILE"}};
    const QVector<Node> nodes = TablespaceNodes(statuses, files);
    EXPECT_EQ(Texts(nodes, &Node::key),
              QStringList({"tb-SYSTEM", "df-SYSTEM-df1", "tb-TEMP", "df-TEMP-df1", "tb-UNDO", "df-UNDO-df4", "tb-USERS",
                           "df-USERS-df2", "df-USERS-df3"}));
    EXPECT_EQ(Texts(nodes, &Node::parentKey),
              QStringList({"tb", "tb-SYSTEM", "tb", "tb-TEMP", "tb", "tb-UNDO", "tb", "tb-USERS", "tb-USERS"}));
    // SYSTEM counts as online; a file without a status entry is drawn online
    EXPECT_EQ(Texts(nodes, &Node::image),
              QStringList({"TABLESPACE", "DATAFILE", "TABLESPACE", "DATAFILE", "TABLESPACEB", "DATAFILEB", "TABLESPACE",
                           "DATAFILE", "DATAFILEB"}));
    EXPECT_TRUE(nodes[3].tempFile);
    EXPECT_FALSE(nodes[1].tempFile);
}

TEST(StorageTreeNodes, TheStatusesOfTheFilesAreReadWithoutTheNameFilter)
{
    using namespace StorageTree;
    // With a filter in force a file whose name does not match must still show its status.
    for (bool temp : {false, true}) {
        EXPECT_FALSE(TablespaceStatusQuery(temp).contains(":object_name")) << temp;
        EXPECT_TRUE(TablespaceFilesQuery(temp).contains("d.tablespace_name like :object_name")) << temp;
    }
    EXPECT_TRUE(TablespaceStatusQuery(true).contains("v$tempfile"));
    EXPECT_FALSE(TablespaceStatusQuery(false).contains("v$tempfile"));
    const QVector<Node> nodes =
        TablespaceNodes({{"/d/data_a.dbf", "OFFLINE", "5"}}, {{"USERS", "/d/data_a.dbf", "5", "ONLINE"}});
    EXPECT_EQ(nodes.at(1).image, "DATAFILEB");
}

TEST(StorageTreeNodes, RedoGroupsAndMembers)
{
    using namespace StorageTree;
    // group, member, member status, group status
    const Rows rows{{"1", "/r/redo01.log", "", "current"},
                    {"1", "/r/redo01b.log", "INVALID", "current"},
                    {"2", "/r/redo02.log", "", "INACTIVE"},
                    {"3", "/r/redo03.log", "STALE", "ACTIVE"}};
    const QVector<Node> nodes = RedoLogNodes(rows);
    EXPECT_EQ(Texts(nodes, &Node::key), QStringList({"lg-1", "lm-1-lm/r/redo01.log", "lm-1-lm/r/redo01b.log", "lg-2",
                                                     "lm-2-lm/r/redo02.log", "lg-3", "lm-3-lm/r/redo03.log"}));
    EXPECT_EQ(Texts(nodes, &Node::image),
              QStringList({"REDO", "DATAFILE", "DATAFILEB", "REDOB", "DATAFILE", "REDOB", "DATAFILEB"}));
    EXPECT_EQ(nodes.at(2).parentKey, "lg-1");
}

TEST(StorageTreeNodes, DatafilesRollbackSegmentsAndArchiveLogs)
{
    using namespace StorageTree;
    const QVector<Node> files = DatafileNodes({{"/d/a.dbf", "1", "SYSTEM", "DATAFILE"},
                                               {"/d/b.dbf", "2", "OFFLINE", "DATAFILE"},
                                               {"/d/t.dbf", "1", "ONLINE", "TEMPFILE"}});
    EXPECT_EQ(Texts(files, &Node::key), QStringList({"df-/d/a.dbf", "df-/d/b.dbf", "df-/d/t.dbf"}));
    EXPECT_EQ(Texts(files, &Node::image), QStringList({"DATAFILE", "DATAFILEB", "DATAFILE"}));
    EXPECT_TRUE(files.at(2).tempFile);
    EXPECT_FALSE(files.at(0).tempFile);

    const QVector<Node> segments = RollbackSegmentNodes({{"RBS1", "ONLINE"}, {"RBS2", "OFFLINE"}});
    EXPECT_EQ(Texts(segments, &Node::image), QStringList({"ROLLBACK", "ROLLBACKB"}));

    Rows logs;
    for (int i = 150; i >= 1; --i)
        logs.push_back({QString("/arch/%1.arc").arg(i)});
    const QVector<Node> archived = ArchiveLogNodes(logs);
    ASSERT_EQ(archived.size(), 101);
    EXPECT_EQ(archived.first().key, "al-/arch/150.arc");
    EXPECT_EQ(archived.last().text, "/arch/50.arc");
}

TEST(StorageTreeNodes, OnlyTheRootsLoadASubtree)
{
    using namespace StorageTree;
    EXPECT_EQ(SubtreeQueries("tb", false).size(), 2);
    for (const char* key : {"cf", "tb-USERS", "lg-1", "x"})
        EXPECT_TRUE(SubtreeQueries(key, true).isEmpty()) << key;
    EXPECT_FALSE(RedoLogGroupsQuery().contains(":object_name"));
    EXPECT_EQ(FilterPattern("U_S"), "%U_S%");
    EXPECT_EQ(FilterPattern(""), "%%");
}
