#include "dba/storage/StorageCommandSql.h"

#include <gtest/gtest.h>

namespace {
CommandEntry Entry(const char* type, const char* object, const char* ready, bool temp = false, const char* value = "",
                   const char* unit = "", const char* increment = "", const char* incrementUnit = "",
                   const char* maxSize = "", const char* maxUnit = "")
{
    return {type, object, ready, temp, value, unit, increment, incrementUnit, maxSize, maxUnit};
}
} // namespace

TEST(StorageCommandSql, StatementsAndRefusedValues)
{
    struct Case {
        const char* what;
        CommandEntry entry;
        const char* sql;     // empty: refused
        const char* refusal; // a part of the message
    } cases[] = {
        {"ready", Entry("", "", "ALTER SYSTEM CHECKPOINT"), "ALTER SYSTEM CHECKPOINT", ""},
        {"rename", Entry("RENAME_DF", "/d/a.dbf", "", false, "/e/b.dbf"), "ALTER DATABASE RENAME FILE '/d/a.dbf' to '/e/b.dbf'", ""},
        {"rename quotes", Entry("RENAME_DF", "/d/o'a.dbf", "", false, "/e/it's.dbf"),
         "ALTER DATABASE RENAME FILE '/d/o''a.dbf' to '/e/it''s.dbf'", ""},
        {"rename empty", Entry("RENAME_DF", "/d/a.dbf", "", false, "  "), "", "new file name"},
        {"resize", Entry("RESIZE_DF", "/d/a.dbf", "", false, "250", "M Bytes"), "ALTER DATABASE DATAFILE '/d/a.dbf' RESIZE 250M", ""},
        {"resize temp K", Entry("RESIZE_DF", "/d/t.dbf", "", true, " 512 ", "K Bytes"),
         "ALTER DATABASE TEMPFILE '/d/t.dbf' RESIZE 512K", ""},
        {"resize decimal", Entry("RESIZE_DF", "/d/a.dbf", "", false, "2.5", "M Bytes"), "", "whole number (\"2.5\""},
        {"resize clause", Entry("RESIZE_DF", "/d/a.dbf", "", false, "1M REUSE", "M Bytes"), "", "whole number"},
        {"resize negative", Entry("RESIZE_DF", "/d/a.dbf", "", false, "-5", "M Bytes"), "", "whole number"},
        {"shrink", Entry("SHRINK_RS", "RBS1", "", false, "10", "M Bytes"), "ALTER ROLLBACK SEGMENT \"RBS1\" SHRINK TO 10M", ""},
        {"shrink empty", Entry("SHRINK_RS", "RBS1", "", false, "", "M Bytes"), "", "enter the size"},
        {"autoextend bare", Entry("AUTOEXTEND", "/d/a.dbf", "", false, "", "", "", "M Bytes", "", "M Bytes"),
         "ALTER DATABASE DATAFILE '/d/a.dbf' AUTOEXTEND ON ", ""},
        {"autoextend next", Entry("AUTOEXTEND", "/d/a.dbf", "", false, "", "", "10", "M Bytes", "", "M Bytes"),
         "ALTER DATABASE DATAFILE '/d/a.dbf' AUTOEXTEND ON  NEXT 10M ", ""},
        {"autoextend max", Entry("AUTOEXTEND", "/d/a.dbf", "", false, "", "", "", "M Bytes", "2", "K Bytes"),
         "ALTER DATABASE DATAFILE '/d/a.dbf' AUTOEXTEND ON  MAXSIZE 2K ", ""},
        {"autoextend both temp", Entry("AUTOEXTEND", "/d/t'.dbf", "", true, "", "", "10", "K Bytes", "2", "M Bytes"),
         "ALTER DATABASE TEMPFILE '/d/t''.dbf' AUTOEXTEND ON  NEXT 10K  MAXSIZE 2M ", ""},
        {"autoextend bad next", Entry("AUTOEXTEND", "/d/a.dbf", "", false, "", "", "1e3", "M Bytes", "", "M Bytes"), "", "increment"},
        {"autoextend bad max", Entry("AUTOEXTEND", "/d/a.dbf", "", false, "", "", "", "M Bytes", "UNLIMITED", "M Bytes"), "",
         "maximum size"},
    };
    for (const Case& c : cases) {
        const CommandSql s = StorageCommandSql::BuildCommandSQL(c.entry);
        EXPECT_EQ(s.sql, c.sql) << c.what;
        if (*c.refusal)
            EXPECT_TRUE(s.refusal.contains(c.refusal)) << c.what << ": " << s.refusal;
        else
            EXPECT_TRUE(s.refusal.isEmpty()) << c.what << ": " << s.refusal;
    }
}
