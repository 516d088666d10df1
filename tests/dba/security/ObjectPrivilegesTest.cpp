// Which privileges each object type offers, and how a grant names its object.
#include "dba/security/ObjectPrivilegeTable.h"

#include <gtest/gtest.h>

TEST(ObjectPrivilegeTable, EachTypeOffersItsPrivilegesInListOrder)
{
    struct Case {
        const char* type;
        QStringList privileges;
    };
    const QList<Case> cases{
        {"DIRECTORY", {"READ", "WRITE"}},
        {"FUNCTION", {"EXECUTE", "DEBUG"}},
        {"JAVA SOURCE", {"EXECUTE"}},
        {"MATERIALIZED VIEW", {"DELETE", "FLASHBACK", "INSERT", "SELECT", "UPDATE"}},
        {"QUEUE", {"ENQUEUE", "DEQUEUE"}},
        {"SEQUENCE", {"ALTER", "SELECT"}},
        {"TABLE",
         {"ALTER", "DELETE", "DEBUG", "FLASHBACK", "INDEX", "INSERT", "ON COMMIT REFRESH", "QUERY REWRITE",
          "REFERENCES", "SELECT", "UPDATE"}},
        {"TYPE", {"EXECUTE", "DEBUG", "UNDER"}},
        {"VIEW", {"DELETE", "DEBUG", "FLASHBACK", "INSERT", "REFERENCES", "SELECT", "UNDER", "UPDATE"}},
        // Matched exactly: another case, a blank or an unknown type offers nothing.
        {"table", {}},
        {"TABLE ", {}},
        {"SYNONYM", {}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ObjectPrivilegeTable::Privileges(c.type), c.privileges) << c.type;
}

TEST(ObjectPrivilegeTable, TheObjectTabOffersNoDebugOnATableOnly)
{
    const QStringList tab = ObjectPrivilegeTable::TabPrivileges("TABLE");
    EXPECT_EQ(tab, (QStringList{"ALTER", "DELETE", "FLASHBACK", "INDEX", "INSERT", "ON COMMIT REFRESH",
                                "QUERY REWRITE", "REFERENCES", "SELECT", "UPDATE"}));
    for (const QString& type : ObjectPrivilegeTable::Types()) {
        if (type != "TABLE") {
            EXPECT_EQ(ObjectPrivilegeTable::TabPrivileges(type), ObjectPrivilegeTable::Privileges(type)) << type.toStdString();
        }
    }
}

TEST(ObjectPrivilegeTable, FifteenTypesInTheListsOrderEachOfferingSomething)
{
    const QStringList types = ObjectPrivilegeTable::Types();
    EXPECT_EQ(types, (QStringList{"DIRECTORY", "FUNCTION", "INDEXTYPE", "LIBRARY", "JAVA CLASS", "JAVA SOURCE",
                                  "MATERIALIZED VIEW", "OPERATOR", "PACKAGE", "PROCEDURE", "QUEUE", "SEQUENCE",
                                  "TABLE", "TYPE", "VIEW"}));
    for (const QString& type : types)
        EXPECT_FALSE(ObjectPrivilegeTable::Privileges(type).isEmpty()) << type.toStdString();
}

TEST(ObjectPrivilegeTable, ADirectoryIsNamedWithoutItsSchema)
{
    EXPECT_EQ(ObjectPrivilegeTable::Target("DIRECTORY", "SYS", "DATA_PUMP_DIR"), "DIRECTORY \"DATA_PUMP_DIR\"");
    EXPECT_EQ(ObjectPrivilegeTable::Target("TABLE", "DEMO", "Mixed Case"), "\"DEMO\".\"Mixed Case\"");
    EXPECT_EQ(ObjectPrivilegeTable::Target("PACKAGE", "SCOTT", "PKG"), "\"SCOTT\".\"PKG\"");
}
