// The demo instance's storage, statistics and grant views: real figures of its own files,
// memory and counters, and the server's refusals where only a real server has a view.
#include "ora/embedded/EmbeddedInstance.h"
#include "ora/embedded/EmbeddedPublisher.h"
#include "ora/embedded/EmbeddedStateFile.h"
#include "support/ora/DemoQueries.h"
#include "support/ora/HeldLatch.h"

#include <QDateTime>
#include <QFileInfo>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace {

qint64 Number(const OraDatabasePtr& db, const QString& sql) { return Rows(db, sql).value(0).toLongLong(); }

// GETS|GETHITS|RELOADS|INVALIDATIONS of the SQL area, and GETS|GETMISSES|FLUSHES of dc_objects.
QStringList CacheFigures(const OraDatabasePtr& db)
{
    return {Rows(db, "SELECT GETS, GETHITS, RELOADS, INVALIDATIONS FROM V$LIBRARYCACHE WHERE NAMESPACE = 'SQL AREA'").value(0),
            Rows(db, "SELECT GETS, GETMISSES, FLUSHES FROM V$ROWCACHE WHERE PARAMETER = 'dc_objects'").value(0)};
}

qint64 RowField(const QString& row, int i) { return row.section('|', i, i).toLongLong(); }

// USN|XACTS|WRITES|GETS|WAITS|RSSIZE of the undo segment of schema owner's file.
QString UndoSegmentOf(const OraDatabasePtr& db, const char* owner)
{
    return Rows(db, QStringLiteral("SELECT s.USN, s.XACTS, s.WRITES, s.GETS, s.WAITS, s.RSSIZE FROM V$ROLLSTAT s, V$ROLLNAME n,"
                                   " DBA_ROLLBACK_SEGS r, DBA_DATA_FILES f WHERE s.USN = n.USN AND r.SEGMENT_NAME = n.NAME"
                                   " AND f.FILE_ID = r.FILE_ID AND f.FILE_NAME LIKE '%/%1.db'")
                        .arg(QLatin1String(owner)))
        .value(0);
}

// Lets go of a lock only once sid is seen waiting for it, so the wait is there however slow
// the machine is; after that the waiter waits at least hold more.
void CommitOnceWaitedFor(const OraSessionPtr& holder, const OraDatabasePtr& watcher, const QString& sid,
                         std::chrono::milliseconds hold)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (Rows(watcher, "SELECT 1 FROM V$SESSION WHERE BLOCKING_SESSION IS NOT NULL AND SID = " + sid).isEmpty()
           && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(hold);
    holder->CommitTrans();
}

qint64 SysStat(const OraDatabasePtr& db, const char* name)
{
    return Number(db, QStringLiteral("SELECT VALUE FROM V$SYSSTAT WHERE NAME = '%1'").arg(QLatin1String(name)));
}

} // namespace

TEST(EmbeddedInstanceViews, DataFilesAreTheInstancesFiles)
{
    auto db = Logon("system/manager");
    const QStringList files = Rows(db, "SELECT FILE_ID, TABLESPACE_NAME, FILE_NAME, BYTES, BLOCKS FROM DBA_DATA_FILES ORDER BY 1");
    ASSERT_GE(files.size(), 4); // the catalogue and the schemas DEMO, SYSTEM and SCOTT
    EXPECT_TRUE(files[0].startsWith("1|SYSTEM|"));
    EXPECT_TRUE(files[0].contains(QFileInfo(EmbeddedInstance::Get().CatalogFile()).absoluteFilePath()));
    for (const QString& f : files.mid(1))
        EXPECT_EQ(f.section('|', 1, 1), "USERS") << f.toStdString();
    EXPECT_TRUE(files.join('\n').contains(QFileInfo(EmbeddedInstance::Get().SchemaFile("DEMO")).absoluteFilePath()));
    for (const QString& f : files)
        EXPECT_TRUE(QFileInfo::exists(f.section('|', 2, 2))) << f.toStdString();
    // The size is the file's pages.
    EXPECT_EQ(Number(db, "SELECT count(*) FROM V$DATAFILE WHERE BYTES = BLOCKS * BLOCK_SIZE AND BLOCKS > 0"), files.size());
    EXPECT_EQ(Rows(db, "SELECT FILE_ID, TABLESPACE_NAME, NAME FROM DBA_DATA_FILES d, V$DATAFILE v WHERE v.FILE# = d.FILE_ID"
                       " AND v.NAME = d.FILE_NAME").size(),
              files.size());
    EXPECT_TRUE(Rows(db, "SELECT * FROM V$TEMPFILE").isEmpty());
    // The write-ahead logs are the log files.
    for (const QString& member : Rows(db, "SELECT MEMBER FROM V$LOGFILE")) {
        EXPECT_TRUE(member.endsWith("-wal"));
        EXPECT_TRUE(QFileInfo::exists(member));
    }
}

TEST(EmbeddedInstanceViews, SegmentsAreTablesAndIndexesWithOneExtentEach)
{
    auto db = Logon("system/manager");
    const QStringList employees = Rows(db, "SELECT SEGMENT_TYPE, TABLESPACE_NAME, EXTENTS, BYTES, BLOCKS FROM DBA_SEGMENTS"
                                           " WHERE OWNER = 'DEMO' AND SEGMENT_NAME = 'EMPLOYEES'");
    ASSERT_EQ(employees.size(), 1);
    EXPECT_TRUE(employees[0].startsWith("TABLE|USERS|1|"));
    const QStringList parts = employees[0].split('|');
    EXPECT_EQ(parts[3].toLongLong() % parts[4].toLongLong(), 0); // whole pages
    // Each segment's one extent lies in the segment's file, with its size.
    EXPECT_EQ(Rows(db, "SELECT e.BYTES, e.EXTENT_ID FROM DBA_EXTENTS e, DBA_SEGMENTS s WHERE e.OWNER = s.OWNER"
                       " AND e.SEGMENT_NAME = s.SEGMENT_NAME AND s.OWNER = 'DEMO' AND s.SEGMENT_NAME = 'EMPLOYEES'"),
              QStringList({parts[3] + "|0"}));
    EXPECT_EQ(Number(db, "SELECT count(*) FROM DBA_EXTENTS"), Number(db, "SELECT count(*) FROM DBA_SEGMENTS"));
    // An index of the schema is a segment too; the dictionary's tables belong to SYS in SYSTEM.
    EXPECT_GT(Number(db, "SELECT count(*) FROM DBA_SEGMENTS WHERE OWNER = 'DEMO' AND SEGMENT_TYPE = 'INDEX'"), 0);
    EXPECT_EQ(Rows(db, "SELECT DISTINCT TABLESPACE_NAME FROM DBA_SEGMENTS WHERE OWNER = 'SYS'"), QStringList({"SYSTEM"}));

    // A new table is a new segment; dropped rows leave free pages.
    db->ExecuteSQL("CREATE TABLE SEG_PROBE (ID NUMBER, PAD VARCHAR2(4000))");
    for (int i = 0; i < 40; ++i)
        db->ExecuteSQL(QStringLiteral("INSERT INTO SEG_PROBE VALUES (%1, RPAD('x', 3000, 'x'))").arg(i));
    db->ExecuteSQL("COMMIT");
    const qint64 before = Number(db, "SELECT BLOCKS FROM DBA_SEGMENTS WHERE OWNER = 'SYSTEM' AND SEGMENT_NAME = 'SEG_PROBE'");
    EXPECT_GT(before, 10);
    db->ExecuteSQL("DROP TABLE SEG_PROBE PURGE"); // without PURGE its segment stays, in the bin
    EXPECT_EQ(Number(db, "SELECT count(*) FROM DBA_SEGMENTS WHERE SEGMENT_NAME = 'SEG_PROBE'"), 0);
    EXPECT_GE(Number(db, "SELECT sum(BLOCKS) FROM DBA_FREE_SPACE WHERE TABLESPACE_NAME = 'USERS'"), before);
}

TEST(EmbeddedInstanceViews, StatisticsCountWhatTheSessionsDid)
{
    auto db = Logon("system/manager");
    const qint64 executes = SysStat(db, "execute count");
    const qint64 commits = SysStat(db, "user commits");
    for (int i = 0; i < 5; ++i)
        Rows(db, "SELECT count(*) FROM DEMO.EMPLOYEES WHERE SALARY > 10");
    db->ExecuteSQL("COMMIT");
    // Both readings of V$SYSSTAT above (each counted once it has run), five queries, the commit.
    EXPECT_EQ(SysStat(db, "execute count") - executes, 8);
    EXPECT_EQ(SysStat(db, "user commits") - commits, 1);
    EXPECT_GT(SysStat(db, "consistent gets"), 0);
    EXPECT_EQ(Rows(db, "SELECT n.NAME FROM V$STATNAME n, V$SYSSTAT s WHERE n.STATISTIC# = s.STATISTIC#"
                       " AND n.NAME = 'CPU used by this session'"),
              QStringList({"CPU used by this session"}));
    // This session's own figures, and the time between its calls.
    const QString sid = Rows(db, "SELECT SID FROM V$SESSION WHERE STATUS = 'ACTIVE'").value(0);
    EXPECT_GE(Number(db, QStringLiteral("SELECT s.VALUE FROM V$SESSTAT s, V$STATNAME n WHERE s.STATISTIC# = n.STATISTIC#"
                                        " AND n.NAME = 'execute count' AND s.SID = %1").arg(sid)),
              7);
    EXPECT_GT(Number(db, QStringLiteral("SELECT TOTAL_WAITS FROM V$SESSION_EVENT WHERE SID = %1"
                                        " AND EVENT = 'SQL*Net message from client'").arg(sid)),
              5);
    EXPECT_EQ(Rows(db, "SELECT WAIT_CLASS FROM V$SYSTEM_EVENT WHERE EVENT = 'SQL*Net message from client'"),
              QStringList({"Idle"}));
    // SYS.V_$ names the same views.
    EXPECT_EQ(Rows(db, "SELECT NAME FROM SYS.V_$STATNAME ORDER BY 1"), Rows(db, "SELECT NAME FROM V$STATNAME ORDER BY 1"));
}

TEST(EmbeddedInstanceViews, HardParsesAreTranslationsAnewAndSortsAreTheCursorsSorts)
{
    auto db = Logon("system/manager");
    // One text for all three, so that reading them is itself a call the cache already holds.
    auto read = [&db] {
        const QString row = Rows(db, "SELECT (SELECT VALUE FROM V$SYSSTAT WHERE NAME = 'parse count (hard)'),"
                                     " (SELECT VALUE FROM V$SYSSTAT WHERE NAME = 'sorts (memory)'),"
                                     " (SELECT VALUE FROM V$SYSSTAT WHERE NAME = 'sorts (disk)') FROM DUAL")
                                .value(0);
        return std::vector<qint64>{RowField(row, 0), RowField(row, 1), RowField(row, 2)};
    };
    read();
    read();
    const std::vector<qint64> idle = read();
    const std::vector<qint64> before = read();
    EXPECT_EQ(before[0] - idle[0], 0) << "reading them is no hard parse";
    EXPECT_EQ(before[1] - idle[1], 0) << "nor a sort";
    const QString query = QStringLiteral("SELECT LAST_NAME AS N%1 FROM DEMO.EMPLOYEES ORDER BY SALARY")
                              .arg(QDateTime::currentMSecsSinceEpoch());
    ASSERT_FALSE(Rows(db, query).isEmpty());
    const std::vector<qint64> once = read();
    EXPECT_EQ(once[0] - before[0], 1) << "the new text was translated anew";
    EXPECT_EQ(once[1] - before[1], 1) << "its ORDER BY sorted once";
    Rows(db, query);
    const std::vector<qint64> twice = read();
    EXPECT_EQ(twice[0] - once[0], 0) << "the same text again comes from the cache";
    // Its second parse also makes its plan, which may sort on its own.
    EXPECT_GE(twice[1] - once[1], 1);
    // The instance keeps its temporary data in memory: no sort spills to a file.
    EXPECT_EQ(twice[2], before[2]);
    // The session's own figures under the same names.
    const QString sid = Rows(db, "SELECT SID FROM V$SESSION WHERE STATUS = 'ACTIVE'").value(0);
    EXPECT_GE(Number(db, QStringLiteral("SELECT s.VALUE FROM V$SESSTAT s, V$STATNAME n WHERE s.STATISTIC# = n.STATISTIC#"
                                        " AND n.NAME = 'sorts (memory)' AND s.SID = %1").arg(sid)),
              2);
}

TEST(EmbeddedInstanceViews, SharedSqlAreaHoldsTheStatementsRun)
{
    auto db = Logon("system/manager");
    const QString text = "SELECT LAST_NAME FROM DEMO.EMPLOYEES WHERE DEPT_ID = 10 ORDER BY LAST_NAME, FIRST_NAME, EMP_ID"
                         " /* a text longer than one piece of sixty-four */";
    const int rows = Rows(db, text).size();
    Rows(db, text);
    Rows(db, text);
    const QStringList area = Rows(db, "SELECT EXECUTIONS, PARSE_CALLS, ROWS_PROCESSED, SORTS, LOADS, HASH_VALUE FROM V$SQLAREA"
                                      " WHERE SQL_TEXT = '" + QString(text).replace("'", "''") + "'");
    ASSERT_EQ(area.size(), 1);
    const QStringList f = area[0].split('|');
    EXPECT_EQ(f[0], "3");
    EXPECT_EQ(f[1], "3");
    EXPECT_EQ(f[2].toInt(), 3 * rows);
    EXPECT_GE(f[3].toInt(), 3); // the ORDER BY sorts on every run
    EXPECT_EQ(f[4], "1");
    // The text pieces, in order, are the text.
    const QStringList pieces = Rows(db, "SELECT SQL_TEXT FROM V$SQLTEXT WHERE HASH_VALUE = " + f[5] + " ORDER BY PIECE");
    EXPECT_GT(pieces.size(), 1);
    EXPECT_EQ(pieces.join(QString()), text);
}

// The publisher moves a statement's counts from this program into the state file once a
// second; a reader in between must find it in one of the two.
TEST(EmbeddedInstanceViews, AStatementStaysInTheAreaWhileItsCountsArePublished)
{
    auto db = Logon("system/manager");
    QStringList missing;
    for (int i = 0; i < 250 && missing.isEmpty(); ++i) {
        const QString text = QStringLiteral("SELECT %1 FROM DUAL").arg(i + 7000);
        Rows(db, text);
        EmbeddedPublisher::Get().Wake();
        if (Number(db, "SELECT COUNT(*) FROM V$SQLAREA WHERE SQL_TEXT = '" + text + "'") != 1)
            missing << text;
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join('\n').toStdString();
}

TEST(EmbeddedInstanceViews, RolesGrantsAndRefusals)
{
    auto system = Logon("system/manager");
    EXPECT_EQ(Rows(system, "SELECT ROLE, PASSWORD_REQUIRED FROM DBA_ROLES ORDER BY 1"),
              QStringList({"CONNECT|NO", "DBA|NO", "RESOURCE|NO", "SELECT_CATALOG_ROLE|NO"}));
    EXPECT_EQ(Rows(system, "SELECT GRANTEE, PRIVILEGE FROM DBA_TAB_PRIVS WHERE OWNER = 'DEMO' AND TABLE_NAME = 'EMP_DETAILS'"),
              QStringList({"SCOTT|SELECT"}));
    EXPECT_TRUE(Rows(system, "SELECT * FROM DBA_COL_PRIVS").isEmpty());
    EXPECT_EQ(Rows(system, "SELECT LOCK_DATE, INITIAL_RSRC_CONSUMER_GROUP FROM DBA_USERS WHERE USERNAME = 'DEMO'"),
              QStringList({"|DEFAULT_CONSUMER_GROUP"}));
    EXPECT_EQ(Rows(system, "SELECT COMPRESSION FROM ALL_INDEXES WHERE OWNER = 'DEMO'").value(0), "DISABLED");
    // A user without DBA rights reads no DBA_ view.
    auto demo = Logon("demo/demo");
    for (const char* view : {"DBA_DATA_FILES", "DBA_SEGMENTS", "DBA_EXTENTS", "DBA_FREE_SPACE", "DBA_ROLES", "DBA_COL_PRIVS",
                             "DBA_USERS", "DBA_TAB_PRIVS", "DBA_ROLLBACK_SEGS"})
        EXPECT_EQ(ErrorCode([&] { Rows(demo, QStringLiteral("SELECT * FROM %1").arg(QLatin1String(view))); }), 942) << view;
}

// Creation and start times are DATE columns, as on the server, for the catalog's own objects
// and for the stored ones alike.
TEST(EmbeddedInstanceViews, CreationTimesAreDates)
{
    auto db = Logon("system/manager");
    const char* const queries[] = {
        "SELECT CREATED FROM ALL_OBJECTS WHERE OWNER = 'DEMO' AND OBJECT_NAME = 'EMPLOYEES'",
        "SELECT LAST_DDL_TIME FROM ALL_OBJECTS WHERE OWNER = 'DEMO' AND OBJECT_NAME = 'EMPLOYEES'",
        "SELECT CREATED FROM ALL_OBJECTS WHERE OWNER = 'DEMO' AND OBJECT_NAME = 'RAISE_SALARY'",
        "SELECT LAST_DDL_TIME FROM DBA_OBJECTS WHERE OWNER = 'DEMO' AND OBJECT_NAME = 'RAISE_SALARY'",
        "SELECT CREATED FROM DBA_USERS WHERE USERNAME = 'DEMO'",
        "SELECT CREATED FROM ALL_USERS WHERE USERNAME = 'DEMO'",
        "SELECT EXPIRY_DATE FROM DBA_USERS WHERE USERNAME = 'SCOTT'",
        "SELECT STARTUP_TIME FROM V$INSTANCE",
        "SELECT CREATED FROM V$DATABASE",
        "SELECT LOGON_TIME FROM V$SESSION WHERE ROWNUM = 1",
    };
    for (const char* sql : queries) {
        SCOPED_TRACE(sql);
        auto dyn = db->CreateDynaset(sql, OraDyn::ReadOnly);
        EXPECT_EQ(dyn->Fields()[0].OraIDataType(), OraType::Date);
        ASSERT_FALSE(dyn->IsEOF());
        const OraValue v = dyn->Fields()[0].Value();
        EXPECT_EQ(v.GetKind(), OraValue::Kind::Date);
        EXPECT_TRUE(v.ToDateTime().isValid());
    }
}

// An account is EXPIRED exactly when it has an expiry date: PASSWORD EXPIRE at creation
// expires it then, and a new password opens it again.
TEST(EmbeddedInstanceViews, AnExpiredAccountHasItsExpiryDate)
{
    auto db = Logon("system/manager");
    db->ExecuteSQL("CREATE USER EXPIRY_PROBE IDENTIFIED BY first PASSWORD EXPIRE");
    const QString sql = "SELECT USERNAME, ACCOUNT_STATUS, CASE WHEN EXPIRY_DATE = CREATED THEN 'AT CREATION' END"
                        " FROM DBA_USERS WHERE EXPIRY_DATE IS NOT NULL OR ACCOUNT_STATUS <> 'OPEN' ORDER BY 1";
    EXPECT_EQ(Rows(db, sql), QStringList({"EXPIRY_PROBE|EXPIRED|AT CREATION", "SCOTT|EXPIRED|AT CREATION"}));
    EmbeddedInstance::Get().ChangePassword("EXPIRY_PROBE", "first", "second");
    EXPECT_EQ(Rows(db, sql), QStringList({"SCOTT|EXPIRED|AT CREATION"}));
    EXPECT_EQ(Rows(db, "SELECT ACCOUNT_STATUS, EXPIRY_DATE FROM DBA_USERS WHERE USERNAME = 'EXPIRY_PROBE'"),
              QStringList({"OPEN|"}));
}

// A session that waits for another's lock counts the wait as the server's row lock event.
TEST(EmbeddedInstanceViews, ALockWaitIsAWaitEvent)
{
    auto holderSession = OraSession::Create();
    auto holder = holderSession->OpenDatabase("DEMO", "demo/demo");
    auto waiter = Logon("demo/demo");
    const QString sid = Rows(waiter, "SELECT SID FROM V$SESSION WHERE STATUS = 'ACTIVE'").value(0);
    holderSession->BeginTrans();
    holder->ExecuteSQL("UPDATE DEPARTMENTS SET LOCATION = LOCATION WHERE DEPT_ID = 10");
    auto watcher = Logon("system/manager");
    std::thread release([&] { CommitOnceWaitedFor(holderSession, watcher, sid, std::chrono::milliseconds(100)); });
    EXPECT_EQ(ErrorCode([&] { waiter->ExecuteSQL("UPDATE DEPARTMENTS SET LOCATION = LOCATION WHERE DEPT_ID = 20"); }), 0);
    release.join();
    const QStringList event = Rows(waiter, QStringLiteral("SELECT WAIT_CLASS, TIME_WAITED_MICRO FROM V$SESSION_EVENT"
                                                          " WHERE SID = %1 AND EVENT = 'enq: TX - row lock contention'")
                                               .arg(sid));
    ASSERT_EQ(event.size(), 1);
    EXPECT_TRUE(event[0].startsWith("Application|"));
    EXPECT_GT(event[0].section('|', 1).toLongLong(), 50000);
}

// The library cache is the sessions' translation cache: a repeated text is a hit, DDL drops
// the translations (invalidations) and the next run of one loads it again (a reload); the
// dictionary cache is the binder's catalogue look-ups, dropped with them.
TEST(EmbeddedInstanceViews, LibraryAndDictionaryCachesCountTheInstancesOwn)
{
    auto db = Logon("demo/demo");
    const QString sql = "SELECT count(*) FROM EMPLOYEES WHERE DEPT_ID = 20 AND SALARY > 17";
    Rows(db, sql);
    const QStringList before = CacheFigures(db);
    ASSERT_EQ(before.size(), 2);
    ASSERT_FALSE(before[0].isEmpty());
    ASSERT_FALSE(before[1].isEmpty());
    for (int i = 0; i < 3; ++i)
        Rows(db, sql);
    QStringList after = CacheFigures(db);
    // Three runs and the first query of the views: each a get, the runs hits.
    EXPECT_GE(RowField(after[0], 0) - RowField(before[0], 0), 4);
    EXPECT_GE(RowField(after[0], 1) - RowField(before[0], 1), 3);
    EXPECT_EQ(RowField(after[0], 3), RowField(before[0], 3));

    db->ExecuteSQL("CREATE TABLE CACHE_T (ID NUMBER)");
    Rows(db, sql);
    const QStringList dropped = CacheFigures(db);
    EXPECT_GT(RowField(dropped[0], 3), RowField(after[0], 3)); // invalidations
    EXPECT_GT(RowField(dropped[0], 2), RowField(after[0], 2)); // the statement loaded again
    EXPECT_GT(RowField(dropped[1], 2), RowField(after[1], 2)); // the look-ups of EMPLOYEES dropped
    // A table not looked up before is a miss; looked up again in the same run, a get.
    Rows(db, "SELECT count(*) FROM CACHE_T a, CACHE_T b");
    const QStringList looked = CacheFigures(db);
    EXPECT_GE(RowField(looked[1], 1) - RowField(dropped[1], 1), 1);
    EXPECT_GE(RowField(looked[1], 0) - RowField(dropped[1], 0), 2);
    db->ExecuteSQL("DROP TABLE CACHE_T");
}

// A latch taken while another session holds it is a miss and a sleep, with the time waited.
TEST(EmbeddedInstanceViews, LatchesCountGetsMissesAndSleeps)
{
    static EmbeddedLatch latch("views test latch");
    auto db = Logon("system/manager");
    const auto figures = [&](const char* name) {
        return Rows(db, QStringLiteral("SELECT GETS, MISSES, SLEEPS, SPIN_GETS, WAIT_TIME, IMMEDIATE_GETS FROM V$LATCH"
                                       " WHERE NAME = '%1'").arg(QLatin1String(name)))
            .value(0);
    };
    // The shared SQL area's latch is taken by every call.
    const qint64 pool = RowField(figures("shared pool"), 0);
    EXPECT_GT(pool, 0);
    EXPECT_GT(RowField(figures("shared pool"), 0), pool);
    EXPECT_EQ(figures("views test latch"), "0|0|0|0|0|0");

    TakeWhileHeld(latch, 40);
    ASSERT_TRUE(latch.try_lock());
    latch.unlock();
    const QString row = figures("views test latch");
    EXPECT_EQ(RowField(row, 0), 2);
    EXPECT_EQ(RowField(row, 1), 1);
    EXPECT_EQ(RowField(row, 2), 1);
    EXPECT_EQ(RowField(row, 3), 0);
    EXPECT_GT(RowField(row, 4), 20000); // microseconds
    EXPECT_EQ(RowField(row, 5), 1);
}

// Each file's write-ahead log is its undo segment: an open transaction is one of its XACTS,
// what it writes its WRITES, a lock it waits for one of its WAITS; its size is the log's.
// The control file is the instance's shared state file.
TEST(EmbeddedInstanceViews, UndoSegmentsAreTheFilesLogs)
{
    auto system = Logon("system/manager");
    EXPECT_EQ(Rows(system, "SELECT NAME FROM V$ROLLNAME WHERE USN = 0"), QStringList({"SYSTEM"}));
    EXPECT_EQ(Rows(system, "SELECT count(*) FROM V$ROLLNAME n, DBA_ROLLBACK_SEGS r WHERE r.SEGMENT_NAME = n.NAME"),
              Rows(system, "SELECT count(*) FROM DBA_DATA_FILES"));
    const QString before = UndoSegmentOf(system, "DEMO");
    ASSERT_FALSE(before.isEmpty());
    EXPECT_EQ(RowField(before, 1), 0);

    auto session = OraSession::Create();
    auto demo = session->OpenDatabase("DEMO", "demo/demo");
    demo->ExecuteSQL("CREATE TABLE UNDO_T (ID NUMBER, TEXT VARCHAR2(100))");
    session->BeginTrans();
    demo->ExecuteSQL("INSERT INTO UNDO_T SELECT LEVEL, RPAD('x', 100, 'x') FROM DUAL CONNECT BY LEVEL <= 200");
    const QString open = UndoSegmentOf(system, "DEMO");
    EXPECT_EQ(RowField(open, 1), 1);
    // The other files' segments hold no transaction of it.
    EXPECT_EQ(RowField(UndoSegmentOf(system, "SCOTT"), 1), 0);
    // A second session waits for the first one's write.
    auto waiter = Logon("demo/demo");
    const QString waiterSid = OwnSid(waiter);
    auto watcher = Logon("system/manager");
    std::thread release([&] { CommitOnceWaitedFor(session, watcher, waiterSid, std::chrono::milliseconds(0)); });
    EXPECT_EQ(ErrorCode([&] { waiter->ExecuteSQL("INSERT INTO UNDO_T VALUES (0, 'waited')"); }), 0);
    release.join();
    const QString after = UndoSegmentOf(system, "DEMO");
    EXPECT_EQ(RowField(after, 1), 0);
    EXPECT_GT(RowField(after, 2), RowField(before, 2));
    EXPECT_GT(RowField(after, 3), RowField(before, 3));
    EXPECT_GT(RowField(after, 4), RowField(before, 4));
    const QFileInfo log(QFileInfo(EmbeddedInstance::Get().SchemaFile("DEMO")).absoluteFilePath() + "-wal");
    EXPECT_EQ(RowField(after, 5), log.exists() ? log.size() : 0);
    EXPECT_GT(RowField(after, 5), 0);
    demo->ExecuteSQL("DROP TABLE UNDO_T");

    const QStringList control = Rows(system, "SELECT NAME, STATUS, BLOCK_SIZE, FILE_SIZE_BLKS FROM V$CONTROLFILE");
    ASSERT_EQ(control.size(), 1);
    EXPECT_EQ(control[0].section('|', 0, 1), QFileInfo(EmbeddedStateFile::Path()).absoluteFilePath() + "|");
    EXPECT_GT(RowField(control[0], 2), 0);
    EXPECT_GT(RowField(control[0], 3), 0);
}

// The control file's record sections count what the instance keeps: its data files, redo log
// groups and tablespaces, as the storage manager reads them.
TEST(EmbeddedInstanceViews, ControlFileRecordSectionsCountTheInstancesFiles)
{
    auto system = Logon("system/manager");
    const QString used = "SELECT RECORDS_USED FROM V$CONTROLFILE_RECORD_SECTION WHERE TYPE = '%1'";
    EXPECT_EQ(Rows(system, used.arg("DATAFILE")), Rows(system, "SELECT count(*) FROM DBA_DATA_FILES"));
    EXPECT_EQ(Rows(system, used.arg("REDO LOG")), Rows(system, "SELECT count(*) FROM V$LOG"));
    EXPECT_EQ(Rows(system, used.arg("TABLESPACE")), Rows(system, "SELECT count(*) FROM DBA_TABLESPACES"));
    EXPECT_EQ(Number(system, used.arg("FILENAME")),
              Number(system, "SELECT count(*) FROM DBA_DATA_FILES") + Number(system, "SELECT count(*) FROM V$LOG")
                  + Number(system, "SELECT count(*) FROM V$CONTROLFILE"));
    // the storage manager's query: every section it asks for, none fuller than its room
    const QStringList sections = Rows(system, " SELECT TYPE, RECORD_SIZE, RECORDS_TOTAL, RECORDS_USED FROM v$controlfile_record_section  "
                                              " WHERE TYPE like 'DATABASE' OR TYPE like 'CKPT PROGRESS' OR TYPE like 'REDO THREAD' OR TYPE like "
                                              "'REDO LOG' OR TYPE like 'DATAFILE' OR TYPE like 'FILENAME' OR TYPE like 'TABLESPACE' OR TYPE like "
                                              "'LOG HISTORY' ");
    ASSERT_EQ(sections.size(), 8);
    for (const QString& s : sections) {
        EXPECT_GT(RowField(s, 1), 0) << s.toStdString();
        EXPECT_LE(RowField(s, 3), RowField(s, 2)) << s.toStdString();
    }
}

// An open transaction is a row of V$TRANSACTION from its first change to its end, with the
// rows it changed, in its file's undo segment; the session window's Transaction tab reads it.
TEST(EmbeddedInstanceViews, AnOpenTransactionIsInVTransactionUntilItEnds)
{
    auto system = Logon("system/manager");
    auto session = OraSession::Create();
    auto demo = session->OpenDatabase("DEMO", "demo/demo");
    const QString sid = OwnSid(demo);
    ErrorCode([&] { demo->ExecuteSQL("DROP TABLE TX_T"); });
    demo->ExecuteSQL("CREATE TABLE TX_T (ID NUMBER)");
    const QString mine = "SELECT t.STATUS, t.USED_UREC, t.XIDUSN, t.START_TIME FROM V$TRANSACTION t, V$SESSION s"
                         " WHERE t.SES_ADDR = s.SADDR AND t.ADDR = s.TADDR AND s.SID = " + sid;
    EXPECT_TRUE(Rows(system, mine).isEmpty());
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    session->BeginTrans();
    demo->ExecuteSQL("INSERT INTO TX_T SELECT LEVEL FROM DUAL CONNECT BY LEVEL <= 3");
    demo->ExecuteSQL("UPDATE TX_T SET ID = ID + 10 WHERE ID = 1");
    const QStringList open = Rows(system, mine);
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(open[0].section('|', 0, 0), "ACTIVE");
    EXPECT_EQ(RowField(open[0], 1), 4);
    EXPECT_EQ(open[0].section('|', 2, 2), UndoSegmentOf(system, "DEMO").section('|', 0, 0));
    const QDateTime began = QDateTime::fromString(open[0].section('|', 3, 3), "MM/dd/yy HH:mm:ss").addYears(100);
    EXPECT_GE(began, before) << open[0].toStdString();
    EXPECT_LE(began, QDateTime::currentDateTime());
    const QStringList tab = Rows(system, "select a.username, a.sid, e.spid, c.segment_name, b.used_urec,"
                                         " to_char(to_date(b.start_time,'mm/dd/yy hh24:mi:ss'),'yyyy'),"
                                         " to_char(b.used_ublk*d.value/1024), b.log_io*d.value/1024"
                                         " from v$session a, v$transaction b, dba_rollback_segs c, v$parameter d, V$PROCESS e"
                                         " where b.ses_addr=a.saddr and b.xidusn=c.segment_id and d.name='db_block_size'"
                                         " and e.ADDR=a.PADDR and a.sid = " + sid);
    ASSERT_EQ(tab.size(), 1);
    EXPECT_TRUE(tab[0].startsWith("DEMO|" + sid + "|")) << tab[0].toStdString();
    EXPECT_EQ(tab[0].section('|', 5, 5), QString::number(began.date().year())) << tab[0].toStdString();
    session->CommitTrans();
    EXPECT_TRUE(Rows(system, mine).isEmpty());
    demo->ExecuteSQL("DROP TABLE TX_T");
}

// The statements a unit runs count as the server counts its recursive SQL: each execution in
// the session's execute count, and each statement in the shared SQL area with its executions,
// parsed in the schema of the unit that runs it.
TEST(EmbeddedInstanceViews, StatementsUnitsRunAreCountedAndListed)
{
    auto demo = Logon();
    ErrorCode([&] { demo->ExecuteSQL("DROP TABLE RC_T"); });
    demo->ExecuteSQL("CREATE TABLE RC_T (ID NUMBER)");
    demo->ExecuteSQL("INSERT INTO RC_T SELECT LEVEL FROM DUAL CONNECT BY LEVEL <= 5");
    const QString sid = OwnSid(demo);
    const QString executes = QStringLiteral("SELECT s.VALUE FROM V$SESSTAT s, V$STATNAME n WHERE s.STATISTIC# = n.STATISTIC#"
                                            " AND n.NAME = 'execute count' AND s.SID = %1").arg(sid);
    const qint64 before = Number(demo, executes);
    demo->ExecuteSQL("DECLARE n NUMBER; BEGIN FOR i IN 1 .. 300 LOOP SELECT COUNT(*) INTO n FROM RC_T WHERE ID <= i; END LOOP; END;");
    // the block, its 300 queries, and the reading before it
    EXPECT_EQ(Number(demo, executes) - before, 302);
    const QString area = "SELECT SQL_TEXT, EXECUTIONS, PARSING_SCHEMA_NAME FROM V$SQLAREA WHERE SQL_TEXT LIKE 'SELECT COUNT(*) FROM RC_T%'";
    EXPECT_EQ(Rows(demo, area), QStringList{"SELECT COUNT(*) FROM RC_T WHERE ID <= :B1|300|DEMO"});

    // a stored unit's statement is parsed in its owner's schema, whoever calls it
    demo->ExecuteSQL("CREATE OR REPLACE PROCEDURE RC_COUNT IS n NUMBER; BEGIN SELECT COUNT(*) INTO n FROM RC_T WHERE ID > 2; END;");
    // each variable a bind, the last named :B1; literals as written
    demo->ExecuteSQL("DECLARE a NUMBER := 1; b NUMBER := 2; BEGIN UPDATE rc_t SET id = id WHERE id BETWEEN a AND b AND 'x' <> 'y'"
                     " OR id = a; END;");
    EXPECT_EQ(Rows(demo, "SELECT EXECUTIONS FROM V$SQLAREA WHERE SQL_TEXT = 'UPDATE RC_T SET ID = ID WHERE ID BETWEEN :B2 AND :B1"
                         " AND ''x'' <> ''y'' OR ID = :B2'"),
              QStringList{"1"});
    demo->ExecuteSQL("GRANT EXECUTE ON RC_COUNT TO SYSTEM");
    auto system = Logon("system/manager");
    system->ExecuteSQL("BEGIN DEMO.RC_COUNT; DEMO.RC_COUNT; END;");
    EXPECT_EQ(Rows(demo, "SELECT EXECUTIONS, PARSING_SCHEMA_NAME FROM V$SQLAREA WHERE SQL_TEXT LIKE 'SELECT COUNT(*) FROM RC_T WHERE ID > 2%'"),
              QStringList{"2|DEMO"});
    demo->ExecuteSQL("DROP PROCEDURE RC_COUNT");
    demo->ExecuteSQL("DROP TABLE RC_T");
}
