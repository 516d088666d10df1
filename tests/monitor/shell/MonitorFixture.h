#pragma once

#include "companion/LoginForm.h"
#include "controls/shared/KeyedToolbar.h"
#include "monitor/counters/clsTable.h"
#include "monitor/shell/CounterTables.h"
#include "monitor/shell/MonitorGlobals.h"
#include "monitor/shell/frmPerfMain.h"
#include "platform/ProgramFolder.h"
#include "support/RecordingDialogs.h"
#include "support/companion/CompanionStartUp.h"
#include "support/ora/ScriptedDriver.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

#include <gtest/gtest.h>

#include <memory>

// Runs act on the logon window of window once it is up.
inline void WhenLogonShows(QWidget& window, std::function<void(companion::LoginForm*)> act)
{
    auto* look = new QTimer(&window);
    QObject::connect(look, &QTimer::timeout, [&window, look, act] {
        auto* logon = window.findChild<companion::LoginForm*>();
        if (!logon || !logon->isVisible())
            return;
        look->deleteLater();
        look->stop();
        act(logon);
    });
    look->start(10);
}

// Answers the next logon window as a user would: user, password and server typed, Connect.
inline void AnswerLogon(QWidget& window, const QString& user, const QString& password, const QString& server)
{
    WhenLogonShows(window, [user, password, server](companion::LoginForm* logon) {
        logon->username->setText(user);
        logon->servername->setEditText(server);
        QTest::keyClicks(logon->password, password);
        QTest::mouseClick(logon->connect, Qt::LeftButton);
    });
}

// What the message boxes said, for a failure's message.
inline std::string Shown(const RecordingDialogs& dialogs)
{
    QStringList texts;
    for (const RecordingDialogs::Shown& s : dialogs.shown)
        texts << s.text;
    return texts.join(" | ").toStdString();
}

// The monitor's main window logged on through the scripted driver as SCOTT, on a clock the
// test moves: the start-up's statements and one refresh's are answered with small figures.
class ScriptedMonitor : public ::testing::Test {
protected:
    std::shared_ptr<ScriptedDriver> driver = ScriptedDriver::Create();
    std::unique_ptr<ScriptedDriver::Guard> guard = driver->Install();
    RecordingDialogs dialogs;
    QDateTime now{QDate(2024, 1, 31), QTime(14, 5, 9)};
    std::unique_ptr<frmPerfMain> w;

    void SetUp() override
    {
        ProgramFolder::Seed(); // the wait-class files
        driver->SetStrict(true);
        AnswerStartUp();
        AnswerCycle();
    }
    void TearDown() override { w.reset(); }

    void AnswerStartUp()
    {
        using V = QVector<QVector<OraValue>>;
        const QStringList one{QStringLiteral("A")}, two{QStringLiteral("A"), QStringLiteral("B")};
        driver->OnQuery(CounterTables::kStat.max, one, V{{4}});
        driver->OnQuery(CounterTables::kStat.name, two, V{{0, "logons cumulative"}, {1, "user commits"}, {4, "execute count"}});
        driver->OnQuery(CounterTables::kEvent.max, one, V{{1}});
        driver->OnQuery(CounterTables::kEvent.name, two,
                        V{{0, "enq: TX - row lock contention"}, {1, "SQL*Net message from client"}});
        driver->OnQuery(CounterTables::kFileStat.max, one, V{{2}});
        driver->OnQuery(CounterTables::kFileStat.name, two, V{{1, "/u01/system.dbf"}, {2, "/u01/users.dbf"}});
        driver->OnQuery(CounterTables::kSga.max, one, V{{2}});
        driver->OnQuery(CounterTables::kSga.name, one, V{{"sga:Variable Size"}, {"sga:Database Buffers"}});
        driver->OnQuery(CounterTables::kSgaStat.max, one, V{{1}});
        driver->OnQuery(CounterTables::kSgaStat.name, one, V{{"shared pool:sql area"}});
        driver->OnQuery(CounterTables::kLibCache.max, one, V{{1}});
        driver->OnQuery(CounterTables::kLibCache.name, one, V{{"SQL AREA"}});
    }
    // What every refresh is answered, with the instance's commits so far.
    void AnswerCycle(int commits = 10)
    {
        using V = QVector<QVector<OraValue>>;
        const QStringList two{QStringLiteral("A"), QStringLiteral("B")};
        const QStringList three{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
        driver->OnQuery(CounterTables::kEvent.load, two, V{{"SQL*Net message from client", 100}});
        driver->OnQuery(CounterTables::kSessionCountLoad, QStringList{"A", "B", "C", "D"}, V{{0, 3, 2, 1}});
        driver->OnQuery(CounterTables::kStat.load, two, V{{0, 7}, {1, commits}, {4, 50}});
        driver->OnQuery(CounterTables::kRowCacheLoad, three, V{{0, 5, 100}});
        driver->OnQuery(CounterTables::kLibReloadLoad, three, V{{0, 1, 50}});
        driver->OnQuery(CounterTables::kLatchLoad, three, V{{0, 2, 300}});
        driver->OnQuery(CounterTables::kFileTotalLoad, three, V{{0, 10, 20}});
    }
    // The refresh's statements, in their order.
    static QStringList CycleStatements()
    {
        return {CounterTables::kEvent.load,     CounterTables::kSessionCountLoad, CounterTables::kStat.load,
                CounterTables::kRowCacheLoad,   CounterTables::kLibReloadLoad,    CounterTables::kLatchLoad,
                CounterTables::kFileTotalLoad};
    }

    bool Start(const QStringList& args = {"scott", "SCRIPT"})
    {
        w = std::make_unique<frmPerfMain>();
        w->SetClock([this] { return now; });
        const bool loaded = w->Load(CommandLine(args, "tiger\n"));
        driver->ClearCalls();
        return loaded;
    }
    // The rate from the refresh button's menu, as the user chooses it.
    void ChooseRate(const QString& key) { w->Toolbar1->ChooseMenuItem(QStringLiteral("refresh"), key); }
    QString RefreshCaption() const { return w->Toolbar1->Button(QStringLiteral("refresh"))->text(); }
    void Advance(int seconds) { now = now.addSecs(seconds); }
    int Cycles() const { return int(driver->Statements().count(CounterTables::kFileTotalLoad)); }
};
