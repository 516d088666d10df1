// Reading user, password and server from CONNECT statements.
#include "sql/engine/ConnectText.h"

#include "support/QtPrint.h"

#include <gtest/gtest.h>

TEST(ConnectText, UserPasswordAndServer)
{
    const struct {
        const char* statement;
        bool ok;
        const char *user, *password, *server;
    } cases[] = {
        {"CONNECT scott/Tiger@demo", true, "SCOTT", "Tiger", "DEMO"},
        {"conn scott/Tiger@demo", true, "SCOTT", "Tiger", "DEMO"},
        {"connect scott/tiger", true, "SCOTT", "tiger", ""},
        {"CONNECT scott/tiger@db1@x", true, "SCOTT", "tiger", "DB1"},
        {"CONNECT scott/tiger@demo;", true, "SCOTT", "tiger", "DEMO"},
        {"CONNECT scott", false, "", "", ""},
        {"CONNECT scott/", false, "", "", ""},
        {"CONNECT /tiger", false, "", "", ""},
        {"CONNECT", false, "", "", ""},
        {"CONNECTX scott/tiger", false, "", "", ""},
    };
    for (const auto& c : cases) {
        ConnectText::Parts p;
        EXPECT_EQ(ConnectText::Parse(QString::fromLatin1(c.statement), p), c.ok) << c.statement;
        if (!c.ok)
            continue;
        EXPECT_EQ(p.user, QString::fromLatin1(c.user)) << c.statement;
        EXPECT_EQ(p.password, QString::fromLatin1(c.password)) << c.statement;
        EXPECT_EQ(p.server, QString::fromLatin1(c.server)) << c.statement;
    }
}
