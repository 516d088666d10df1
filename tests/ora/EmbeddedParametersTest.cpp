// The demo instance's initialization parameters, through the database layer: ALTER SYSTEM
// SET by scope, the server's refusals, what the instance follows and what a new start takes.
#include "support/ora/DemoPeer.h"
#include "support/ora/DemoQueries.h"
#include "support/TempProgramFolder.h"

#include <QThread>

#include <gtest/gtest.h>

#include <vector>

namespace {

QString Parameter(const OraDatabasePtr& db, const char* name, const char* columns = "VALUE")
{
    return Rows(db, QStringLiteral("SELECT %1 FROM V$PARAMETER WHERE NAME = '%2'").arg(QLatin1String(columns), QLatin1String(name))).value(0);
}

QString Spfile(const OraDatabasePtr& db, const char* name)
{
    return Rows(db, QStringLiteral("SELECT VALUE || '|' || ISSPECIFIED FROM V$SPPARAMETER WHERE NAME = '%1'").arg(QLatin1String(name)))
        .value(0);
}

} // namespace

TEST(EmbeddedParameters, EachStatementGetsTheServersAnswerByScope)
{
    auto sys = Logon("system/manager");
    struct Case {
        const char* sql;
        int code;
        const char* text; // the whole message, or nullptr
    };
    const Case cases[] = {
        {"ALTER SYSTEM SET processes=500 SCOPE=BOTH", 2095, "ORA-02095: specified initialization parameter cannot be modified"},
        {"ALTER SYSTEM SET processes=500", 2095, nullptr},
        {"ALTER SYSTEM SET processes=500 SCOPE=SPFILE", 0, nullptr},
        {"ALTER SYSTEM SET recyclebin='OFF' SCOPE=MEMORY", 2096,
         "ORA-02096: specified initialization parameter is not modifiable with this option"},
        {"ALTER SYSTEM SET recyclebin=OFF DEFERRED SCOPE=MEMORY", 0, nullptr},
        {"ALTER SYSTEM SET no_such_parameter=1 SCOPE=BOTH", 2065, "ORA-02065: illegal option for ALTER SYSTEM"},
        {"ALTER SYSTEM FLUSH EVERYTHING", 2065, nullptr},
        {"ALTER SYSTEM SET open_cursors='many'", 2017, "ORA-02017: integer value required"},
        {"ALTER SYSTEM SET open_cursors=70000", 68, "ORA-00068: invalid value 70000 for parameter open_cursors, must be between 0 and 65535"},
        {"ALTER SYSTEM SET recyclebin=MAYBE DEFERRED", 96,
         "ORA-00096: invalid value MAYBE for parameter recyclebin, must be from among ON, OFF"},
        {"ALTER SYSTEM SET open_cursors=400 COMMENT='for the grids' SCOPE=MEMORY SID='*'", 0, nullptr},
        {"ALTER SYSTEM SET nls_date_format='YYYY-MM-DD' SCOPE=SPFILE", 0, nullptr},
        {"ALTER SESSION SET open_cursors=10", 2096, nullptr},
    };
    for (const Case& c : cases) {
        QString text;
        EXPECT_EQ(ErrorCode([&] { sys->ExecuteSQL(QString::fromUtf8(c.sql)); }, &text), c.code) << c.sql << " " << text.toStdString();
        if (c.text) {
            EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.sql;
        }
    }
    // What the window reads: a static parameter keeps its value, the file holds the new one.
    EXPECT_EQ(Parameter(sys, "processes", "VALUE || '|' || ISSYS_MODIFIABLE || '|' || ISMODIFIED"), "300|FALSE|FALSE");
    EXPECT_EQ(Spfile(sys, "processes"), "500|TRUE");
    EXPECT_EQ(Parameter(sys, "open_cursors", "VALUE || '|' || ISMODIFIED || '|' || UPDATE_COMMENT"), "400|SYSTEM_MOD|for the grids");
    EXPECT_EQ(Spfile(sys, "open_cursors"), "|FALSE");
    EXPECT_EQ(Parameter(sys, "nls_date_format"), "");
    EXPECT_EQ(Rows(sys, "SELECT VALUE FROM NLS_INSTANCE_PARAMETERS WHERE PARAMETER = 'NLS_LANGUAGE'"), QStringList{"AMERICAN"});
    // A deferred change reaches new sessions only.
    EXPECT_EQ(Parameter(sys, "recyclebin"), "on");
    EXPECT_EQ(Parameter(Logon(), "recyclebin"), "OFF");
    EXPECT_EQ(Parameter(sys, "recyclebin", "ISSYS_MODIFIABLE || ISSES_MODIFIABLE"), "DEFERREDTRUE");
    // The others' values as they were.
    EXPECT_EQ(Parameter(sys, "optimizer_mode"), "ALL_ROWS");
    EXPECT_EQ(Parameter(sys, "db_block_size", "TYPE || '|' || ISSYS_MODIFIABLE"), "3|FALSE");
    // V$PARAMETER shows the session's own NLS format.
    sys->ExecuteSQL("ALTER SESSION SET nls_date_format = 'YYYY'");
    EXPECT_EQ(Parameter(sys, "nls_date_format", "VALUE || '|' || ISMODIFIED"), "YYYY|MODIFIED");
    EXPECT_EQ(Rows(sys, "SELECT VALUE FROM NLS_INSTANCE_PARAMETERS WHERE PARAMETER = 'NLS_DATE_FORMAT'"), QStringList{""});

    auto demo = Logon();
    EXPECT_EQ(ErrorCode([&] { demo->ExecuteSQL("ALTER SYSTEM SET open_cursors=500 SCOPE=BOTH"); }), 1031);
}

TEST(EmbeddedParameters, TheOptimizerModeASessionSetsIsKeptForItAlone)
{
    auto demo = Logon();
    auto other = Logon();
    EXPECT_EQ(Parameter(demo, "optimizer_mode", "ISSES_MODIFIABLE || '|' || ISSYS_MODIFIABLE"), "TRUE|IMMEDIATE");
    for (const char* sql : {"ALTER SESSION SET optimizer_mode = 'ALL_ROWS'", "ALTER SESSION SET optimizer_mode = FIRST_ROWS_10"})
        EXPECT_EQ(ErrorCode([&] { demo->ExecuteSQL(QString::fromUtf8(sql)); }), 0) << sql;
    EXPECT_EQ(Parameter(demo, "optimizer_mode", "VALUE || '|' || ISMODIFIED"), "FIRST_ROWS_10|MODIFIED");
    EXPECT_EQ(Parameter(other, "optimizer_mode", "VALUE || '|' || ISMODIFIED"), "ALL_ROWS|FALSE");
    EXPECT_EQ(Rows(demo, "SELECT COUNT(*) FROM EMPLOYEES"), QStringList{"12"});
    QString text;
    EXPECT_EQ(ErrorCode([&] { demo->ExecuteSQL("ALTER SESSION SET optimizer_mode = FIRST_ROWS_7"); }, &text), 96);
    EXPECT_TRUE(text.startsWith(QStringLiteral("ORA-00096: invalid value FIRST_ROWS_7 for parameter optimizer_mode"))) << text.toStdString();
    EXPECT_EQ(Parameter(demo, "optimizer_mode"), "FIRST_ROWS_10");
    // What the instance does not act on stays refused.
    EXPECT_EQ(ErrorCode([&] { demo->ExecuteSQL("ALTER SESSION SET nls_comp = LINGUISTIC"); }), 3001);
}

TEST(EmbeddedParameters, OpenCursorsLimitsTheCursorsASessionHoldsOpen)
{
    auto sys = Logon("system/manager");
    auto demo = Logon();
    sys->ExecuteSQL("ALTER SYSTEM SET open_cursors=500 SCOPE=BOTH");
    EXPECT_EQ(Parameter(demo, "open_cursors"), "500");
    EXPECT_EQ(Spfile(demo, "open_cursors"), "500|TRUE");
    // The limit counts what the session holds open, whatever its number.
    sys->ExecuteSQL("ALTER SYSTEM SET open_cursors=20 SCOPE=MEMORY");
    const QString query = "SELECT level FROM dual CONNECT BY level <= 300";
    std::vector<OraDynasetPtr> open;
    for (int i = 0; i < 20; ++i)
        open.push_back(demo->CreateDynaset(query, OraDyn::ReadOnly));
    QString text;
    EXPECT_EQ(ErrorCode([&] { demo->CreateDynaset(query, OraDyn::ReadOnly); }, &text), 1000);
    EXPECT_EQ(text, "ORA-01000: maximum open cursors exceeded");
    // Another session has cursors of its own; a closed one makes room again.
    EXPECT_EQ(Rows(sys, "SELECT count(*) FROM dual"), QStringList{"1"});
    open.pop_back();
    EXPECT_EQ(ErrorCode([&] { open.push_back(demo->CreateDynaset(query, OraDyn::ReadOnly)); }), 0);
}

TEST(EmbeddedParameters, ANewStartTakesTheFileForWhatTheInstanceFollowsAndKeepsObjectNumbers)
{
    if (DemoPeer::ServeIfPeer())
        return;
    QStringList ids;
    {
        DemoPeer maker;
        // While the maker runs, this program looks at an empty folder: a program that ran
        // earlier tests keeps a publisher that would otherwise join the maker's instance, and
        // an instance a living program is part of has no new start.
        const TempProgramFolder elsewhere;
        ASSERT_TRUE(maker.Logon("system/manager").ok);
        EXPECT_TRUE(maker.Call("exec ALTER SYSTEM SET open_cursors=250 SCOPE=SPFILE").ok);
        EXPECT_TRUE(maker.Call("exec ALTER SYSTEM SET recyclebin=OFF DEFERRED SCOPE=MEMORY").ok);
        EXPECT_TRUE(maker.Call("exec ALTER SYSTEM SET processes=600 SCOPE=SPFILE").ok);
        EXPECT_TRUE(maker.Call("exec ALTER SYSTEM SET nls_date_format='YYYY-MM-DD' SCOPE=SPFILE").ok);
        // Set in the file only: in force from the next start.
        EXPECT_EQ(maker.Call("rows SELECT VALUE FROM V$PARAMETER WHERE NAME = 'open_cursors'").rows, QStringList{"300"});
        ids = maker.Call("rows SELECT OBJECT_ID FROM ALL_OBJECTS WHERE OWNER = 'DEMO' ORDER BY OBJECT_NAME, OBJECT_TYPE").rows;
        maker.Exit();
    }
    QThread::msleep(1100); // start times count whole seconds
    auto sys = Logon("system/manager");
    EXPECT_EQ(Parameter(sys, "open_cursors", "VALUE || '|' || ISDEFAULT || '|' || ISMODIFIED"), "250|FALSE|FALSE");
    EXPECT_EQ(Parameter(sys, "recyclebin"), "on");
    EXPECT_EQ(Parameter(sys, "processes"), "300");
    EXPECT_EQ(Spfile(sys, "processes"), "600|TRUE");
    EXPECT_EQ(Rows(sys, "SELECT VALUE FROM NLS_INSTANCE_PARAMETERS WHERE PARAMETER = 'NLS_DATE_FORMAT'"), QStringList{"YYYY-MM-DD"});
    EXPECT_EQ(Rows(sys, "SELECT TO_CHAR(DATE '2024-03-05') FROM dual"), QStringList{"2024-03-05"});
    // Each object keeps its number across the start, and no two share one.
    const QStringList again = Rows(sys, "SELECT OBJECT_ID FROM ALL_OBJECTS WHERE OWNER = 'DEMO' ORDER BY OBJECT_NAME, OBJECT_TYPE");
    EXPECT_EQ(again, ids);
    EXPECT_FALSE(again.contains(QString()));
    EXPECT_EQ(Rows(sys, "SELECT count(*) - count(DISTINCT OBJECT_ID) FROM ALL_OBJECTS"), QStringList{"0"});
}
