#include "common/PasswordMask.h"

#include <gtest/gtest.h>

#include "support/QtPrint.h"

#include <QRegularExpression>
#include <QStringList>

TEST(PasswordMask, MasksConnectAndIdentifiedByPasswords)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"connect scott/tiger@orcl", "connect scott/********@orcl"},
        {"CONN scott/tiger", "CONN scott/********"},
        {"  conn a/b@x\r\n", "  conn a/********@x\r\n"},
        {"connect scott", "connect scott"},
        {"create user bob identified by secret;", "create user bob identified by ********;"},
        {"ALTER USER bob IDENTIFIED BY \"p w\" REPLACE old1", "ALTER USER bob IDENTIFIED BY \"********\" REPLACE ********"},
        {"CREATE USER \"A\" PROFILE \"DEFAULT\" IDENTIFIED BY \"\"", "CREATE USER \"A\" PROFILE \"DEFAULT\" IDENTIFIED BY \"********\""},
        {"ALTER ROLE \"R\" IDENTIFIED BY \"x1\";\r\nALTER USER \"B\" identified by \"y2\"",
         "ALTER ROLE \"R\" IDENTIFIED BY \"********\";\r\nALTER USER \"B\" identified by \"********\""},
        {"create database link l connect to u identified\r\n  by pw using 'x'",
         "create database link l connect to u identified\r\n  by ******** using 'x'"},
        {"select 'identified' from dual", "select 'identified' from dual"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PasswordMask::Mask(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}
