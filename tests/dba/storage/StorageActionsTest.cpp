#include "dba/storage/StorageActions.h"

#include <gtest/gtest.h>

namespace {
// "caption" for an enabled item, "caption*" for a disabled one; separators as "-".
QStringList Shown(const QVector<StorageActions::MenuItem>& items)
{
    QStringList out;
    for (const StorageActions::MenuItem& i : items)
        out << (i.enabled ? i.caption : i.caption + "*");
    return out;
}

QStringList Buttons(const QVector<StorageActions::ToolButton>& buttons)
{
    QStringList out;
    for (const StorageActions::ToolButton& b : buttons)
        out << (b.description.isEmpty() ? b.key : b.key + "=" + b.description);
    return out;
}
} // namespace

TEST(StorageMenus, ItemsAndButtonsByKindAndState)
{
    using namespace StorageActions;
    struct Case {
        const char* key;
        NodeState state;
        QStringList menu;
        QStringList toolbar;
    } cases[] = {
        {"tb", {}, {"-Tablespaces", "Refresh", "Filter", "-", "Create"}, {"sep00", "new=Create"}},
        {"tb-USERS",
         {"ONLINE", "LOGGING", "", ""},
         {"-Tablespaces", "-", "Place Online*", "Take Offline - Normal", "Take Offline - Temporary", "Take Offline - Immediate",
          "Take Offline - For Recovery", "-", "ReadOnly", "ReadWrite*", "-", "Logging*", "No Logging", "-", "Add Datafile", "-",
          "Drop Tablespace"},
         {"sep00", "offline=Take Offline - Normal", "readonly=ReadOnly", "loggingoff=No Logging", "addDatafile=Add Datafile",
          "drop=Drop Tablespace"}},
        {"tb-USERS",
         {"OFFLINE", "NOLOGGING", "", ""},
         {"-Tablespaces", "-", "Place Online", "Take Offline - Normal*", "Take Offline - Temporary*",
          "Take Offline - Immediate*", "Take Offline - For Recovery*", "-", "ReadOnly", "ReadWrite*", "-", "Logging",
          "No Logging*", "-", "Add Datafile", "-", "Drop Tablespace"},
         {"sep00", "enable=Place Online", "readonly=ReadOnly", "loggingon=Logging", "addDatafile=Add Datafile",
          "drop=Drop Tablespace"}},
        {"tb-USERS",
         {"READ ONLY", "LOGGING", "", ""},
         {"-Tablespaces", "-", "Place Online", "Take Offline - Normal", "Take Offline - Temporary", "Take Offline - Immediate",
          "Take Offline - For Recovery*", "-", "ReadOnly*", "ReadWrite", "-", "Logging*", "No Logging", "-", "Add Datafile",
          "-", "Drop Tablespace"},
         {"sep00", "enable=Place Online", "disable=Take Offline - Normal", "readwrite=ReadWrite", "loggingoff=No Logging",
          "addDatafile=Add Datafile", "drop=Drop Tablespace"}},
        {"df-/d/a.dbf",
         {"", "", "10485760", "YES"},
         {"-Datafiles", "-", "Place Online*", "Take Offline", "-", "Rename", "Resize", "-", "Autoextend On*", "Autoextend Off"},
         {"sep00", "disable=Take Offline", "rename=Rename", "resize=Resize", "autoextendoff=Autoextend Off"}},
        {"df-/d/a.dbf",
         {"", "", "", "NO"},
         {"-Datafiles", "-", "Place Online", "Take Offline*", "-", "Rename", "Resize", "-", "Autoextend On", "Autoextend Off*"},
         {"sep00", "enable=Place Online", "rename=Rename", "resize=Resize", "autoextendon=Autoextend On"}},
        {"df", {}, {"-Datafiles", "Refresh", "Filter", "-", "Create"}, {"sep00", "new=Create"}},
        {"lg", {}, {"-Redo Log Groups", "Refresh", "-", "Create", "-", "Switch LogFile", "Force Checkpoint"},
         {"sep00", "new=Create", "logswitch=Switch LogFile"}},
        {"lg-1", {}, {"-Redo Log Groups", "Switch LogFile", "Force Checkpoint", "-", "Drop"},
         {"sep00", "drop=Drop", "logswitch=Switch LogFile", "checkpoint=Force Checkpoint"}},
        {"rs-RBS1", {"ONLINE", "", "", ""}, {"-Rollback Segments", "Place Online*", "Take Offline", "Shrink", "-", "Remove"},
         {"sep00", "disable=Take Offline", "shrink=Shrink", "drop=Remove"}},
        {"rs-RBS1", {"OFFLINE", "", "", ""}, {"-Rollback Segments", "Place Online", "Take Offline*", "Shrink", "-", "Remove"},
         {"sep00", "enable=Place Online", "shrink=Shrink", "drop=Remove"}},
        {"al", {}, {"-Archive Logs", "Refresh"}, {}},
        {"cf", {}, {}, {}},
        {"lm-1-lm/r/a.log", {}, {}, {}},
    };
    for (const Case& c : cases) {
        const QString key = c.key;
        const QString heading = key.startsWith("tb")   ? "Tablespaces"
                                : key.startsWith("df") ? "Datafiles"
                                : key.startsWith("lg") ? "Redo Log Groups"
                                : key.startsWith("rs") ? "Rollback Segments"
                                                       : "Archive Logs";
        EXPECT_EQ(Shown(NodeMenu(key, heading, c.state)), c.menu) << c.key << " " << c.state.status;
        EXPECT_EQ(Buttons(NodeToolbar(key, c.state)), c.toolbar) << c.key << " " << c.state.status;
    }
    // the Datafiles root's "new" button tells what it creates; the Tablespaces root's keeps its tip
    EXPECT_EQ(NodeToolbar("df", {}).at(1).tooltip, "Create datafile");
    EXPECT_FALSE(NodeToolbar("tb", {}).at(1).setTooltip);
}

TEST(StorageMenus, TheKindOfANodeComesFromItsKey)
{
    using namespace StorageActions;
    EXPECT_EQ(KindOfKey("tb"), Kind::Tablespace);
    EXPECT_EQ(KindOfKey("df-USERS-df4"), Kind::Datafile);
    EXPECT_EQ(KindOfKey("lg-2"), Kind::RedoLog);
    EXPECT_EQ(KindOfKey("al"), Kind::ArchiveLog);
    for (const char* key : {"cf", "al-/arch/1.arc", "lm-1-lm/r.log"})
        EXPECT_EQ(KindOfKey(key), Kind::None) << key;
}

TEST(StorageCommands, StatementQuestionAndCaptionPerAction)
{
    using namespace StorageActions;
    struct Case {
        Kind kind;
        Action action;
        const char* name;
        bool temp;
        const char* statement;
        const char* question;
        const char* caption;
    } cases[] = {
        {Kind::Tablespace, Action::PlaceOnline, "USERS", false, "ALTER TABLESPACE \"USERS\" ONLINE",
         "Place the tablespace \"USERS\" online ?", "Tablespace"},
        {Kind::Tablespace, Action::OfflineForRecovery, "USERS", false, "ALTER TABLESPACE \"USERS\" OFFLINE FOR RECOVER",
         "Take the tablespace \"USERS\" offline for recovery ?", "Tablespace"},
        {Kind::Tablespace, Action::ReadWrite, "Mixed", false, "ALTER TABLESPACE \"Mixed\" READ WRITE  ",
         "Make the tablespace \"Mixed\" writeable ?", "Tablespace"},
        {Kind::Tablespace, Action::NoLogging, "USERS", false, "ALTER TABLESPACE \"USERS\" NOLOGGING ",
         "Disable logging of the tablespace \"USERS\" ?", "Tablespace"},
        {Kind::Datafile, Action::TakeOffline, "/d/o'brien.dbf", false, "ALTER DATABASE DATAFILE '/d/o''brien.dbf' OFFLINE",
         "Take the datafile \"/d/o'brien.dbf\" offline ?", "Datafile"},
        // a file of V$TEMPFILE is altered as a TEMPFILE
        {Kind::Datafile, Action::PlaceOnline, "/d/temp01.dbf", true, "ALTER DATABASE TEMPFILE '/d/temp01.dbf' ONLINE",
         "Place the datafile \"/d/temp01.dbf\" online ?", "Datafile"},
        {Kind::Datafile, Action::AutoextendOff, "/d/temp01.dbf", true, "ALTER DATABASE TEMPFILE '/d/temp01.dbf' AUTOEXTEND OFF",
         "Set the datafile \"/d/temp01.dbf\" autoextend off ?", "Turn Off Autoextend"},
        {Kind::RollbackSegment, Action::TakeOffline, "RBS1", false, "ALTER ROLLBACK SEGMENT \"RBS1\" OFFLINE",
         "Take the rollback segment RBS1 offline ?", "Rollback Segment"},
        {Kind::RedoLog, Action::SwitchLogFile, "1", false, "ALTER SYSTEM SWITCH LOGFILE", "Switch Redo Log file ?", ""},
        {Kind::RedoLog, Action::ForceCheckpoint, "1", false, "ALTER SYSTEM CHECKPOINT", "Force Checkpoint ?", ""},
    };
    for (const Case& c : cases) {
        const auto command = CommandFor(c.kind, c.action, c.name, c.temp);
        ASSERT_TRUE(command) << c.statement;
        EXPECT_EQ(command->statement, c.statement);
        EXPECT_EQ(command->question, c.question);
        EXPECT_EQ(command->caption, c.caption);
        EXPECT_TRUE(command->commandType.isEmpty());
    }
    for (Action a : {Action::Refresh, Action::Filter, Action::Create, Action::AddDatafile, Action::DropTablespace})
        EXPECT_FALSE(CommandFor(Kind::Tablespace, a, "USERS")) << Caption(a).toStdString();
    EXPECT_FALSE(CommandFor(Kind::ArchiveLog, Action::Refresh, "x"));
    EXPECT_EQ(DropType(Kind::RedoLog, Action::Drop), "REDO LOG GROUP");
    EXPECT_EQ(DropType(Kind::RollbackSegment, Action::Remove), "ROLLBACK SEGMENT");
}

TEST(StorageCommands, EntryCommandsStartFromTheRecord)
{
    using namespace StorageActions;
    const auto rename = CommandFor(Kind::Datafile, Action::Rename, "/d/a.dbf");
    EXPECT_EQ(rename->commandType, "RENAME_DF");
    EXPECT_EQ(rename->question, "Name");
    EXPECT_EQ(rename->oValue, "/d/a.dbf");
    EXPECT_TRUE(rename->statement.isEmpty());

    struct Case {
        const char* bytes;
        const char* value;
        int unit;
    } sizes[] = {{"104857600", "100", 0}, {"1572864", "1536", 1}, {"1000", "1", 1}, {"", "", 0}, {"n/a", "n/a", 0}};
    for (const Case& c : sizes) {
        const auto resize = CommandFor(Kind::Datafile, Action::Resize, "/d/a.dbf", true, c.bytes);
        EXPECT_EQ(resize->commandType, "RESIZE_DF");
        EXPECT_EQ(resize->oValue1, c.value) << c.bytes;
        EXPECT_EQ(resize->sizeUnit, c.unit) << c.bytes;
        EXPECT_TRUE(resize->tempFile);
    }
    const auto shrink = CommandFor(Kind::RollbackSegment, Action::Shrink, "RBS1");
    EXPECT_EQ(shrink->commandType, "SHRINK_RS");
    EXPECT_EQ(shrink->caption, "Resizing a Rollback Segment");
    EXPECT_TRUE(shrink->oValue1.isEmpty());
    const auto on = CommandFor(Kind::Datafile, Action::AutoextendOn, "/d/a.dbf");
    EXPECT_EQ(on->commandType, "AUTOEXTEND");
    EXPECT_EQ(on->question, "Set the datafile \"/d/a.dbf\" autoextend on ?");
}
