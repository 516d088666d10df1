#pragma once

#include "ora/OraDatabase.h"
#include "ora/OraSession.h"
#include "support/ora/ScriptedDriver.h"

#include <gtest/gtest.h>

// A test on a logon through a scripted driver that answers only what the test tells it
// (any other statement fails). Open() logs on again, as a window opening its own session.
class ScriptedFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        guard = driver->Install();
        driver->SetStrict(true);
        db = Open();
    }
    void TearDown() override { guard.reset(); }
    OraDatabasePtr Open()
    {
        session = OraSession::Create();
        return session->OpenDatabase(QStringLiteral("SCRIPT"), QStringLiteral("SCOTT"), QStringLiteral("tiger"));
    }

    // What was sent besides the queries, in order.
    QStringList Sent() const
    {
        QStringList out;
        for (const QString& s : driver->Statements())
            if (!s.startsWith(QLatin1String("select"), Qt::CaseInsensitive))
                out << s;
        return out;
    }

    std::shared_ptr<ScriptedDriver> driver = ScriptedDriver::Create();
    std::unique_ptr<ScriptedDriver::Guard> guard;
    OraSessionPtr session;
    OraDatabasePtr db;
};
