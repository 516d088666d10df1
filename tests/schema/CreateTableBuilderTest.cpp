// The CREATE TABLE text of small designs, its clauses one by one, the cell rules of the
// dialog's grids, and the statements run on the demo instance and read back.
#include "schema/ColumnPairs.h"
#include "schema/CreateTableBuilder.h"
#include "schema/CreateTableRules.h"
#include "support/ora/DemoQueries.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
TableDesign OneDate()
{
    TableDesign d;
    d.schema = "DEMO";
    d.name = "T1";
    d.columns = {{"A", "DATE", "", "", "", ""}, {"", "NUMBER", "10", "", "Yes", "0"}};
    d.partitioning.kind = PartitionDesign::None;
    return d;
}

TableConstraint Con(const QString& name, const QString& type, QVector<ColumnPair> pairs = {})
{
    TableConstraint c;
    c.name = name;
    c.type = type;
    c.pairs = std::move(pairs);
    return c;
}
} // namespace

TEST(CreateTableBuilder, OneDateColumnAndNoOtherClause)
{
    EXPECT_EQ(CreateTableBuilder::Text(OneDate()), "CREATE TABLE \"DEMO\".\"T1\"\r\n(\r\n\"A\" DATE\r\n)\r\n");
    // with Range chosen and no key columns, one line break more and no PARTITION text
    TableDesign d = OneDate();
    d.partitioning.kind = PartitionDesign::Range;
    EXPECT_EQ(CreateTableBuilder::Text(d), "CREATE TABLE \"DEMO\".\"T1\"\r\n(\r\n\"A\" DATE\r\n)\r\n\r\n");
    EXPECT_EQ(CreateTableBuilder::Text(d), CreateTableBuilder::Text(d));
}

TEST(CreateTableBuilder, ColumnLines)
{
    struct Row {
        TableColumn column;
        const char* line;
    };
    const Row rows[] = {
        {{"N", "NUMBER", "10", "2", "", ""}, "\"N\" NUMBER(10,2)"},
        {{"N", "NUMBER", "10", "", "", ""}, "\"N\" NUMBER(10)"},
        {{"N", "NUMBER", "", "2", "", ""}, "\"N\" NUMBER(,2)"},
        {{"N", "NUMBER", "", "", "Yes", "0"}, "\"N\" NUMBER DEFAULT 0  NOT NULL"},
        {{"N", "NUMBER", "", "", "No", ""}, "\"N\" NUMBER"},
        {{" n ", "VARCHAR2", "40", "", "", "'x'"}, "\"N\" VARCHAR2(40) DEFAULT 'x' "},
        {{"\"Mixed\"", "DATE", "", "", "", "SYSDATE"}, "\"Mixed\" DATE DEFAULT SYSDATE "},
    };
    for (const Row& r : rows) {
        TableDesign d = OneDate();
        d.columns = {r.column};
        EXPECT_EQ(CreateTableBuilder::Text(d), "CREATE TABLE \"DEMO\".\"T1\"\r\n(\r\n" + QString(r.line) + "\r\n)\r\n")
            << r.line;
    }
}

TEST(CreateTableBuilder, ConstraintLinesAndTheValidateTable)
{
    struct Row {
        TableConstraint c;
        const char* line;
    };
    TableConstraint fk = Con("FK1", "FOREIGN", {{"A", "ID"}, {"B", ""}});
    fk.refSchema = "DEMO";
    fk.refTable = "EMPLOYEES";
    fk.cascade = fk.deferrable = fk.initiallyDeferred = "Yes";
    TableConstraint disabled = Con("U", "UNIQUE", {{"A", ""}});
    disabled.disable = "Yes";
    TableConstraint novalidate = disabled;
    novalidate.disable.clear();
    novalidate.noValidate = "Yes";
    TableConstraint both = disabled;
    both.noValidate = "Yes";
    TableConstraint rely = Con("<SYSTEM>", "CHECK");
    rely.checkCondition = "A > SYSDATE - 1";
    rely.rely = "Yes";
    const Row rows[] = {
        {Con("<SYSTEM>", "PRIMARY", {{"ID", ""}}), ",  PRIMARY KEY(\"ID\") "},
        {Con("PK", "PRIMARY", {{"A", ""}, {"B", ""}}), ", CONSTRAINT \"PK\"  PRIMARY KEY(\"A\",\"B\") "},
        {Con("U", "UNIQUE"), ", CONSTRAINT \"U\"  UNIQUE() "},
        {fk, ", CONSTRAINT \"FK1\"  FOREIGN KEY(\"A\",\"B\") REFERENCES \"DEMO\".\"EMPLOYEES\"(\"ID\")  ON DELETE CASCADE "
             " DEFERRABLE  INITIALLY DEFERRED "},
        {disabled, ", CONSTRAINT \"U\"  UNIQUE(\"A\")  DISABLE \r\n VALIDATE "},
        {novalidate, ", CONSTRAINT \"U\"  UNIQUE(\"A\") \r\n NOVALIDATE "},
        {both, ", CONSTRAINT \"U\"  UNIQUE(\"A\")  DISABLE "},
        {rely, ",  CHECK(A > SYSDATE - 1)  RELY "},
    };
    for (const Row& r : rows) {
        TableDesign d = OneDate();
        d.constraints = {r.c, TableConstraint()};
        EXPECT_EQ(CreateTableBuilder::Text(d),
                  "CREATE TABLE \"DEMO\".\"T1\"\r\n(\r\n\"A\" DATE\r\n" + QString(r.line) + "\r\n)\r\n")
            << r.line;
        EXPECT_EQ(CreateTableBuilder::Refusal(d), "");
    }
}

TEST(CreateTableBuilder, RefusesQuotesInNamesAndNamedRowsWithoutAType)
{
    TableDesign d = OneDate();
    d.columns[0].name = "A\"B";
    EXPECT_NE(CreateTableBuilder::Refusal(d), "");
    d = OneDate();
    d.constraints = {Con("C1", "")};
    EXPECT_EQ(CreateTableBuilder::Refusal(d), "Constraint C1 (row 1) has no type: choose UNIQUE, PRIMARY, FOREIGN or CHECK.");
    d.constraints = {Con("", "")}; // an unnamed row is no constraint
    EXPECT_EQ(CreateTableBuilder::Refusal(d), "");
}

TEST(CreateTableBuilder, PhysicalClauseByControlStates)
{
    struct Row {
        const char* what;
        std::function<void(StorageOptions&)> set;
        const char* clause;
    };
    const Row rows[] = {
        {"nothing", [](StorageOptions&) {}, ""},
        {"empty tablespace", [](StorageOptions& s) { s.tablespace.clear(); }, ""},
        {"tablespace", [](StorageOptions& s) { s.tablespace = "USERS"; }, " TABLESPACE \"USERS\" \r\n"},
        {"pctfree and maxtrans", [](StorageOptions& s) { s.pctFree = "10"; s.maxTrans = "255"; },
         " PCTFREE 10  MAXTRANS 255 \r\n"},
        {"all attributes", [](StorageOptions& s) { s.pctFree = "1"; s.pctUsed = "2"; s.iniTrans = "3"; s.maxTrans = "4"; },
         " PCTFREE 1  PCTUSED 2  INITRANS 3  MAXTRANS 4 \r\n"},
        {"initial K", [](StorageOptions& s) { s.initial = "64"; }, "STORAGE\r\n(\r\n INITIAL 64K \r\n)\r\n"},
        {"initial M, next bytes", [](StorageOptions& s) { s.initial = "1"; s.initialUnit = "MBytes"; s.next = "512"; s.nextUnit = "Bytes"; },
         "STORAGE\r\n(\r\n INITIAL 1M  NEXT 512 \r\n)\r\n"},
        {"unlimited wins", [](StorageOptions& s) { s.unlimited = true; s.maxExtents = "9"; },
         "STORAGE\r\n(\r\n MAXEXTENTS UNLIMITED \r\n)\r\n"},
        {"every storage item", [](StorageOptions& s) { s.minExtents = "1"; s.maxExtents = "20"; s.pctIncrease = "0"; s.freeLists = "2"; s.freeListGroups = "1"; },
         "STORAGE\r\n(\r\n MINEXTENTS 1  MAXEXTENTS 20  PCTINCREASE 0  FREELISTS 2  FREELIST GROUPS 1 \r\n)\r\n"},
        {"keep pool", [](StorageOptions& s) { s.bufferPool = "KEEP"; }, "STORAGE\r\n(\r\n BUFFER_POOL KEEP \r\n)\r\n"},
        {"parallel default", [](StorageOptions& s) { s.parallel = true; }, " PARALLEL (DEGREE DEFAULT) \r\n"},
        {"parallel 4", [](StorageOptions& s) { s.parallel = true; s.parallelDefault = false; s.parallelValue = "4"; },
         " PARALLEL (DEGREE 4) \r\n"},
        {"parallel value empty", [](StorageOptions& s) { s.parallel = true; s.parallelDefault = false; },
         " PARALLEL (DEGREE ) \r\n"},
        {"logging and cache", [](StorageOptions& s) { s.logging = true; s.cache = true; }, " LOGGING  CACHE "},
        {"nologging nocache", [](StorageOptions& s) { s.noLogging = true; s.noCache = true; }, " NOLOGGING  NOCACHE "},
    };
    for (const Row& r : rows) {
        StorageOptions s;
        r.set(s);
        EXPECT_EQ(CreateTableBuilder::PhysicalClause(s, true), r.clause) << r.what;
    }
    StorageOptions s;
    s.cache = true;
    EXPECT_EQ(CreateTableBuilder::PhysicalClause(s, false), "");
}

TEST(CreateTableBuilder, PartitionClauseOfEachKind)
{
    PartitionDesign p;
    p.keyColumns = {"A", "", "B"};
    p.partitions = {{"P1", "<DEFAULT>", {"100", "MAXVALUE"}}, {"", "USERS", {"1"}}, {"P2", "users x", {"200", ""}}};
    p.kind = PartitionDesign::Range;
    EXPECT_EQ(CreateTableBuilder::PartitionClause(p),
              " PARTITION BY RANGE ( \"A\", \"B\" ) \r\n ( \r\nPARTITION \"P1\" VALUES LESS THAN (100,MAXVALUE) ,\r\n"
              "PARTITION \"P2\" VALUES LESS THAN (200,) TABLESPACE \"users x\"  ) ");
    p.kind = PartitionDesign::List;
    p.keyColumns = {"A"};
    p.partitions = {{"P1", "USERS", {"'N','S'"}}};
    EXPECT_EQ(CreateTableBuilder::PartitionClause(p),
              " PARTITION BY LIST ( \"A\" ) \r\n ( \r\nPARTITION \"P1\" VALUES ('N','S') TABLESPACE USERS  ) ");
    p.kind = PartitionDesign::Hash;
    p.partitions = {{"H1", "", {}}, {"H2", "", {}}};
    EXPECT_EQ(CreateTableBuilder::PartitionClause(p), " PARTITION BY HASH ( \"A\" ) \r\n ( \r\nPARTITION \"H1\" ,\r\nPARTITION \"H2\"  ) ");
}

TEST(CreateTableRules, KeysByColumnAndType)
{
    struct Row {
        int column;
        const char* cell;
        char key;
        const char* type;
        const char* after;
    };
    const Row rows[] = {
        {CreateTableRules::Name, "AB", 'c', "", "ABC"},
        {CreateTableRules::Size, "10", '5', "VARCHAR2", "105"},
        {CreateTableRules::Size, "10", 'x', "VARCHAR2", "10"},
        {CreateTableRules::Size, "", '5', "DATE", ""},
        {CreateTableRules::Size, "", '5', "number", ""},
        {CreateTableRules::Scale, "", 'x', "NUMBER", "x"},
        {CreateTableRules::Scale, "", '2', "VARCHAR2", ""},
        {CreateTableRules::NotNull, "", 'y', "", "Yes"},
        {CreateTableRules::NotNull, "Yes", 'n', "", "No"},
        {CreateTableRules::NotNull, "Yes", ' ', "", ""},
        {CreateTableRules::NotNull, "Yes", 'q', "", "Yes"},
        {CreateTableRules::Default, "'a", 'b', "", "'ab"},
        {CreateTableRules::Datatype, "DATE", 'x', "DATE", "DATE"},
        {CreateTableRules::Name, "A", '\x03', "", "A"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(CreateTableRules::Typed(r.column, r.cell, QChar(r.key), r.type), r.after) << r.column << " " << r.key;
    EXPECT_EQ(CreateTableRules::TypeDefaults("NUMBER"), std::make_pair(QString("0"), QString("0")));
    EXPECT_EQ(CreateTableRules::TypeDefaults("RAW"), std::make_pair(QString("10"), QString()));
    EXPECT_EQ(CreateTableRules::TypeDefaults("FLOAT"), std::make_pair(QString("0"), QString()));
    EXPECT_EQ(CreateTableRules::TypeDefaults("DATE"), std::make_pair(QString(), QString()));
    EXPECT_EQ(CreateTableRules::DataTypes().size(), 17);
}

TEST(CreateTableRules, ConstraintTypeResetAndFlags)
{
    TableConstraint r = Con("", "FOREIGN", {{"A", "B"}});
    r.refSchema = "DEMO";
    r.deferrable = "Yes";
    CreateTableRules::ChooseType(r, "FOREIGN");
    EXPECT_EQ(r.name, "<SYSTEM>");
    EXPECT_TRUE(r.refSchema.isEmpty() && r.deferrable.isEmpty() && r.pairs.isEmpty());

    EXPECT_EQ(CreateTableRules::ToggleFlag(r, CreateTableRules::Rely), "");
    EXPECT_EQ(r.rely, "Yes");
    CreateTableRules::ToggleFlag(r, CreateTableRules::Disable);
    EXPECT_EQ(r.disable, "Yes");
    EXPECT_EQ(r.rely, ""); // disabling drops RELY
    EXPECT_EQ(CreateTableRules::ToggleFlag(r, CreateTableRules::Rely),
              "Constraint must be enabled for the constraint to be enforced.");
    EXPECT_EQ(r.rely, "");
    TableConstraint u = Con("U", "UNIQUE");
    CreateTableRules::ToggleFlag(u, CreateTableRules::Cascade);
    EXPECT_EQ(u.cascade, ""); // not a foreign key
    EXPECT_FALSE(CreateTableRules::Applies(CreateTableRules::RefTable, "UNIQUE"));
    EXPECT_TRUE(CreateTableRules::Applies(CreateTableRules::Check, "CHECK"));
    EXPECT_FALSE(CreateTableRules::Applies(CreateTableRules::Check, "FOREIGN"));
}

TEST(ColumnPairs, RoundTripAndLenientReading)
{
    const QVector<ColumnPair> pairs{{"A", "ID"}, {"B", ""}, {"", ""}};
    EXPECT_EQ(ColumnPairs::ToText(pairs), "A\tID\r\nB\t\r\n");
    EXPECT_EQ(ColumnPairs::FromText(ColumnPairs::ToText(pairs)), (QVector<ColumnPair>{{"A", "ID"}, {"B", ""}}));
    EXPECT_EQ(ColumnPairs::FromText("  \r\nC\r\n   \r\n"), (QVector<ColumnPair>{{"C", ""}}));
    EXPECT_TRUE(ColumnPairs::FromText("").isEmpty());
}

namespace {
// ORDERS as a new user designs it: a system-named key, a unique key, a check, a foreign key
// to a table of the same schema, PCTFREE 20 and further storage.
TableDesign Orders(const QString& name)
{
    TableDesign d;
    d.schema = "DEMO";
    d.name = name;
    d.columns = {{"ID", "NUMBER", "10", "", "Yes", ""},
                 {"CUSTOMER", "VARCHAR2", "40", "", "", ""},
                 {"ORDERED", "DATE", "", "", "", "SYSDATE"},
                 {"EMP", "NUMBER", "", "", "", ""}};
    TableConstraint check = Con("ORD_CUST_CK", "CHECK");
    check.checkCondition = "CUSTOMER IS NOT NULL";
    TableConstraint fk = Con("ORD_EMP_FK", "FOREIGN", {{"EMP", "EMP_ID"}});
    fk.refSchema = "DEMO";
    fk.refTable = "EMPLOYEES";
    fk.cascade = "Yes";
    d.constraints = {Con("<SYSTEM>", "PRIMARY", {{"ID", ""}}), Con("ORD_CUST_UQ", "UNIQUE", {{"CUSTOMER", ""}}), check, fk,
                     TableConstraint()};
    d.storage.pctFree = "20";
    d.storage.tablespace = "USERS";
    d.storage.initial = "64";
    d.storage.parallel = true;
    d.storage.parallelDefault = false;
    d.storage.parallelValue = "4";
    d.storage.noLogging = true;
    d.storage.cache = true;
    d.partitioning.kind = PartitionDesign::None;
    return d;
}
} // namespace

TEST(CreateTableOnDemo, TheDesignIsCreatedAndReadsBack)
{
    OraDatabasePtr db = Logon();
    const QString sql = CreateTableBuilder::Text(Orders("CT_ORDERS"));
    ASSERT_EQ(ErrorCode([&] { db->ExecuteSQL(sql); }), 0) << sql.toStdString();
    EXPECT_EQ(Rows(db, "select column_name, data_type, nullable from all_tab_columns where owner = 'DEMO' and "
                       "table_name = 'CT_ORDERS' order by column_id"),
              (QStringList{"ID|NUMBER|N", "CUSTOMER|VARCHAR2|Y", "ORDERED|DATE|Y", "EMP|NUMBER|Y"}));
    EXPECT_EQ(Rows(db, "select pct_free, tablespace_name, logging from all_tables where owner = 'DEMO' and "
                       "table_name = 'CT_ORDERS'"),
              QStringList{"20|USERS|NO"});
    EXPECT_EQ(Rows(db, "select constraint_name, constraint_type from all_constraints where owner = 'DEMO' and table_name = "
                       "'CT_ORDERS' and constraint_type in ('P', 'U', 'C') and constraint_name not like 'SYS%' "
                       "order by constraint_type"),
              (QStringList{"ORD_CUST_CK|C", "ORD_CUST_UQ|U"}));
    EXPECT_EQ(Rows(db, "select constraint_name, r_owner, delete_rule from all_constraints where owner = 'DEMO' and "
                       "table_name = 'CT_ORDERS' and constraint_type = 'R'"),
              QStringList{"ORD_EMP_FK|DEMO|CASCADE"});
    EXPECT_EQ(Rows(db, "select count(*) from all_constraints where owner = 'DEMO' and table_name = 'CT_ORDERS' and "
                       "constraint_type = 'P'"),
              QStringList{"1"});
    // a second Create: the server's own answer
    QString text;
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL(sql); }, &text), 955);
    EXPECT_EQ(text, "ORA-00955: name is already used by an existing object");
    // a bad definition comes back as the server's error
    TableDesign bad = Orders("CT_BAD");
    bad.columns[1].datatype = "VARCHAR2X";
    EXPECT_NE(ErrorCode([&] { db->ExecuteSQL(CreateTableBuilder::Text(bad)); }, &text), 0);
    EXPECT_TRUE(text.startsWith("ORA-")) << text.toStdString();
    db->ExecuteSQL("drop table demo.ct_orders");
}
