// Materialized views and their logs on the demo instance: the container filled by the
// query, staleness, complete and fast refreshes, the logs' rows, the dictionary and the DDL.
#include "ora/OraDatabase.h"
#include "ora/OraField.h"
#include "ora/core/OraTypes.h"
#include "support/ora/DemoQueries.h"

#include <gtest/gtest.h>

namespace {
void DropAll(const OraDatabasePtr& db, const QStringList& statements)
{
    for (const QString& s : statements)
        ErrorCode([&] { db->ExecuteSQL(s); });
}

QString Block(const OraDatabasePtr& db, const QString& block)
{
    QString text;
    ErrorCode([&] { db->ExecuteSQL(block); }, &text);
    return text;
}

// The rows, a failure reported with its statement.
QStringList Try(const OraDatabasePtr& db, const QString& sql)
{
    try {
        return Rows(db, sql);
    } catch (const OraError& e) {
        ADD_FAILURE() << sql.toStdString() << ": " << e.Description().toStdString();
        return {};
    }
}

const char* kByDept = "SELECT DEPT_ID, COUNT(*) N, SUM(SALARY) PAY FROM EMPLOYEES GROUP BY DEPT_ID";
} // namespace

TEST(EmbeddedMviews, AGroupingViewHoldsItsQueryAndGoesStaleUntilRefreshed)
{
    const OraSessionPtr session = OraSession::Create();
    auto db = session->OpenDatabase("DEMO", "demo/demo");
    DropAll(db, {"DROP MATERIALIZED VIEW MV_DEPT_PAY", "DELETE FROM EMPLOYEES WHERE EMP_ID = 990"});
    QString created;
    ErrorCode([&] { db->ExecuteSQL(QStringLiteral("CREATE MATERIALIZED VIEW \"DEMO\".\"MV_DEPT_PAY\" \r\nTABLESPACE USERS \r\nBUILD IMMEDIATE \r\n"
                                  "REFRESH COMPLETE \r\nON DEMAND \r\nENABLE QUERY REWRITE \r\nAS \r\n%1 ORDER BY 1;")
                       .arg(kByDept)); }, &created);
    ASSERT_EQ(created, "");
    const QString query = QStringLiteral("%1 ORDER BY 1").arg(kByDept);
    const QStringList expected = Try(db, query);
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(Try(db, "SELECT DEPT_ID, N, PAY FROM MV_DEPT_PAY ORDER BY 1"), expected);
    const QString state = "SELECT STALENESS, COMPILE_STATE, LAST_REFRESH_TYPE, nvl2(LAST_REFRESH_DATE, 'dated', 'none'), REFRESH_METHOD,"
                          " REFRESH_MODE, BUILD_MODE, REWRITE_ENABLED, CONTAINER_NAME FROM USER_MVIEWS WHERE MVIEW_NAME = 'MV_DEPT_PAY'";
    EXPECT_EQ(Try(db, state), QStringList{"FRESH|VALID|COMPLETE|dated|COMPLETE|DEMAND|IMMEDIATE|Y|MV_DEPT_PAY"});
    // QUERY is a LONG, read whole in pieces as the detail panel reads it.
    {
        auto dyn = db->CreateDynaset("SELECT QUERY, QUERY_LEN FROM ALL_MVIEWS WHERE OWNER = 'DEMO' AND MVIEW_NAME = 'MV_DEPT_PAY'", OraDyn::ReadOnly);
        ASSERT_FALSE(dyn->IsEOF());
        EXPECT_EQ(dyn->Fields()[0].Type(), int(OraType::Long));
        QString read;
        for (qint64 at = 0;; at += 10) {
            const QString piece = dyn->Fields()[0].GetChunk(at, 10);
            read += piece;
            if (piece.size() < 10)
                break;
        }
        EXPECT_EQ(read, query);
        EXPECT_EQ(dyn->Fields()[1].Value().ToInvariantString(), QString::number(query.size()));
    }

    // Another session's change makes it stale.
    ASSERT_EQ(Block(Logon(), "INSERT INTO EMPLOYEES (EMP_ID, LAST_NAME, HIRE_DATE, SALARY, DEPT_ID) VALUES (990, 'Stale', SYSDATE, 1000, 10)"), "");
    EXPECT_EQ(Try(db, "SELECT STALENESS, nvl2(STALE_SINCE, 'since', 'never') FROM ALL_MVIEWS WHERE OWNER = 'DEMO' AND MVIEW_NAME = 'MV_DEPT_PAY'"),
              QStringList{"STALE|since"});
    EXPECT_EQ(Try(db, "SELECT DEPT_ID, N, PAY FROM MV_DEPT_PAY ORDER BY 1"), expected); // until refreshed

    EXPECT_EQ(Block(db, "BEGIN DBMS_MVIEW.REFRESH('MV_DEPT_PAY'); END;"), "");
    EXPECT_EQ(Try(db, "SELECT DEPT_ID, N, PAY FROM MV_DEPT_PAY ORDER BY 1"), Try(db, query));
    EXPECT_NE(Try(db, query), expected);
    EXPECT_EQ(Try(db, "SELECT STALENESS FROM USER_MVIEWS WHERE MVIEW_NAME = 'MV_DEPT_PAY'"), QStringList{"FRESH"});

    // A change rolled back leaves the view as fresh as it was.
    session->BeginTrans();
    EXPECT_EQ(Block(db, "UPDATE EMPLOYEES SET SALARY = SALARY + 1 WHERE EMP_ID = 990"), "");
    session->Rollback();
    EXPECT_EQ(Try(db, "SELECT STALENESS FROM USER_MVIEWS WHERE MVIEW_NAME = 'MV_DEPT_PAY'"), QStringList{"FRESH"});

    // The container is read-only but to the refresh.
    QString text;
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL("DELETE FROM MV_DEPT_PAY"); }, &text), 1732);
    EXPECT_EQ(text, "ORA-01732: data manipulation operation not legal on this view");
    // A grouping query has no fast refresh in the demo.
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL("BEGIN DBMS_MVIEW.REFRESH('MV_DEPT_PAY', 'F'); END;"); }), 3001);
    // The dictionary lists the view and its container.
    EXPECT_EQ(Try(db, "SELECT OBJECT_TYPE FROM USER_OBJECTS WHERE OBJECT_NAME = 'MV_DEPT_PAY' ORDER BY 1"),
              (QStringList{"MATERIALIZED VIEW", "TABLE"}));
    EXPECT_EQ(Try(db, "SELECT TABLE_NAME FROM USER_TABLES WHERE TABLE_NAME = 'MV_DEPT_PAY'"), QStringList{"MV_DEPT_PAY"});
    EXPECT_EQ(Try(Logon("system/manager"), "SELECT SEGMENT_TYPE, TABLESPACE_NAME FROM DBA_SEGMENTS WHERE OWNER = 'DEMO' AND SEGMENT_NAME = 'MV_DEPT_PAY'"),
              QStringList{"TABLE|USERS"});
    EXPECT_EQ(Try(db, "SELECT PREBUILT, REFRESH_MODE, TYPE, CAN_USE_LOG FROM ALL_SNAPSHOTS WHERE OWNER = 'DEMO' AND NAME = 'MV_DEPT_PAY'"),
              QStringList{"NO|DEMAND|COMPLETE|NO"});
    // Its interval would never fire, nor a query be rewritten to it.
    EXPECT_EQ(Try(db, "SELECT NAME || '=' || VALUE FROM V$PARAMETER WHERE NAME IN ('job_queue_processes', 'query_rewrite_enabled') ORDER BY 1"),
              (QStringList{"job_queue_processes=0", "query_rewrite_enabled=FALSE"}));
    EXPECT_EQ(Try(db, "SELECT REFRESH_METHOD FROM ALL_REGISTERED_MVIEWS WHERE OWNER = 'DEMO' AND NAME = 'MV_DEPT_PAY'"),
              QStringList{"COMPLEX"});

    EXPECT_EQ(Block(db, "DROP MATERIALIZED VIEW MV_DEPT_PAY"), "");
    EXPECT_TRUE(Try(db, "SELECT 1 FROM USER_OBJECTS WHERE OBJECT_NAME = 'MV_DEPT_PAY'").isEmpty());
    EXPECT_TRUE(Try(db, "SELECT 1 FROM USER_MVIEWS").isEmpty());
    EXPECT_EQ(Block(db, "DELETE FROM EMPLOYEES WHERE EMP_ID = 990"), "");
}

TEST(EmbeddedMviews, ALogRecordsEachChangeAndAFastRefreshConsumesIt)
{
    auto db = Logon();
    DropAll(db, {"DROP MATERIALIZED VIEW MV_PAY", "DROP MATERIALIZED VIEW LOG ON MV_EMP", "DROP TABLE MV_EMP"});
    db->ExecuteSQL("CREATE TABLE MV_EMP (EMP_ID NUMBER(6) PRIMARY KEY, LAST_NAME VARCHAR2(25), SALARY NUMBER(8,2))");
    db->ExecuteSQL("INSERT INTO MV_EMP SELECT EMP_ID, LAST_NAME, SALARY FROM EMPLOYEES");
    // Without a log there is no fast refresh.
    QString text;
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL("CREATE MATERIALIZED VIEW MV_PAY REFRESH FAST AS SELECT EMP_ID, SALARY FROM MV_EMP"); }, &text),
              23413);
    EXPECT_EQ(text, "ORA-23413: table \"DEMO\".\"MV_EMP\" does not have a materialized view log");

    db->ExecuteSQL("CREATE MATERIALIZED VIEW LOG ON \"DEMO\".\"MV_EMP\" \r\nWITH PRIMARY KEY  (LAST_NAME) , SEQUENCE \r\n"
                   "INCLUDING NEW VALUES \r\n");
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL("CREATE MATERIALIZED VIEW LOG ON MV_EMP"); }, &text), 12000);
    EXPECT_EQ(text, "ORA-12000: a materialized view log already exists on table 'MV_EMP'");
    EXPECT_EQ(Rows(db, "SELECT MASTER, LOG_TABLE, ROWIDS, PRIMARY_KEY, FILTER_COLUMNS, SEQUENCE, INCLUDE_NEW_VALUES FROM ALL_MVIEW_LOGS"
                       " WHERE LOG_OWNER = 'DEMO' AND LOG_TABLE = 'MLOG$_MV_EMP'"),
              QStringList{"MV_EMP|MLOG$_MV_EMP|NO|YES|YES|YES|YES"});
    EXPECT_EQ(Rows(db, "SELECT COLUMN_NAME FROM USER_TAB_COLUMNS WHERE TABLE_NAME = 'MLOG$_MV_EMP' ORDER BY COLUMN_ID").join(','),
              "EMP_ID,LAST_NAME,SEQUENCE$$,SNAPTIME$$,DMLTYPE$$,OLD_NEW$$,CHANGE_VECTOR$$");

    db->ExecuteSQL("CREATE MATERIALIZED VIEW \"DEMO\".\"MV_PAY\" \r\nBUILD IMMEDIATE \r\nREFRESH FAST \r\nON DEMAND \r\n"
                   "AS \r\nSELECT EMP_ID, LAST_NAME, SALARY FROM MV_EMP WHERE SALARY > 5000;");
    const QString view = "SELECT EMP_ID, LAST_NAME, SALARY FROM MV_PAY ORDER BY 1";
    const QString query = "SELECT EMP_ID, LAST_NAME, SALARY FROM MV_EMP WHERE SALARY > 5000 ORDER BY 1";
    EXPECT_EQ(Rows(db, view), Rows(db, query));
    EXPECT_EQ(Rows(db, "SELECT FAST_REFRESHABLE, REFRESH_METHOD FROM USER_MVIEWS WHERE MVIEW_NAME = 'MV_PAY'"), QStringList{"DML|FAST"});

    db->ExecuteSQL("INSERT INTO MV_EMP VALUES (901, 'New', 9000)");
    db->ExecuteSQL("UPDATE MV_EMP SET SALARY = 100 WHERE EMP_ID = 100");   // leaves the view's rows
    db->ExecuteSQL("UPDATE MV_EMP SET SALARY = 8000 WHERE EMP_ID = 901");  // stays in
    db->ExecuteSQL("DELETE FROM MV_EMP WHERE EMP_ID = 101");
    const QString n100 = Rows(db, "SELECT LAST_NAME FROM MV_EMP WHERE EMP_ID = 100").value(0);
    const QString n101 = Rows(db, "SELECT LAST_NAME FROM EMPLOYEES WHERE EMP_ID = 101").value(0);
    EXPECT_EQ(Rows(db, "SELECT EMP_ID, LAST_NAME, SEQUENCE$$, DMLTYPE$$, OLD_NEW$$, to_char(SNAPTIME$$, 'YYYY') FROM MLOG$_MV_EMP ORDER BY SEQUENCE$$"),
              (QStringList{"901|New|1|I|N|4000", "100|" + n100 + "|2|U|O|4000", "100|" + n100 + "|3|U|N|4000", "901|New|4|U|O|4000",
                           "901|New|5|U|N|4000", "101|" + n101 + "|6|D|O|4000"}));
    EXPECT_EQ(Rows(db, "SELECT STALENESS FROM USER_MVIEWS WHERE MVIEW_NAME = 'MV_PAY'"), QStringList{"STALE"});

    EXPECT_EQ(Block(db, "BEGIN DBMS_MVIEW.REFRESH(list => 'DEMO.MV_PAY', method => 'F'); END;"), "");
    EXPECT_EQ(Rows(db, view), Rows(db, query));
    EXPECT_EQ(Rows(db, "SELECT STALENESS, LAST_REFRESH_TYPE FROM USER_MVIEWS WHERE MVIEW_NAME = 'MV_PAY'"), QStringList{"FRESH|FAST"});
    EXPECT_EQ(Rows(db, "SELECT COUNT(*) FROM MLOG$_MV_EMP"), QStringList{"0"}); // every view read it
    // A refresh with nothing logged changes nothing; the numbering starts again.
    EXPECT_EQ(Block(db, "BEGIN DBMS_MVIEW.REFRESH('MV_PAY', 'F'); END;"), "");
    db->ExecuteSQL("UPDATE MV_EMP SET SALARY = 6000 WHERE EMP_ID = 100");
    EXPECT_EQ(Block(db, "BEGIN DBMS_MVIEW.REFRESH('MV_PAY', '?'); END;"), "");
    EXPECT_EQ(Rows(db, view), Rows(db, query));

    // A change of the master's columns keeps its log writing.
    db->ExecuteSQL("ALTER TABLE MV_EMP MODIFY (LAST_NAME VARCHAR2(40))");
    EXPECT_EQ(Rows(db, "SELECT COMPILE_STATE, STALENESS FROM USER_MVIEWS WHERE MVIEW_NAME = 'MV_PAY'"), QStringList{"NEEDS_COMPILE|NEEDS_COMPILE"});
    db->ExecuteSQL("ALTER MATERIALIZED VIEW MV_PAY COMPILE");
    EXPECT_EQ(Rows(db, "SELECT COMPILE_STATE, STALENESS FROM USER_MVIEWS WHERE MVIEW_NAME = 'MV_PAY'"), QStringList{"VALID|FRESH"});
    db->ExecuteSQL("UPDATE MV_EMP SET LAST_NAME = 'Renamed' WHERE EMP_ID = 901");
    EXPECT_EQ(Rows(db, "SELECT LAST_NAME || ' ' || OLD_NEW$$ FROM MLOG$_MV_EMP ORDER BY SEQUENCE$$"), (QStringList{"New O", "Renamed N"}));
    EXPECT_EQ(Block(db, "BEGIN DBMS_MVIEW.REFRESH('MV_PAY'); END;"), "");
    EXPECT_EQ(Rows(db, view), Rows(db, query));
    // The container goes only with its view.
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL("DROP TABLE MV_PAY"); }, &text), 12083);
    EXPECT_EQ(text, "ORA-12083: must use DROP MATERIALIZED VIEW to drop \"DEMO\".\"MV_PAY\"");

    // The log takes new filter columns; its DDL and the view's as DBMS_METADATA writes them.
    db->ExecuteSQL("ALTER MATERIALIZED VIEW LOG ON \"DEMO\".\"MV_EMP\" \r\n ADD (SALARY) ");
    EXPECT_EQ(Rows(db, "SELECT COUNT(*) FROM USER_TAB_COLUMNS WHERE TABLE_NAME = 'MLOG$_MV_EMP' AND COLUMN_NAME = 'SALARY'"), QStringList{"1"});
    const QString logDdl = Rows(db, "SELECT DBMS_METADATA.GET_DDL('MATERIALIZED_VIEW_LOG', 'MLOG$_MV_EMP') FROM DUAL").value(0);
    EXPECT_TRUE(logDdl.contains("CREATE MATERIALIZED VIEW LOG ON \"DEMO\".\"MV_EMP\"")) << logDdl.toStdString();
    EXPECT_TRUE(logDdl.contains("WITH PRIMARY KEY, SEQUENCE (\"LAST_NAME\", \"SALARY\") INCLUDING NEW VALUES")) << logDdl.toStdString();
    const QString viewDdl = Rows(db, "SELECT DBMS_METADATA.GET_DDL('MATERIALIZED_VIEW', 'MV_PAY') FROM DUAL").value(0);
    EXPECT_TRUE(viewDdl.contains("REFRESH FAST ON DEMAND")) << viewDdl.toStdString();
    EXPECT_TRUE(viewDdl.contains("AS SELECT EMP_ID, LAST_NAME, SALARY FROM MV_EMP WHERE SALARY > 5000")) << viewDdl.toStdString();

    // ALTER as the detail panel writes it: a new method and interval, rewrite switched off.
    db->ExecuteSQL("ALTER MATERIALIZED VIEW \"DEMO\".\"MV_PAY\" \r\nREFRESH COMPLETE \r\n"
                   "START WITH TO_DATE('05-03-2030 08:30:00','DD-MM-YYYY HH24:MI:SS')  NEXT sysdate + 1/24 \r\n\r\nDISABLE QUERY REWRITE \r\n");
    EXPECT_EQ(Rows(db, "SELECT REFRESH_MODE, to_char(START_WITH, 'DD-MM-YYYY HH24:MI:SS'), NEXT FROM ALL_SNAPSHOTS"
                       " WHERE OWNER = 'DEMO' AND NAME = 'MV_PAY'"),
              QStringList{"PERIODIC|05-03-2030 08:30:00|sysdate + 1/24"});
    EXPECT_EQ(Rows(db, "SELECT REFRESH_METHOD, REFRESH_MODE, REWRITE_ENABLED FROM USER_MVIEWS WHERE MVIEW_NAME = 'MV_PAY'"),
              QStringList{"COMPLETE|DEMAND|N"});
    // Storage of the container and of its key's index, as the Storage pages write them.
    db->ExecuteSQL("ALTER MATERIALIZED VIEW \"DEMO\".\"MV_PAY\" \r\nPCTFREE 20 \r\nUSING INDEX INITRANS 4 \r\n");
    EXPECT_EQ(Rows(db, "SELECT PCT_FREE FROM USER_TABLES WHERE TABLE_NAME = 'MV_PAY'"), QStringList{"20"});
    EXPECT_EQ(Rows(db, "SELECT i.INI_TRANS FROM USER_INDEXES i JOIN USER_CONSTRAINTS c ON c.INDEX_NAME = i.INDEX_NAME"
                       " WHERE c.TABLE_NAME = 'MV_PAY' AND c.CONSTRAINT_TYPE = 'P'"),
              QStringList{"4"});
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL("ALTER MATERIALIZED VIEW MV_PAY REFRESH USING MASTER ROLLBACK SEGMENT \"RBS1\""); }, &text), 1534);
    EXPECT_EQ(text, "ORA-01534: rollback segment 'RBS1' doesn't exist");
    // A refresh item belongs after REFRESH.
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL("ALTER MATERIALIZED VIEW MV_PAY ON DEMAND"); }), 2243);
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL("ALTER MATERIALIZED VIEW MV_PAY REFRESH FAST FOR UPDATE ON DEMAND"); }), 2243);

    // The DDL DBMS_METADATA writes makes the same view again.
    const QString again = Rows(db, "SELECT DBMS_METADATA.GET_DDL('MATERIALIZED_VIEW', 'MV_PAY') FROM DUAL").value(0);
    db->ExecuteSQL("DROP MATERIALIZED VIEW MV_PAY");
    EXPECT_EQ(Block(db, again), "") << again.toStdString();
    EXPECT_EQ(Rows(db, "SELECT DBMS_METADATA.GET_DDL('MATERIALIZED_VIEW', 'MV_PAY') FROM DUAL").value(0), again);
    EXPECT_EQ(Rows(db, view), Rows(db, query));

    db->ExecuteSQL("DROP MATERIALIZED VIEW MV_PAY");
    const QString logAgain = Rows(db, "SELECT DBMS_METADATA.GET_DDL('MATERIALIZED_VIEW_LOG', 'MLOG$_MV_EMP') FROM DUAL").value(0);
    db->ExecuteSQL("DROP MATERIALIZED VIEW LOG ON MV_EMP");
    EXPECT_EQ(Block(db, logAgain), "") << logAgain.toStdString();
    EXPECT_EQ(Rows(db, "SELECT DBMS_METADATA.GET_DDL('MATERIALIZED_VIEW_LOG', 'MLOG$_MV_EMP') FROM DUAL").value(0), logAgain);
    db->ExecuteSQL("DROP MATERIALIZED VIEW LOG ON MV_EMP");
    EXPECT_TRUE(Rows(db, "SELECT 1 FROM USER_TABLES WHERE TABLE_NAME IN ('MV_PAY', 'MLOG$_MV_EMP')").isEmpty());
    // Its master is written freely again.
    db->ExecuteSQL("INSERT INTO MV_EMP VALUES (902, 'After', 1)");
    db->ExecuteSQL("DROP TABLE MV_EMP");
}

TEST(EmbeddedMviews, TheServersErrors)
{
    auto db = Logon();
    DropAll(db, {"DROP MATERIALIZED VIEW MV_ERR", "DROP TABLE MV_NOKEY", "DROP TABLE MV_ERR"});
    db->ExecuteSQL("CREATE TABLE MV_NOKEY (A NUMBER, B VARCHAR2(10))");
    struct Case {
        const char* sql;
        const char* error;
    };
    const Case cases[] = {
        {"CREATE MATERIALIZED VIEW LOG ON MV_NOKEY", "ORA-12014: table 'MV_NOKEY' does not contain a primary key constraint"},
        {"CREATE MATERIALIZED VIEW LOG ON MV_NOKEY WITH PRIMARY KEY", "ORA-12014: table 'MV_NOKEY' does not contain a primary key constraint"},
        {"CREATE MATERIALIZED VIEW MV_ERR ON PREBUILT TABLE AS SELECT A FROM MV_NOKEY",
         "ORA-12059: prebuilt table \"DEMO\".\"MV_ERR\" does not exist"},
        {"CREATE MATERIALIZED VIEW MV_NOKEY ON PREBUILT TABLE AS SELECT A FROM MV_NOKEY",
         "ORA-12060: shape of prebuilt table does not match definition query"},
        {"CREATE MATERIALIZED VIEW MV_ERR REFRESH FAST AS SELECT DEPT_ID, COUNT(*) C FROM EMPLOYEES GROUP BY DEPT_ID",
         "ORA-03001: unimplemented feature (fast refresh of a query with joins, aggregates, subqueries or set operations in the demo instance)"},
        {"CREATE MATERIALIZED VIEW MV_ERR REFRESH COMPLETE USING LOCAL ROLLBACK SEGMENT \"R1\" AS SELECT A FROM MV_NOKEY",
         "ORA-01534: rollback segment 'R1' doesn't exist"},
        {"CREATE MATERIALIZED VIEW MV_ERR ON DEMAND AS SELECT A FROM MV_NOKEY", "ORA-00905: missing keyword"},
        {"DROP MATERIALIZED VIEW LOG ON MV_NOKEY", "ORA-12002: there is no materialized view log on table \"DEMO\".\"MV_NOKEY\""},
        {"DROP MATERIALIZED VIEW MV_NONE", "ORA-12003: materialized view \"DEMO\".\"MV_NONE\" does not exist"},
        {"BEGIN DBMS_MVIEW.REFRESH('MV_NONE'); END;", "ORA-23401: materialized view \"DEMO\".\"MV_NONE\" does not exist"},
        {"SELECT QUERY_TXT FROM SYS.SNAP$", "ORA-00942: table or view does not exist"},
    };
    for (const Case& c : cases) {
        QString text;
        ErrorCode([&] { db->ExecuteSQL(QString::fromLatin1(c.sql)); }, &text);
        EXPECT_EQ(text.section(u'\n', 0, 0), QString::fromLatin1(c.error)) << c.sql;
    }
    // A log of row ids needs no key.
    db->ExecuteSQL("CREATE MATERIALIZED VIEW LOG ON MV_NOKEY WITH ROWID");
    EXPECT_EQ(Rows(db, "SELECT ROWIDS, PRIMARY_KEY FROM USER_MVIEW_LOGS WHERE MASTER = 'MV_NOKEY'"), QStringList{"YES|NO"});
    db->ExecuteSQL("DROP MATERIALIZED VIEW LOG ON MV_NOKEY");
    // Nothing of a failed CREATE is left.
    EXPECT_TRUE(Rows(db, "SELECT 1 FROM USER_TABLES WHERE TABLE_NAME = 'MV_ERR'").isEmpty());
    db->ExecuteSQL("DROP TABLE MV_NOKEY");
}

TEST(EmbeddedMviews, DeferredPrebuiltUpdatableAndOnCommit)
{
    const OraSessionPtr session = OraSession::Create();
    auto db = session->OpenDatabase("DEMO", "demo/demo");
    DropAll(db, {"DROP MATERIALIZED VIEW MV_LATER", "DROP MATERIALIZED VIEW MV_OWN", "DROP MATERIALIZED VIEW MV_UPD",
                 "DROP MATERIALIZED VIEW MV_SYNC", "DROP MATERIALIZED VIEW LOG ON MV_SRC", "DROP TABLE MV_OWN", "DROP TABLE MV_SRC"});
    db->ExecuteSQL("CREATE TABLE MV_SRC (ID NUMBER PRIMARY KEY, V VARCHAR2(10))");
    db->ExecuteSQL("INSERT INTO MV_SRC VALUES (1, 'a')");
    db->ExecuteSQL("INSERT INTO MV_SRC VALUES (2, 'b')");

    QString text;
    // BUILD DEFERRED: empty and UNUSABLE until a complete refresh; no fast one before.
    db->ExecuteSQL("CREATE MATERIALIZED VIEW MV_LATER BUILD DEFERRED REFRESH FORCE ON DEMAND AS SELECT ID, V FROM MV_SRC");
    EXPECT_EQ(Rows(db, "SELECT COUNT(*) FROM MV_LATER"), QStringList{"0"});
    EXPECT_EQ(Rows(db, "SELECT STALENESS, BUILD_MODE, nvl(to_char(LAST_REFRESH_DATE), 'never') FROM USER_MVIEWS WHERE MVIEW_NAME = 'MV_LATER'"),
              QStringList{"UNUSABLE|DEFERRED|never"});
    EXPECT_EQ(Block(db, "BEGIN DBMS_MVIEW.REFRESH('MV_LATER'); END;"), "");
    EXPECT_EQ(Rows(db, "SELECT ID FROM MV_LATER ORDER BY 1"), (QStringList{"1", "2"}));
    EXPECT_EQ(Rows(db, "SELECT STALENESS, LAST_REFRESH_TYPE FROM USER_MVIEWS WHERE MVIEW_NAME = 'MV_LATER'"), QStringList{"FRESH|COMPLETE"});

    // The Create window's storage, options and tablespaces land in the container's segment record.
    db->ExecuteSQL("CREATE MATERIALIZED VIEW \"DEMO\".\"MV_UPD\" \r\n PCTFREE 15  INITRANS 3  MAXTRANS 200  STORAGE ( INITIAL 128K "
                   " NEXT 2M  MINEXTENTS 1  MAXEXTENTS UNLIMITED ) \r\n NOLOGGING  CACHE \r\nTABLESPACE \"USERS\" \r\nBUILD IMMEDIATE \r\n"
                   "USING INDEX TABLESPACE \"USERS\"  PCTFREE 5 \r\nREFRESH FORCE \r\nON DEMAND \r\nFOR UPDATE \r\nENABLE QUERY REWRITE \r\n"
                   "AS \r\nselect id, v from mv_src;");
    EXPECT_EQ(Rows(db, "SELECT TABLESPACE_NAME, PCT_FREE, INI_TRANS, MAX_TRANS, INITIAL_EXTENT, NEXT_EXTENT, LOGGING, trim(CACHE)"
                       " FROM USER_TABLES WHERE TABLE_NAME = 'MV_UPD'"),
              QStringList{"USERS|15|3|200|131072|2097152|NO|Y"});
    EXPECT_EQ(Rows(db, "SELECT UPDATABLE, REFRESH_METHOD, FAST_REFRESHABLE FROM USER_MVIEWS WHERE MVIEW_NAME = 'MV_UPD'"), QStringList{"Y|FORCE|NO"});
    EXPECT_EQ(Rows(db, "SELECT i.PCT_FREE FROM USER_INDEXES i JOIN USER_CONSTRAINTS c ON c.INDEX_NAME = i.INDEX_NAME"
                       " WHERE c.TABLE_NAME = 'MV_UPD' AND c.CONSTRAINT_TYPE = 'P'"),
              QStringList{"5"});
    EXPECT_EQ(ErrorCode([&] {
                  db->ExecuteSQL("CREATE MATERIALIZED VIEW MV_BAD TABLESPACE NO_SUCH_TS AS SELECT ID FROM MV_SRC");
              }, &text),
              959);
    db->ExecuteSQL("DROP MATERIALIZED VIEW MV_UPD");

    // ON PREBUILT TABLE registers the user's table, which a drop leaves.
    db->ExecuteSQL("CREATE TABLE MV_OWN (ID NUMBER, V VARCHAR2(10))");
    db->ExecuteSQL("CREATE MATERIALIZED VIEW MV_OWN ON PREBUILT TABLE REFRESH COMPLETE AS SELECT ID, V FROM MV_SRC");
    EXPECT_EQ(Rows(db, "SELECT PREBUILT FROM ALL_SNAPSHOTS WHERE OWNER = 'DEMO' AND NAME = 'MV_OWN'"), QStringList{"YES"});
    EXPECT_EQ(Block(db, "BEGIN DBMS_MVIEW.REFRESH('MV_OWN', 'C'); END;"), "");
    EXPECT_EQ(Rows(db, "SELECT COUNT(*) FROM MV_OWN"), QStringList{"2"});
    db->ExecuteSQL("DROP MATERIALIZED VIEW MV_OWN");
    EXPECT_EQ(Rows(db, "SELECT COUNT(*) FROM MV_OWN"), QStringList{"2"});

    // Only the views over the changed table go stale: MV_SRC is not MVXSRC.
    DropAll(db, {"DROP MATERIALIZED VIEW MV_OTHER", "DROP TABLE MVXSRC"});
    db->ExecuteSQL("CREATE TABLE MVXSRC (ID NUMBER PRIMARY KEY)");
    db->ExecuteSQL("CREATE MATERIALIZED VIEW MV_OTHER AS SELECT ID FROM MVXSRC");
    db->ExecuteSQL("UPDATE MV_SRC SET V = V");
    EXPECT_EQ(Rows(db, "SELECT MVIEW_NAME || ' ' || STALENESS FROM USER_MVIEWS WHERE MVIEW_NAME IN ('MV_LATER', 'MV_OTHER') ORDER BY 1"),
              (QStringList{"MV_LATER STALE", "MV_OTHER FRESH"}));
    db->ExecuteSQL("DROP MATERIALIZED VIEW MV_OTHER");
    db->ExecuteSQL("DROP TABLE MVXSRC");

    // FOR UPDATE: the container takes DML, which the next refresh replaces.
    db->ExecuteSQL("CREATE MATERIALIZED VIEW MV_UPD REFRESH COMPLETE FOR UPDATE AS SELECT ID, V FROM MV_SRC");
    db->ExecuteSQL("UPDATE MV_UPD SET V = 'x'");
    EXPECT_EQ(Rows(db, "SELECT V FROM MV_UPD ORDER BY ID"), (QStringList{"x", "x"}));
    EXPECT_EQ(Block(db, "BEGIN DBMS_MVIEW.REFRESH('MV_UPD'); END;"), "");
    EXPECT_EQ(Rows(db, "SELECT V FROM MV_UPD ORDER BY ID"), (QStringList{"a", "b"}));

    // ON COMMIT: the committing transaction carries the view along.
    db->ExecuteSQL("CREATE MATERIALIZED VIEW LOG ON MV_SRC");
    db->ExecuteSQL("CREATE MATERIALIZED VIEW MV_SYNC REFRESH FAST ON COMMIT AS SELECT ID, V FROM MV_SRC");
    session->BeginTrans();
    db->ExecuteSQL("INSERT INTO MV_SRC VALUES (3, 'c')");
    EXPECT_EQ(Rows(db, "SELECT COUNT(*) FROM MV_SYNC"), QStringList{"2"});
    session->CommitTrans();
    EXPECT_EQ(Rows(db, "SELECT ID FROM MV_SYNC ORDER BY 1"), (QStringList{"1", "2", "3"}));
    db->ExecuteSQL("DELETE FROM MV_SRC WHERE ID = 1"); // a statement that commits itself
    EXPECT_EQ(Rows(db, "SELECT ID FROM MV_SYNC ORDER BY 1"), (QStringList{"2", "3"}));
    EXPECT_EQ(Rows(db, "SELECT STALENESS, LAST_REFRESH_TYPE FROM USER_MVIEWS WHERE MVIEW_NAME = 'MV_SYNC'"), QStringList{"FRESH|FAST"});

    DropAll(db, {"DROP MATERIALIZED VIEW MV_LATER", "DROP MATERIALIZED VIEW MV_UPD", "DROP MATERIALIZED VIEW MV_SYNC", "DROP TABLE MV_OWN"});
    // A master's log goes with its table.
    EXPECT_EQ(Block(db, "DROP TABLE MV_SRC"), "");
    EXPECT_TRUE(Rows(db, "SELECT 1 FROM USER_MVIEW_LOGS").isEmpty());
    EXPECT_TRUE(Rows(db, "SELECT 1 FROM USER_TABLES WHERE TABLE_NAME IN ('MV_SRC', 'MLOG$_MV_SRC')").isEmpty());
}

TEST(EmbeddedMviews, StatisticsGatheredInABlockAreTheDictionarysFigures)
{
    auto db = Logon();
    DropAll(db, {"DROP TABLE MV_STATS"});
    db->ExecuteSQL("CREATE TABLE MV_STATS (ID NUMBER PRIMARY KEY, G NUMBER, S VARCHAR2(20))");
    db->ExecuteSQL("INSERT INTO MV_STATS SELECT LEVEL, MOD(LEVEL, 7), RPAD('s', 20, 's') FROM DUAL CONNECT BY LEVEL <= 3000");
    db->ExecuteSQL("CREATE INDEX MV_STATS_G ON MV_STATS (G)");
    // The owner and name as binds, as the Create window sends them.
    db->Parameters().Add("owner", OraValue(QStringLiteral("DEMO")), OraParamDir::Input);
    db->Parameters().Add("name", OraValue(QStringLiteral("MV_STATS")), OraParamDir::Input);
    EXPECT_EQ(Block(db, "BEGIN DBMS_STATS.GATHER_TABLE_STATS(ownname => :owner, tabname => :name); END;"), "");
    db->Parameters().Remove("owner");
    db->Parameters().Remove("name");
    const QStringList table = Rows(db, "SELECT NUM_ROWS, BLOCKS, AVG_ROW_LEN, nvl2(LAST_ANALYZED, 'y', 'n') FROM USER_TABLES WHERE TABLE_NAME = 'MV_STATS'");
    ASSERT_EQ(table.size(), 1);
    const QStringList t = table[0].split(u'|');
    EXPECT_EQ(t[0], "3000");
    EXPECT_GT(t[1].toInt(), 1);
    EXPECT_GT(t[2].toInt(), 20);
    EXPECT_EQ(t[3], "y");
    EXPECT_EQ(Block(db, "BEGIN DBMS_STATS.GATHER_INDEX_STATS('DEMO', 'MV_STATS_G'); END;"), "");
    const QStringList index = Rows(db, "SELECT DISTINCT_KEYS, LEAF_BLOCKS, BLEVEL FROM USER_INDEXES WHERE INDEX_NAME = 'MV_STATS_G'");
    ASSERT_EQ(index.size(), 1);
    EXPECT_EQ(index[0].section(u'|', 0, 0), "7");
    EXPECT_GE(index[0].section(u'|', 1, 1).toInt(), 1);
    EXPECT_EQ(Block(db, "BEGIN DBMS_STATS.GATHER_INDEX_STATS('DEMO', 'NO_SUCH_IX'); END;").section(u'\n', 0, 0),
              "ORA-20000: index \"DEMO\".\"NO_SUCH_IX\" does not exist or insufficient privileges");
    db->ExecuteSQL("DROP TABLE MV_STATS");
}

TEST(EmbeddedMviews, GatheringStatisticsCommitsTheTransaction)
{
    auto db = Logon();
    auto other = Logon();
    DropAll(db, {"DROP TABLE MV_STATC"});
    db->ExecuteSQL("CREATE TABLE MV_STATC (ID NUMBER PRIMARY KEY)");
    db->Session()->BeginTrans();
    db->ExecuteSQL("INSERT INTO MV_STATC VALUES (1)");
    // As on the server, the gathering commits what the transaction did and its own figures:
    // another session sees both, a rollback takes back neither, and no lock is left held.
    EXPECT_EQ(Block(db, "BEGIN DBMS_STATS.GATHER_TABLE_STATS('DEMO', 'MV_STATC'); END;"), "");
    EXPECT_EQ(Rows(other, "SELECT count(*) FROM MV_STATC"), QStringList{"1"});
    EXPECT_EQ(Rows(other, "SELECT NUM_ROWS FROM USER_TABLES WHERE TABLE_NAME = 'MV_STATC'"), QStringList{"1"});
    EXPECT_EQ(ErrorCode([&] { other->ExecuteSQL("CREATE TABLE MV_STATD (ID NUMBER)"); }), 0);
    db->Session()->Rollback();
    EXPECT_EQ(Rows(db, "SELECT count(*) FROM MV_STATC"), QStringList{"1"});
    DropAll(db, {"DROP TABLE MV_STATC", "DROP TABLE MV_STATD"});
}
