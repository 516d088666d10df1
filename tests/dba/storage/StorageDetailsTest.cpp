#include "dba/storage/StorageDetails.h"

#include <gtest/gtest.h>

TEST(StorageDetailTexts, ScriptAssemblyAndRecordLookups)
{
    using namespace StorageDetails;
    EXPECT_EQ(ScriptText({}), "");
    EXPECT_EQ(ScriptText({{"SYSTEM", "CREATE TABLESPACE \"SYSTEM\" ..."}, {"USERS", ""}}),
              "-- Tablespace: SYSTEM\r\nCREATE TABLESPACE \"SYSTEM\" ...\r\n\r\n-- Tablespace: USERS\r\n\r\n\r\n");

    const QVector<QStringList> record{{"TABLESPACE_NAME", "USERS"}, {"STATUS", "ONLINE"}, {"STATUS", "OFFLINE"}};
    EXPECT_EQ(DetailValue(record, "STATUS"), "ONLINE");
    EXPECT_EQ(DetailValue(record, "status"), "");
    EXPECT_EQ(DetailValue(record, "LOGGING"), "");

    Detail d;
    int column = 0;
    ASSERT_TRUE(OfList("Redo Log Groups", d, column));
    EXPECT_EQ(d, Detail::RedoLogGroup);
    EXPECT_EQ(column, 2); // the Group column, not the Status
    EXPECT_FALSE(OfList("Controlfiles", d, column));
    ASSERT_TRUE(OfParentKey("tb-USERS", d));
    EXPECT_EQ(d, Detail::Datafile);
    EXPECT_FALSE(OfParentKey("lg-1", d)); // a redo member has no record

    EXPECT_EQ(RedoMemberColumns(8).size(), 3);
    EXPECT_FALSE(Query(Detail::RedoLogGroup, false, 8).contains("type"));
    EXPECT_TRUE(Query(Detail::Datafile, true).contains("dba_temp_files"));
    EXPECT_EQ(Caption(Detail::RollbackSegment, "RBS1"), "Rollback Segments - [RBS1]");
}
