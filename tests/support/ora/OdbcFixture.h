#pragma once
// The ODBC driver through unixODBC against SQLite's ODBC driver: the same code path a real
// Oracle takes, with a real driver manager. Skips when the driver is not installed.
#include "ora/OraDatabase.h"
#include "ora/OraSession.h"
#include "platform/ProgramFolder.h"
#include "platform/RegistryStore.h"

#include <QFile>

#include <gtest/gtest.h>

class OdbcFixture : public ::testing::Test {
public:
    static constexpr const char* kDriver = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";

protected:
    void SetUp() override
    {
        if (!QFile::exists(QString::fromLatin1(kDriver)))
            GTEST_SKIP() << "SQLite ODBC driver not installed";
        RegistryStore::ResetInstance();
        RegistryStore::Instance().SetValue(QStringLiteral("Software\\tvk\\database"), QStringLiteral("OdbcConnectString"),
                                           QStringLiteral("DRIVER=%1;Database={DBQ};UID={UID};PWD={PWD}").arg(QString::fromLatin1(kDriver)));
        file = ProgramFolder::File(QStringLiteral("odbc.db"));
        session = OraSession::Create();
        db = session->OpenDatabase(file, QStringLiteral("tester/secret"));
    }
    QString file;
    OraSessionPtr session;
    OraDatabasePtr db;
};
