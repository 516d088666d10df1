// The demo instance's object numbers and what a session holds and uses: each object's
// OBJECT_ID kept from its making to its drop, the DML locks (TM) of a transaction's tables
// in V$LOCK beside its TX lock, and V$ACCESS naming the objects of its cursors.
#include "ora/embedded/EmbeddedAccessView.h"
#include "support/EventWait.h"
#include "support/ora/DemoQueries.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>

namespace {

QString Id(const OraDatabasePtr& db, const QString& name, const QString& type)
{
    return Rows(db, QStringLiteral("SELECT OBJECT_ID FROM USER_OBJECTS WHERE OBJECT_NAME = '%1' AND OBJECT_TYPE = '%2'").arg(name, type))
        .value(0);
}

// A session of its own with a transaction open.
struct Opened {
    OraSessionPtr session = OraSession::Create();
    OraDatabasePtr db;
    QString sid;
    explicit Opened(const QString& credentials)
    {
        db = session->OpenDatabase("DEMO", credentials);
        sid = OwnSid(db);
        session->BeginTrans();
    }
};

// The session's locks as TYPE|object name or id1|LMODE|REQUEST, the TM ones first.
QStringList Locks(const OraDatabasePtr& watcher, const QString& sid)
{
    return Rows(watcher, "SELECT l.TYPE, CASE l.TYPE WHEN 'TM' THEN o.OWNER || '.' || o.OBJECT_NAME ELSE 'TRX' END, l.LMODE, l.REQUEST"
                         " FROM V$LOCK l LEFT JOIN DBA_OBJECTS o ON o.OBJECT_ID = l.ID1 AND l.TYPE = 'TM'"
                         " WHERE l.SID = " + sid + " ORDER BY l.TYPE DESC, 2");
}

} // namespace

TEST(EmbeddedObjectIds, EachObjectKeepsItsOwnNumberUntilItIsDropped)
{
    OraDatabasePtr db = Logon();
    db->ExecuteSQL("CREATE TABLE OID_T (ID NUMBER PRIMARY KEY, NAME VARCHAR2(20))");
    db->ExecuteSQL("CREATE INDEX OID_T_NAME_IX ON OID_T (NAME)");
    db->ExecuteSQL("CREATE VIEW OID_V AS SELECT ID FROM OID_T");
    db->ExecuteSQL("CREATE PROCEDURE OID_P IS BEGIN NULL; END;");
    // Every object has one, no two the same; a table or index names its data by it, a view
    // or a procedure has no data of its own.
    const QStringList counts = Rows(db, "SELECT count(OBJECT_ID), count(DISTINCT OBJECT_ID), count(*) FROM USER_OBJECTS").value(0).split('|');
    ASSERT_EQ(counts.size(), 3);
    EXPECT_EQ(counts[0], counts[2]);
    EXPECT_EQ(counts[1], counts[2]);
    // Partitions too; one split in subpartitions has no data of its own.
    EXPECT_EQ(Rows(db, "SELECT OBJECT_TYPE, count(*), count(OBJECT_ID), count(DATA_OBJECT_ID) FROM USER_OBJECTS"
                       " WHERE OBJECT_NAME = 'SALES' GROUP BY OBJECT_TYPE ORDER BY 1"),
              QStringList({"TABLE|1|1|0", "TABLE PARTITION|3|3|0", "TABLE SUBPARTITION|9|9|9"}));
    EXPECT_EQ(Rows(db, "SELECT OBJECT_NAME, CASE WHEN DATA_OBJECT_ID = OBJECT_ID THEN 'same' ELSE nvl(to_char(DATA_OBJECT_ID), 'none') END"
                       " FROM USER_OBJECTS WHERE OBJECT_NAME LIKE 'OID\\_%' ESCAPE '\\' ORDER BY 1"),
              QStringList({"OID_P|none", "OID_T|same", "OID_T_NAME_IX|same", "OID_V|none"}));
    const QString table = Id(db, "OID_T", "TABLE");
    // DDL that changes the table keeps its number, as ALL_TABLES and V$LOCK see it.
    db->ExecuteSQL("ALTER TABLE OID_T ADD (CODE VARCHAR2(5))");
    db->ExecuteSQL("COMMENT ON TABLE OID_T IS 'numbered'");
    EXPECT_EQ(Id(db, "OID_T", "TABLE"), table);
    db->ExecuteSQL("ALTER TABLE OID_T RENAME TO OID_R");
    EXPECT_EQ(Id(db, "OID_R", "TABLE"), table);
    // Made again under the old name, an object is a new one: a number is never given twice.
    db->ExecuteSQL("DROP PROCEDURE OID_P");
    const QString highest = Rows(db, "SELECT max(OBJECT_ID) FROM ALL_OBJECTS").value(0);
    db->ExecuteSQL("CREATE PROCEDURE OID_P IS BEGIN NULL; END;");
    EXPECT_GT(Id(db, "OID_P", "PROCEDURE").toLongLong(), highest.toLongLong());
    db->ExecuteSQL("DROP VIEW OID_V");
    db->ExecuteSQL("DROP PROCEDURE OID_P");
    db->ExecuteSQL("DROP TABLE OID_R");
}

TEST(EmbeddedDmlLocks, ATransactionHoldsATableLockOnEachTableItChangedUntilItEnds)
{
    Opened holder("demo/demo");
    Opened waiter("demo/demo");
    OraDatabasePtr watcher = Logon("system/manager");
    // The update's trigger writes the audit table too; emptying a table takes its lock as well.
    holder.db->ExecuteSQL("UPDATE EMPLOYEES SET SALARY = SALARY + 1 WHERE EMP_ID = 104");
    holder.db->ExecuteSQL("DELETE FROM ORDERS_BY_COUNTRY");
    EXPECT_EQ(Locks(watcher, holder.sid),
              QStringList({"TX|TRX|6|0", "TM|DEMO.AUDIT_LOG|3|0", "TM|DEMO.EMPLOYEES|3|0", "TM|DEMO.ORDERS_BY_COUNTRY|3|0"}));
    // A waiting writer already holds the lock of the table it is to change, and asks for the
    // holder's transaction.
    auto blocked = std::async(std::launch::async, [&] {
        return ErrorCode([&] { waiter.db->ExecuteSQL("UPDATE DEPARTMENTS SET NAME = NAME WHERE DEPT_ID = 10"); });
    });
    ASSERT_EQ(blocked.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    ASSERT_TRUE(WaitFor([&] { return Locks(watcher, waiter.sid).size() == 2; }, 10000));
    EXPECT_EQ(Locks(watcher, waiter.sid), QStringList({"TX|TRX|0|6", "TM|DEMO.DEPARTMENTS|3|0"}));
    EXPECT_EQ(Rows(watcher, "SELECT BLOCK FROM V$LOCK WHERE SID = " + holder.sid + " AND TYPE = 'TX'"), QStringList{"1"});
    // LOCKWAIT is the address of the lock it waits for.
    EXPECT_EQ(Rows(watcher, "SELECT l.TYPE, l.REQUEST FROM V$SESSION s JOIN V$LOCK l ON l.KADDR = s.LOCKWAIT WHERE s.SID = " + waiter.sid),
              QStringList{"TX|6"});
    holder.session->Rollback();
    EXPECT_EQ(blocked.get(), 0);
    EXPECT_TRUE(Locks(watcher, holder.sid).isEmpty());
    EXPECT_EQ(Locks(watcher, waiter.sid), QStringList({"TX|TRX|6|0", "TM|DEMO.DEPARTMENTS|3|0"}));
    waiter.session->CommitTrans();
    EXPECT_TRUE(Locks(watcher, waiter.sid).isEmpty());
}

TEST(EmbeddedDmlLocks, AnAutocommitChangeThatWaitedForACommitWritesTheCommittedRow)
{
    Opened holder("demo/demo");
    OraDatabasePtr waiter = Logon();
    OraDatabasePtr watcher = Logon("system/manager");
    const QString sid = OwnSid(waiter);
    const QString before = Rows(watcher, "SELECT SALARY FROM DEMO.EMPLOYEES WHERE EMP_ID = 104").value(0);
    holder.db->ExecuteSQL("UPDATE EMPLOYEES SET SALARY = SALARY + 10 WHERE EMP_ID = 104");
    // Outside a transaction the waiting statement is its own: when the holder commits, it
    // writes on the committed row, as the server's would.
    auto blocked = std::async(std::launch::async, [&] {
        return ErrorCode([&] { waiter->ExecuteSQL("UPDATE EMPLOYEES SET SALARY = SALARY + 1 WHERE EMP_ID = 104"); });
    });
    // A failed check ends the holder's transaction before the waiter is waited for, so the test
    // fails instead of hanging on its own lock.
    const std::shared_ptr<void> release(nullptr, [&](void*) { holder.session->Rollback(); });
    ASSERT_TRUE(WaitFor([&] { return !Rows(watcher, "SELECT 1 FROM V$SESSION WHERE BLOCKING_SESSION IS NOT NULL AND SID = " + sid).isEmpty(); }, 30000));
    holder.session->CommitTrans();
    ASSERT_EQ(blocked.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(blocked.get(), 0);
    EXPECT_EQ(Rows(watcher, "SELECT SALARY - " + before + " FROM DEMO.EMPLOYEES WHERE EMP_ID = 104"), QStringList{"11"});
    waiter->ExecuteSQL("UPDATE EMPLOYEES SET SALARY = " + before + " WHERE EMP_ID = 104");
}

TEST(EmbeddedDmlLocks, ARollbackToASavepointLetsGoOfTheTablesLockedSince)
{
    Opened demo("demo/demo");
    OraDatabasePtr watcher = Logon("system/manager");
    demo.db->ExecuteSQL("UPDATE DEPARTMENTS SET NAME = NAME WHERE DEPT_ID = 10");
    demo.db->ExecuteSQL("SAVEPOINT BEFORE_ORDERS");
    demo.db->ExecuteSQL("DELETE FROM ORDERS_BY_COUNTRY WHERE ORDER_ID < 0");
    EXPECT_EQ(Locks(watcher, demo.sid), QStringList({"TX|TRX|6|0", "TM|DEMO.DEPARTMENTS|3|0", "TM|DEMO.ORDERS_BY_COUNTRY|3|0"}));
    demo.db->ExecuteSQL("ROLLBACK TO SAVEPOINT BEFORE_ORDERS");
    EXPECT_EQ(Locks(watcher, demo.sid), QStringList({"TX|TRX|6|0", "TM|DEMO.DEPARTMENTS|3|0"}));
    // The table is locked again when the transaction changes it again.
    demo.db->ExecuteSQL("DELETE FROM ORDERS_BY_COUNTRY WHERE ORDER_ID < 0");
    EXPECT_EQ(Locks(watcher, demo.sid).size(), 3);
    demo.session->Rollback();
}

TEST(EmbeddedAccess, TheNamesAStatementUsesAsObjects)
{
    struct Case {
        const char* sql;
        QStringList names; // parts joined by '.'
    };
    const Case cases[] = {
        {"SELECT e.LAST_NAME, d.NAME FROM EMPLOYEES e, demo.DEPARTMENTS d WHERE e.DEPT_ID = d.DEPT_ID",
         {"EMPLOYEES", "DEMO.DEPARTMENTS"}},
        {"select * from emp_details v join \"Mixed\" m on m.id = v.emp_id where v.salary > (select avg(salary) from employees)",
         {"EMP_DETAILS", "Mixed", "AVG", "EMPLOYEES"}},
        {"INSERT INTO AUDIT_LOG (LOG_ID) VALUES (AUDIT_SEQ.NEXTVAL)", {"AUDIT_LOG", "AUDIT_SEQ"}},
        {"UPDATE EMPLOYEES SET SALARY = DEPT_TOTAL(10) WHERE NAME = 'FROM DEPARTMENTS' -- FROM AUDIT_LOG",
         {"EMPLOYEES", "DEPT_TOTAL"}},
        {"BEGIN RAISE_SALARY(104, 5); emp_api.hire; NULL; END;", {"RAISE_SALARY", "EMP_API.HIRE"}},
        {"DELETE FROM ORDERS_BY_COUNTRY WHERE ID IN (SELECT ID FROM LOGIN_EVENTS, SALES)", {"ORDERS_BY_COUNTRY", "LOGIN_EVENTS", "SALES"}},
    };
    for (const Case& c : cases) {
        QStringList got;
        for (const EmbeddedAccessView::Name& n : EmbeddedAccessView::Names(c.sql))
            got << n.parts.join('.');
        EXPECT_EQ(got, c.names) << c.sql;
    }
}

TEST(EmbeddedAccess, VAccessListsTheObjectsOfEachSessionsCursorsAndTransaction)
{
    Opened demo("demo/demo");
    OraDatabasePtr watcher = Logon("system/manager");
    const QString access = "select owner, object, type  from  v$access b where b.sid = " + demo.sid + " order by 1,2";
    Rows(demo.db, "SELECT count(*) FROM EMP e, DEPARTMENTS d WHERE d.DEPT_ID = e.DEPT_ID AND DEPT_TOTAL(d.DEPT_ID) > 0");
    // The synonym and its table, the other table and the function of the last statement.
    EXPECT_EQ(Rows(watcher, access),
              QStringList({"DEMO|DEPARTMENTS|TABLE", "DEMO|DEPT_TOTAL|FUNCTION", "DEMO|EMP|SYNONYM", "DEMO|EMPLOYEES|TABLE"}));
    // A change that found no row still locked its table, until the transaction ends.
    demo.db->ExecuteSQL("DELETE FROM ORDERS_BY_COUNTRY WHERE 1 = 0");
    Rows(demo.db, "SELECT 1 FROM DUAL");
    EXPECT_EQ(Rows(watcher, access), QStringList({"DEMO|ORDERS_BY_COUNTRY|TABLE"}));
    EXPECT_EQ(Locks(watcher, demo.sid), QStringList({"TX|TRX|6|0", "TM|DEMO.ORDERS_BY_COUNTRY|3|0"}));
    demo.session->Rollback();
    EXPECT_TRUE(Rows(watcher, access).isEmpty());
}

TEST(EmbeddedWaits, ReadsOfDataPagesAndCommitsWaitsAreMeasured)
{
    Opened demo("demo/demo");
    OraDatabasePtr watcher = Logon("system/manager");
    const auto event = [&](const char* name) {
        return Rows(watcher, QStringLiteral("SELECT TOTAL_WAITS, WAIT_CLASS, CASE WHEN TIME_WAITED_MICRO > 0 THEN 'timed' END"
                                            " FROM V$SESSION_EVENT WHERE SID = %1 AND EVENT = '%2'").arg(demo.sid, QLatin1String(name)))
            .value(0);
    };
    // A new session's cache is empty: its first query reads the table's pages from the file.
    Rows(demo.db, "SELECT count(*) FROM EMPLOYEES");
    const QStringList reads = event("db file sequential read").split('|');
    ASSERT_EQ(reads.size(), 3);
    EXPECT_GT(reads[0].toInt(), 0);
    EXPECT_EQ(reads.mid(1), QStringList({"User I/O", "timed"}));
    // Each commit of a change waits for its log; a commit of nothing writes none.
    EXPECT_TRUE(event("log file sync").isEmpty());
    demo.db->ExecuteSQL("UPDATE DEPARTMENTS SET NAME = NAME WHERE DEPT_ID = 10");
    demo.session->CommitTrans();
    EXPECT_EQ(event("log file sync"), "1|Commit|timed");
    demo.session->BeginTrans();
    demo.session->CommitTrans();
    EXPECT_EQ(event("log file sync"), "1|Commit|timed");
    EXPECT_EQ(Rows(watcher, "SELECT count(*) FROM V$SYSTEM_EVENT WHERE EVENT IN ('log file sync', 'db file sequential read')"),
              QStringList{"2"});
}
