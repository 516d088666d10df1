#include "sql/ServerOutputSwitch.h"
#include "sql/WaitIndicator.h"

#include "ora/OraDatabase.h"
#include "ora/OraSession.h"
#include "support/ora/ScriptedDriver.h"

#include <gtest/gtest.h>

namespace {
const QString kEnable = QStringLiteral("BEGIN DBMS_OUTPUT.ENABLE( buffer_size=>%1 );  END; ");
const QString kDisable = QStringLiteral("BEGIN DBMS_OUTPUT.DISABLE();  END; ");
} // namespace

TEST(ServerOutputSwitch, OnlyAWholeNumberWithinTheServersLimitsIsASize)
{
    struct Case {
        const char* text;
        bool ok;
    };
    const Case cases[] = {
        {"1000000", true}, {"2000", true}, {" 50000 ", true}, {"1999", false}, {"1000001", false},
        {"1,000,000", false}, {"1,5", false}, {"-5", false}, {"", false}, {"20000); DROP TABLE x; --", false},
        {"1e6", false}, {"99999999999999999999", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ServerOutputSwitch::ValidBufferSize(QString::fromLatin1(c.text)), c.ok) << c.text;
}

TEST(ServerOutputSwitch, OnOnlyWhenTheServerTookTheCall)
{
    auto d = ScriptedDriver::Create();
    auto guard = d->Install();
    d->OnExecute(kEnable.arg(1000000));
    d->OnExecute(kEnable.arg(20000));
    d->OnError(kEnable.arg(3000), 6550, QStringLiteral("ORA-06550: line 1, column 7: PLS-00201"));
    d->OnExecute(kDisable);
    OraSessionPtr s = OraSession::Create();
    OraDatabasePtr db = s->OpenDatabase(QStringLiteral("X"), QStringLiteral("u"), QStringLiteral("p"));

    ServerOutputSwitch sw;
    EXPECT_TRUE(sw.SetOutput(db, true, QString()).isEmpty());
    EXPECT_TRUE(sw.isDBMSOutputOn);
    EXPECT_TRUE(sw.SetOutput(db, true, QStringLiteral("20000")).isEmpty());
    EXPECT_EQ(sw.OutputBuffer, QStringLiteral("20000"));

    // Refused by the server: off, the server's text said, the size kept.
    EXPECT_TRUE(sw.SetOutput(db, false, QString()).isEmpty());
    const QString refused = sw.SetOutput(db, true, QStringLiteral("3000"));
    EXPECT_TRUE(refused.contains(QStringLiteral("ORA-06550"))) << refused.toStdString();
    EXPECT_FALSE(sw.isDBMSOutputOn);
    EXPECT_EQ(sw.OutputBuffer, QStringLiteral("20000"));

    // A bad size never reaches the server.
    d->ClearCalls();
    EXPECT_EQ(sw.SetOutput(db, true, QStringLiteral("1,000,000")), QStringLiteral("Invalid buffer size !"));
    EXPECT_EQ(sw.SetOutput(db, true, QStringLiteral("-5")), QStringLiteral("Invalid buffer size !"));
    EXPECT_TRUE(d->Statements().isEmpty());
    EXPECT_FALSE(sw.isDBMSOutputOn);
}

TEST(WaitIndicator, RedrawsAtMostEveryIntervalAndWraps)
{
    WaitIndicator w;
    int step = 0;
    EXPECT_TRUE(w.Loading(0, step));
    EXPECT_EQ(step, 1);
    EXPECT_FALSE(w.Loading(100, step));
    EXPECT_TRUE(w.Loading(250, step));
    EXPECT_EQ(step, 2);
    qint64 t = 250;
    for (int i = 0; i < 99; ++i)
        w.Loading(t += 300, step);
    EXPECT_EQ(step, 1); // 101 wraps to 1
}
