// A table's DDL from the demo's DBMS_METADATA: EMPLOYEES with its keys inline and SALES with
// its partitions, under each transform; the dependent indexes, constraints, foreign keys and
// triggers; ORA-31608 for a kind the table has none of.
#include "support/ora/DemoQueries.h"

#include <gtest/gtest.h>

namespace {
QString Ddl(const OraDatabasePtr& db, const QString& call)
{
    return Rows(db, "select " + call + " from dual").value(0);
}

void Transform(const OraDatabasePtr& db, const char* param, bool on)
{
    db->ExecuteSQL(QString("begin dbms_metadata.set_transform_param(dbms_metadata.session_transform, '%1', %2); end;")
                       .arg(param, on ? "TRUE" : "FALSE"));
}

const char* kEmployeesHead = "\n  CREATE TABLE \"DEMO\".\"EMPLOYEES\" \n   (\t\"EMP_ID\" NUMBER(6,0), \n\t\"FIRST_NAME\" VARCHAR2(20), \n"
                             "\t\"LAST_NAME\" VARCHAR2(25) NOT NULL ENABLE, \n\t\"EMAIL\" VARCHAR2(40), \n"
                             "\t\"HIRE_DATE\" DATE NOT NULL ENABLE, \n\t\"JOB\" CHAR(10), \n\t\"SALARY\" NUMBER(8,2), \n"
                             "\t\"MANAGER_ID\" NUMBER(6,0), \n\t\"DEPT_ID\" NUMBER(4,0), \n\t\"NOTES\" CLOB, \n\t\"PHOTO\" BLOB, \n"
                             "\t PRIMARY KEY (\"EMP_ID\")\n  USING INDEX";
const char* kStorage = "\n  STORAGE(INITIAL 65536 NEXT 1048576 MINEXTENTS 1 MAXEXTENTS 2147483645\n  PCTINCREASE 0 FREELISTS 1"
                       " FREELIST GROUPS 1\n  BUFFER_POOL DEFAULT FLASH_CACHE DEFAULT CELL_FLASH_CACHE DEFAULT)";
const char* kKeys = " ENABLE, \n\t CHECK (SALARY > 0) ENABLE, \n\t FOREIGN KEY (\"DEPT_ID\")\n\t  REFERENCES \"DEMO\".\"DEPARTMENTS\" (\"DEPT_ID\")"
                    " ENABLE, \n\t FOREIGN KEY (\"MANAGER_ID\")\n\t  REFERENCES \"DEMO\".\"EMPLOYEES\" (\"EMP_ID\") ENABLE\n   )";

const char* kLobStorage = "\n  STORAGE(INITIAL 106496 NEXT 1048576 MINEXTENTS 1 MAXEXTENTS 2147483645\n  PCTINCREASE 0\n"
                          "  BUFFER_POOL DEFAULT FLASH_CACHE DEFAULT CELL_FLASH_CACHE DEFAULT)";

// A LOB column's storage clause with the table's segment attributes.
QString Lob(const char* column, const char* storage)
{
    return QString("\n LOB (\"%1\") STORE AS SECUREFILE (\n  TABLESPACE \"USERS\" ENABLE STORAGE IN ROW CHUNK 8192\n"
                   "  NOCACHE LOGGING  NOCOMPRESS  KEEP_DUPLICATES %2) ")
        .arg(column, storage);
}

TEST(EmbeddedTableMetadata, EmployeesUnderEachTransform)
{
    auto db = Logon();
    const QString get = "dbms_metadata.get_ddl('TABLE', 'EMPLOYEES', 'DEMO')";
    // every transform at its default: segment attributes, storage and tablespace, no terminator
    EXPECT_EQ(Ddl(db, get).toStdString(),
              (QString(kEmployeesHead) + " PCTFREE 10 INITRANS 2 MAXTRANS 255 COMPUTE STATISTICS " + kStorage
               + "\n  TABLESPACE \"USERS\" " + kKeys + " SEGMENT CREATION IMMEDIATE \n  PCTFREE 10 PCTUSED 40 INITRANS 1 MAXTRANS 255 "
               "\n NOCOMPRESS LOGGING" + kStorage + "\n  TABLESPACE \"USERS\" " + Lob("NOTES", kLobStorage)
               + Lob("PHOTO", kLobStorage))
                  .toStdString());
    Transform(db, "STORAGE", false);
    EXPECT_FALSE(Ddl(db, get).contains("STORAGE("));
    EXPECT_TRUE(Ddl(db, get).endsWith("NOCOMPRESS LOGGING\n  TABLESPACE \"USERS\" " + Lob("NOTES", "") + Lob("PHOTO", "")));
    Transform(db, "TABLESPACE", false);
    EXPECT_FALSE(Ddl(db, get).contains("TABLESPACE"));
    EXPECT_TRUE(Ddl(db, get).endsWith("PHOTO\") STORE AS SECUREFILE (\n  ENABLE STORAGE IN ROW CHUNK 8192\n"
                                      "  NOCACHE LOGGING  NOCOMPRESS  KEEP_DUPLICATES ) "));
    Transform(db, "SEGMENT_ATTRIBUTES", false);
    Transform(db, "SQLTERMINATOR", true);
    // the LOB's own properties stay; its tablespace, logging and storage are segment attributes
    const QString bare = "\n LOB (\"%1\") STORE AS SECUREFILE (\n  ENABLE STORAGE IN ROW CHUNK 8192\n"
                         "  NOCACHE  NOCOMPRESS  KEEP_DUPLICATES ) ";
    EXPECT_EQ(Ddl(db, get).toStdString(),
              (QString(kEmployeesHead) + " " + kKeys + " " + bare.arg("NOTES") + bare.arg("PHOTO") + ";").toStdString());
    // a LOB logs as its table does
    db->ExecuteSQL("create table lob_doc (id number, body clob) nologging");
    EXPECT_TRUE(Ddl(db, "dbms_metadata.get_ddl('TABLE', 'LOB_DOC', 'DEMO')")
                    .endsWith("\n   ) \n LOB (\"BODY\") STORE AS SECUREFILE (\n  ENABLE STORAGE IN ROW CHUNK 8192\n"
                              "  NOCACHE  NOCOMPRESS  KEEP_DUPLICATES ) ;"));
    Transform(db, "SEGMENT_ATTRIBUTES", true);
    EXPECT_TRUE(Ddl(db, "dbms_metadata.get_ddl('TABLE', 'LOB_DOC', 'DEMO')").contains("\n NOCOMPRESS NOLOGGING\n LOB (\"BODY\") STORE AS"
                                                                               " SECUREFILE (\n  ENABLE STORAGE IN ROW CHUNK 8192\n"
                                                                               "  NOCACHE NOLOGGING  NOCOMPRESS  KEEP_DUPLICATES ) ;"));
    db->ExecuteSQL("drop table lob_doc purge");
    // another session keeps its defaults
    EXPECT_TRUE(Ddl(Logon(), get).contains(" SEGMENT CREATION IMMEDIATE "));
    EXPECT_EQ(ErrorCode([&] { Ddl(db, "dbms_metadata.get_ddl('TABLE', 'NO_SUCH', 'DEMO')"); }), 31603);
}

TEST(EmbeddedTableMetadata, SalesWithItsPartitionsAndSubpartitions)
{
    auto db = Logon();
    const QString get = "dbms_metadata.get_ddl('TABLE', 'SALES', 'DEMO')";
    const QString ddl = Ddl(db, get);
    EXPECT_TRUE(ddl.contains("\n   ) \n  PCTFREE 10 PCTUSED 40 INITRANS 1 MAXTRANS 255 \n NOCOMPRESS LOGGING\n  STORAGE(\n  BUFFER_POOL DEFAULT"))
        << ddl.toStdString();
    EXPECT_TRUE(ddl.contains("\n  PARTITION BY RANGE (\"SALE_DATE\") \n  SUBPARTITION BY LIST (\"REGION\") \n (PARTITION \"SALES_2023\"  "
                             "VALUES LESS THAN (TO_DATE('2024-01-01', 'YYYY-MM-DD')) SEGMENT CREATION IMMEDIATE "))
        << ddl.toStdString();
    EXPECT_TRUE(ddl.contains("PCTFREE 5 PCTUSED 40")) << "SALES_2025's own attributes";
    EXPECT_TRUE(ddl.contains("SUBPARTITION \"SALES_2024_OTHER\"  VALUES (DEFAULT)\n  TABLESPACE \"USERS\" \n NOCOMPRESS ) ,"));
    EXPECT_TRUE(ddl.endsWith("NOCOMPRESS ) ) "));
    Transform(db, "SEGMENT_ATTRIBUTES", false);
    EXPECT_EQ(Ddl(db, get).toStdString(),
              "\n  CREATE TABLE \"DEMO\".\"SALES\" \n   (\t\"SALE_ID\" NUMBER(8,0) NOT NULL ENABLE, \n\t\"SALE_DATE\" DATE NOT NULL"
              " ENABLE, \n\t\"REGION\" VARCHAR2(10) NOT NULL ENABLE, \n\t\"AMOUNT\" NUMBER(10,2)\n   ) \n  PARTITION BY RANGE"
              " (\"SALE_DATE\") \n  SUBPARTITION BY LIST (\"REGION\") \n (PARTITION \"SALES_2023\"  VALUES LESS THAN"
              " (TO_DATE('2024-01-01', 'YYYY-MM-DD'))\n ( SUBPARTITION \"SALES_2023_EAST\"  VALUES ('EAST')\n NOCOMPRESS , \n"
              "  SUBPARTITION \"SALES_2023_WEST\"  VALUES ('WEST')\n NOCOMPRESS , \n  SUBPARTITION \"SALES_2023_OTHER\"  VALUES"
              " (DEFAULT)\n NOCOMPRESS ) , \n PARTITION \"SALES_2024\"  VALUES LESS THAN (TO_DATE('2025-01-01', 'YYYY-MM-DD'))\n"
              " ( SUBPARTITION \"SALES_2024_EAST\"  VALUES ('EAST')\n NOCOMPRESS , \n  SUBPARTITION \"SALES_2024_WEST\"  VALUES"
              " ('WEST')\n NOCOMPRESS , \n  SUBPARTITION \"SALES_2024_OTHER\"  VALUES (DEFAULT)\n NOCOMPRESS ) , \n PARTITION"
              " \"SALES_2025\"  VALUES LESS THAN (TO_DATE('2026-01-01', 'YYYY-MM-DD'))\n ( SUBPARTITION \"SALES_2025_EAST\"  VALUES"
              " ('EAST')\n NOCOMPRESS , \n  SUBPARTITION \"SALES_2025_WEST\"  VALUES ('WEST')\n NOCOMPRESS , \n  SUBPARTITION"
              " \"SALES_2025_OTHER\"  VALUES (DEFAULT)\n NOCOMPRESS ) ) ");
}

TEST(EmbeddedTableMetadata, DependentsOfATable)
{
    auto db = Logon();
    Transform(db, "SEGMENT_ATTRIBUTES", false);
    Transform(db, "SQLTERMINATOR", true);
    const auto dep = [&](const char* kind, const char* table) {
        return Ddl(db, QString("dbms_metadata.get_dependent_ddl('%1', '%2', 'DEMO')").arg(kind, table));
    };
    const QString indexes = dep("INDEX", "EMPLOYEES");
    EXPECT_EQ(indexes.count("CREATE"), 5);
    EXPECT_TRUE(indexes.startsWith("\n  CREATE INDEX \"DEMO\".\"EMP_DEPT_IX\" ON \"DEMO\".\"EMPLOYEES\" (\"DEPT_ID\") ;"))
        << indexes.toStdString();
    EXPECT_EQ(dep("CONSTRAINT", "EMPLOYEES").toStdString(),
              "\n  ALTER TABLE \"DEMO\".\"EMPLOYEES\" ADD PRIMARY KEY (\"EMP_ID\")\n  USING INDEX  ENABLE;"
              "\n  ALTER TABLE \"DEMO\".\"EMPLOYEES\" MODIFY (\"LAST_NAME\" NOT NULL ENABLE);"
              "\n  ALTER TABLE \"DEMO\".\"EMPLOYEES\" MODIFY (\"HIRE_DATE\" NOT NULL ENABLE);"
              "\n  ALTER TABLE \"DEMO\".\"EMPLOYEES\" ADD CHECK (SALARY > 0) ENABLE;");
    EXPECT_EQ(dep("REF_CONSTRAINT", "EMPLOYEES").toStdString(),
              "\n  ALTER TABLE \"DEMO\".\"EMPLOYEES\" ADD FOREIGN KEY (\"DEPT_ID\")\n\t  REFERENCES \"DEMO\".\"DEPARTMENTS\" (\"DEPT_ID\") ENABLE;"
              "\n  ALTER TABLE \"DEMO\".\"EMPLOYEES\" ADD FOREIGN KEY (\"MANAGER_ID\")\n\t  REFERENCES \"DEMO\".\"EMPLOYEES\" (\"EMP_ID\") ENABLE;");
    const QString triggers = dep("TRIGGER", "EMPLOYEES");
    EXPECT_TRUE(triggers.startsWith("\n  CREATE OR REPLACE EDITIONABLE TRIGGER \"DEMO\".\"EMP_NEW_KEY\" \nBEFORE INSERT ON EMPLOYEES\n"
                                    "FOR EACH ROW\n WHEN (NEW.EMP_ID IS NULL) BEGIN"))
        << triggers.toStdString();
    EXPECT_TRUE(triggers.contains("END EMP_NEW_KEY;\n/\nALTER TRIGGER \"DEMO\".\"EMP_NEW_KEY\" ENABLE;"));
    EXPECT_TRUE(triggers.endsWith("ALTER TRIGGER \"DEMO\".\"EMP_SALARY_AUDIT\" ENABLE;"));
    // what a table has none of is not found
    EXPECT_EQ(ErrorCode([&] { dep("TRIGGER", "DEPARTMENTS"); }), 31608);
    EXPECT_EQ(ErrorCode([&] { dep("REF_CONSTRAINT", "DEPARTMENTS"); }), 31608);
}
} // namespace
