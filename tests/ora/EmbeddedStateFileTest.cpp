// The demo instance's statistics and shared SQL area are the instance's, not one program's:
// programs that ran before, and programs running at the same time, all count.
#include "ora/embedded/EmbeddedInstance.h"
#include "platform/ProgramFolder.h"
#include "support/ora/DemoQueries.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>

namespace {

const char* kHome = "TVK_DEMO_PROGRAM_HOME";
const char* kSql = "TVK_DEMO_PROGRAM_SQL";
const char* kTimes = "TVK_DEMO_PROGRAM_TIMES";

// As another program of the instance (this test program started again by the test below):
// logs on to the instance in the folder given, runs the statement the times given, ends.
bool RunAsAnotherProgram()
{
    const QByteArray home = qgetenv(kHome);
    if (home.isEmpty())
        return false;
    const QByteArray own = qgetenv("TRELVIC_HOME");
    qputenv("TRELVIC_HOME", home);
    ProgramFolder::Reset();
    EmbeddedInstance::Get().Reset();
    {
        OraDatabasePtr db = Logon();
        for (int i = 0; i < qEnvironmentVariableIntValue(kTimes); ++i)
            EXPECT_FALSE(Rows(db, qEnvironmentVariable(kSql)).isEmpty());
    }
    qputenv("TRELVIC_HOME", own);
    ProgramFolder::Reset();
    return true;
}

std::unique_ptr<QProcess> StartProgram(const QString& sql, int times)
{
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kHome, ProgramFolder::Path());
    env.insert(kSql, sql);
    env.insert(kTimes, QString::number(times));
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::MergedChannels);
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    p->start(QCoreApplication::applicationFilePath(),
             {QStringLiteral("--gtest_filter=%1.%2").arg(QLatin1String(test->test_suite_name()), QLatin1String(test->name()))});
    return p;
}

void Finish(QProcess& p)
{
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
}

qint64 Executions(const OraDatabasePtr& db, const QString& sql)
{
    return Rows(db, "SELECT EXECUTIONS FROM V$SQLAREA WHERE SQL_TEXT = '" + QString(sql).replace("'", "''") + "'")
        .value(0)
        .toLongLong();
}

qint64 SysStat(const OraDatabasePtr& db, const char* name)
{
    return Rows(db, QStringLiteral("SELECT VALUE FROM V$SYSSTAT WHERE NAME = '%1'").arg(QLatin1String(name))).value(0).toLongLong();
}

} // namespace

TEST(DemoStateAcrossPrograms, EveryProgramsWorkCountsForTheInstance)
{
    if (RunAsAnotherProgram())
        return;
    const QString first = "SELECT count(*) FROM EMPLOYEES WHERE SALARY > 1000";
    const QString second = "SELECT LAST_NAME FROM EMPLOYEES ORDER BY 1";
    // One program makes the instance and ends; two more run at the same time.
    std::unique_ptr<QProcess> maker = StartProgram(first, 5);
    Finish(*maker);
    std::unique_ptr<QProcess> a = StartProgram(second, 40);
    std::unique_ptr<QProcess> b = StartProgram(second, 40);
    Finish(*a);
    Finish(*b);

    // A program started now sees all of it, the seed load included.
    OraDatabasePtr db = Logon("system/manager");
    EXPECT_EQ(Executions(db, first), 5);
    EXPECT_EQ(Executions(db, second), 80);
    const qint64 rows = Rows(db, second).size(); // the 81st run
    EXPECT_EQ(Rows(db, "SELECT ROWS_PROCESSED FROM V$SQLAREA WHERE SQL_TEXT = '" + second + "'").value(0).toLongLong(),
              81 * rows);
    EXPECT_FALSE(Rows(db, "SELECT SQL_ID FROM V$SQLAREA WHERE SQL_TEXT LIKE 'CREATE TABLE DEPARTMENTS%'").isEmpty());
    EXPECT_GE(SysStat(db, "logons cumulative"), 4);
    EXPECT_GE(SysStat(db, "execute count"), 85);
    EXPECT_GT(SysStat(db, "consistent gets"), 0);
    EXPECT_GT(SysStat(db, "CPU used by this session") + SysStat(db, "parse count (total)"), 0);
    EXPECT_GT(Rows(db, "SELECT TOTAL_WAITS FROM V$SYSTEM_EVENT WHERE EVENT = 'SQL*Net message from client'").value(0).toLongLong(),
              80);
}
