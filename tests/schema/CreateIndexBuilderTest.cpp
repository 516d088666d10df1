#include "schema/CreateIndexBuilder.h"
#include "schema/IndexKindRules.h"
#include "schema/PartitionGrids.h"
#include "support/ora/DemoQueries.h"

#include <gtest/gtest.h>

namespace {
IndexDesign OnEmail()
{
    IndexDesign d;
    d.owner = QStringLiteral("DEMO");
    d.name = QStringLiteral("EMP_EMAIL_UX");
    d.tableOwner = QStringLiteral("DEMO");
    d.table = QStringLiteral("EMPLOYEES");
    d.columns = QStringList{QStringLiteral("EMAIL"), QString()};
    return d;
}
} // namespace

TEST(CreateIndexBuilder, GoldenTexts)
{
    const QString head = QStringLiteral(" INDEX \"DEMO\".\"EMP_EMAIL_UX\"\r\n ON \"DEMO\".\"EMPLOYEES\" (\r\n\"EMAIL\") \r\n");
    struct Case {
        const char* what;
        bool unique, bitmap, reverse;
        QString text;
    } cases[] = {
        {"no kind: two blanks", false, false, false, QStringLiteral("CREATE ") + head + QStringLiteral("\r\n\r\n")},
        {"unique", true, false, false, QStringLiteral("CREATE UNIQUE") + head + QStringLiteral("\r\n\r\n")},
        {"bitmap wins over unique", true, true, false, QStringLiteral("CREATE BITMAP") + head + QStringLiteral("\r\n\r\n")},
        {"reverse", false, false, true, QStringLiteral("CREATE ") + head + QStringLiteral("\r\n REVERSE \r\n")},
        {"unique with reverse", true, false, true, QStringLiteral("CREATE UNIQUE") + head + QStringLiteral("\r\n REVERSE \r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IndexDesign d = OnEmail();
        d.unique = c.unique;
        d.bitmap = c.bitmap;
        d.reverse = c.reverse;
        EXPECT_EQ(CreateIndexBuilder::Text(d), c.text);
    }

    // two columns, NOLOGGING, Global with a two-column key; an unnamed partition adds nothing
    IndexDesign g = OnEmail();
    g.columns = QStringList{QStringLiteral("LAST_NAME"), QString(), QStringLiteral("FIRST_NAME"), QString()};
    g.storage.noLogging = true;
    g.partitioning = IndexDesign::Global;
    g.keyColumns = QStringList{QStringLiteral("LAST_NAME"), QStringLiteral("FIRST_NAME"), QString()};
    g.partitions = {{QStringLiteral("P_A"), QStringLiteral("<DEFAULT>"), {QStringLiteral("'M'"), QString()}},
                    {QString(), QStringLiteral("USERS"), {QStringLiteral("1"), QStringLiteral("2")}},
                    {QStringLiteral("P_Z"), QStringLiteral("USERS"), {QStringLiteral("MAXVALUE"), QStringLiteral("MAXVALUE")}}};
    EXPECT_EQ(CreateIndexBuilder::Text(g),
              QStringLiteral("CREATE  INDEX \"DEMO\".\"EMP_EMAIL_UX\"\r\n ON \"DEMO\".\"EMPLOYEES\" (\r\n\"LAST_NAME\",\r\n\"FIRST_NAME\") \r\n"
                             " NOLOGGING  GLOBAL PARTITION BY RANGE ( \"LAST_NAME\", \"FIRST_NAME\" ) \r\n ( \r\n"
                             "PARTITION \"P_A\" VALUES LESS THAN ('M',) ,\r\n"
                             "PARTITION \"P_Z\" VALUES LESS THAN (MAXVALUE,MAXVALUE) TABLESPACE USERS  ) \r\n\r\n"));

    // Global without a key column: only the line break stands for the clause
    g.keyColumns = QStringList{QString()};
    EXPECT_TRUE(CreateIndexBuilder::Text(g).endsWith(QStringLiteral("\"FIRST_NAME\") \r\n NOLOGGING \r\n\r\n")));

    // Local: names and tablespaces only, a tablespace that is not plain quoted
    IndexDesign l = OnEmail();
    l.bitmap = true;
    l.partitioning = IndexDesign::Local;
    l.partitions = {{QStringLiteral("SALES_2024"), QStringLiteral("USERS"), {QStringLiteral("ignored")}},
                    {QStringLiteral("SALES_2025"), QStringLiteral("data x"), {}}};
    EXPECT_EQ(CreateIndexBuilder::Text(l),
              QStringLiteral("CREATE BITMAP") + head
                  + QStringLiteral(" LOCAL \r\n ( \r\nPARTITION \"SALES_2024\" TABLESPACE USERS ,\r\nPARTITION \"SALES_2025\" TABLESPACE \"data x\"  ) \r\n\r\n"));

    // no column at all: the table line, then ") "
    IndexDesign e = OnEmail();
    e.columns = QStringList{QString()};
    EXPECT_TRUE(CreateIndexBuilder::Text(e).contains(QStringLiteral(" (\r\n) \r\n")));
}

TEST(CreateIndexBuilder, RefusesANameHoldingADoubleQuote)
{
    IndexDesign d = OnEmail();
    EXPECT_EQ(CreateIndexBuilder::Refusal(d), QString());
    d.columns << QStringLiteral("A\" || x || \"");
    EXPECT_EQ(CreateIndexBuilder::Refusal(d), QStringLiteral("The name A\" || x || \" holds a double quote, which no name can hold."));
}

TEST(IndexKindRules, StateTable)
{
    using Choice = IndexKindRules::Choice;
    using S = IndexKindRules::State;
    enum Event { Plain, Partitioned, Bitmap, NoBitmap, Unique, Reverse };
    struct Case {
        const char* what;
        std::vector<Event> events;
        bool unique, bitmap, reverse, warning, globalEnabled, localEnabled;
        Choice choice;
        bool loadLocal, reset;
    } cases[] = {
        {"plain table chosen", {Plain}, false, false, false, false, true, false, Choice::Global, false, true},
        {"partitioned table chosen", {Partitioned}, false, false, false, false, true, true, Choice::Global, false, true},
        {"bitmap on a plain table warns, choices kept", {Plain, Bitmap}, false, true, false, true, true, false, Choice::Global, false, true},
        {"bitmap on a partitioned table forces Local", {Partitioned, Bitmap}, false, true, false, false, false, true, Choice::Local, true, true},
        {"bitmap clears unique and reverse", {Plain, Unique, Reverse, Bitmap}, false, true, false, true, true, false, Choice::Global, false, true},
        {"unique clears bitmap, back to Global", {Partitioned, Bitmap, Unique}, true, false, false, false, true, true, Choice::Global, false, true},
        {"reverse clears bitmap", {Partitioned, Bitmap, Reverse}, false, false, true, false, true, true, Choice::Global, false, true},
        {"bitmap cleared again", {Partitioned, Bitmap, NoBitmap}, false, false, false, false, true, true, Choice::Global, false, true},
        {"unique with reverse", {Plain, Unique, Reverse}, true, false, true, false, true, false, Choice::Global, false, false},
        {"another table clears the kind", {Partitioned, Bitmap, Plain}, false, false, false, false, true, false, Choice::Global, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        S s;
        for (Event e : c.events) {
            s.reset = s.loadLocal = false;
            switch (e) {
            case Plain: IndexKindRules::ChooseTable(s, true, false); break;
            case Partitioned: IndexKindRules::ChooseTable(s, true, true); break;
            case Bitmap: IndexKindRules::ClickBitmap(s, true); break;
            case NoBitmap: IndexKindRules::ClickBitmap(s, false); break;
            case Unique: IndexKindRules::ClickUnique(s, true); break;
            case Reverse: IndexKindRules::ClickReverse(s, true); break;
            }
        }
        EXPECT_EQ(s.unique, c.unique);
        EXPECT_EQ(s.bitmap, c.bitmap);
        EXPECT_EQ(s.reverse, c.reverse);
        EXPECT_EQ(s.warning, c.warning);
        EXPECT_EQ(s.globalEnabled, c.globalEnabled);
        EXPECT_EQ(s.localEnabled, c.localEnabled);
        EXPECT_EQ(s.choice, c.choice);
        EXPECT_EQ(s.loadLocal, c.loadLocal);
        EXPECT_EQ(s.reset, c.reset); // Reverse alone leaves the page as it is
    }
    // before a table is chosen the rule does nothing and nothing is selected
    S none;
    IndexKindRules::ClickBitmap(none, true);
    EXPECT_EQ(none.choice, Choice::None);
    EXPECT_FALSE(none.warning);
    EXPECT_TRUE(none.localEnabled);
}

TEST(PartitionGrids, PageRules)
{
    EXPECT_EQ(PartitionGrids::ToDateText(QDate(2024, 3, 5)), QStringLiteral("TO_DATE('2024/3/5','YYYY/MM/DD')"));
    EXPECT_EQ(PartitionGrids::ToDateText(QDate(2025, 12, 31)), QStringLiteral("TO_DATE('2025/12/31','YYYY/MM/DD')"));

    // range: each choice in the last row adds a key row and a value column headed for it
    PartitionGrids g(PartitionGrids::Variant::Table);
    g.ChooseColumn(0, QStringLiteral("A"), QStringLiteral("NUMBER"));
    g.ChooseColumn(1, QStringLiteral("B"), QStringLiteral("DATE"));
    g.ChooseColumn(2, QStringLiteral("C"), QStringLiteral("VARCHAR2"));
    EXPECT_EQ(g.Columns().size(), 4);
    EXPECT_EQ(g.Headers(), (QStringList{"Partition Name", "Tablespace", "A-High Values", "B-High Values", "C-High Values", ""}));
    g.SetCell(0, 0, QStringLiteral("P1"));
    g.SetCell(0, 2, QStringLiteral("1"));
    g.SetCell(0, 3, QStringLiteral("2"));
    g.SetCell(0, 4, QStringLiteral("3"));
    g.SetCell(0, 5, QStringLiteral("unheaded"));
    // deleting key row B takes its value column; those to its right move left with their headers
    g.DeleteColumnRow(1);
    EXPECT_EQ(g.Headers(), (QStringList{"Partition Name", "Tablespace", "A-High Values", "C-High Values", ""}));
    EXPECT_EQ(g.Partitions()[0], (QStringList{"P1", "", "1", "3", "unheaded"}));
    EXPECT_EQ(g.KeyColumns(), (QStringList{"A", "C"}));
    EXPECT_EQ(g.Design()[0].values, (QStringList{"1", "3"})); // the unheaded cell is no bound

    // the only key row deleted: the partitions go with it
    PartitionGrids one(PartitionGrids::Variant::Table);
    one.ChooseColumn(0, QStringLiteral("A"), QStringLiteral("NUMBER"));
    one.DeleteColumnRow(1);
    one.AddPartitionRow();
    one.SetCell(1, 0, QStringLiteral("P2"));
    one.DeleteColumnRow(0);
    EXPECT_EQ(one.Partitions().size(), 1);
    EXPECT_EQ(one.Headers().value(2), QString());
    EXPECT_TRUE(one.Partitions()[0].join(QString()).isEmpty());

    // list: one key column, refused in the table dialog, and no empty row after the choice
    PartitionGrids list(PartitionGrids::Variant::Table);
    list.SetMode(PartitionGrids::Mode::List);
    list.ChooseColumn(0, QStringLiteral("REGION"), QStringLiteral("VARCHAR2"));
    EXPECT_EQ(list.Columns().size(), 1);
    EXPECT_EQ(list.Headers().value(2), QStringLiteral("REGION-List Values"));
    EXPECT_EQ(list.AddColumnRow(), QStringLiteral("List Partition can only have one partition column!"));
    EXPECT_EQ(list.Columns().size(), 1);

    // hash: key rows add and remove no value column, which keeps an empty header
    PartitionGrids hash(PartitionGrids::Variant::Table);
    hash.SetMode(PartitionGrids::Mode::Hash);
    hash.ChooseColumn(0, QStringLiteral("A"), QStringLiteral("NUMBER"));
    hash.ChooseColumn(1, QStringLiteral("B"), QStringLiteral("NUMBER"));
    EXPECT_EQ(hash.Headers(), (QStringList{"Partition Name", "Tablespace", ""}));
    hash.DeleteColumnRow(0);
    EXPECT_EQ(hash.Headers().size(), 3);

    // a mode change discards what was entered
    g.SetMode(PartitionGrids::Mode::Hash);
    EXPECT_EQ(g.KeyColumns(), QStringList());
    EXPECT_EQ(g.Headers().size(), 3);

    // the index's Local mode shows the table's own partitions and takes no choice
    PartitionGrids local(PartitionGrids::Variant::Index);
    local.LoadLocal({{"SALE_ID", "NUMBER"}, {"SALE_DATE", "DATE"}},
                    {{"SALES_2023", "USERS", "TO_DATE(' 2024-01-01 00:00:00', 'SYYYY-MM-DD HH24:MI:SS')"}, {"SALES_2024", "USERS", "x"}});
    local.ChooseColumn(0, QStringLiteral("X"), QStringLiteral("NUMBER"));
    EXPECT_EQ(local.Columns()[0], (QStringList{"SALE_ID", "NUMBER"}));
    EXPECT_EQ(local.Design().size(), 2);
    EXPECT_EQ(local.Design()[1].name, QStringLiteral("SALES_2024"));
    EXPECT_TRUE(local.Design()[1].values.isEmpty());

    // the index dialog has an empty row after every choice
    PartitionGrids index(PartitionGrids::Variant::Index);
    index.ChooseColumn(0, QStringLiteral("AMOUNT"), QStringLiteral("NUMBER"));
    EXPECT_EQ(index.Columns().size(), 2);
}

TEST(DemoCreateIndex, ComposedStatementsRunAndReadBack)
{
    auto db = Logon();
    const auto design = [](const char* name, const char* table, QStringList columns) {
        IndexDesign d;
        d.owner = d.tableOwner = QStringLiteral("DEMO");
        d.name = QString::fromLatin1(name);
        d.table = QString::fromLatin1(table);
        d.columns = columns << QString();
        return d;
    };
    IndexDesign unique = design("EMP_FIRST_EMAIL_UX", "EMPLOYEES", {"FIRST_NAME", "EMAIL"});
    unique.unique = true;
    unique.storage.noLogging = true;
    IndexDesign reverse = design("EMP_HIRE_RX", "EMPLOYEES", {"HIRE_DATE"});
    reverse.reverse = true;
    IndexDesign bitmap = design("DEPT_LOCATION_BX", "DEPARTMENTS", {"LOCATION"});
    bitmap.bitmap = true;
    IndexDesign global = design("EMP_SALARY_GX", "EMPLOYEES", {"SALARY"});
    global.partitioning = IndexDesign::Global;
    global.keyColumns = QStringList{"SALARY", ""};
    global.partitions = {{"SAL_LOW", "<DEFAULT>", {"5000"}}, {"SAL_HIGH", "USERS", {"MAXVALUE"}}, {"", "", {""}}};
    // Local mode lists the table's own partitions, as the page reads them
    IndexDesign local = design("SALES_REGION_BX", "SALES", {"REGION"});
    local.bitmap = true;
    local.partitioning = IndexDesign::Local;
    for (const QString& row : Rows(db, "SELECT partition_name, tablespace_name FROM ALL_TAB_PARTITIONS WHERE table_name = 'SALES'"
                                       " AND table_owner = 'DEMO' ORDER BY partition_position"))
        local.partitions << TablePartition{row.section(u'|', 0, 0), row.section(u'|', 1, 1), {}};
    ASSERT_EQ(local.partitions.size(), 3);
    for (const IndexDesign* d : {&unique, &reverse, &bitmap, &global, &local}) {
        SCOPED_TRACE(qPrintable(d->name));
        QString error;
        EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL(CreateIndexBuilder::Text(*d)); }, &error), 0) << qPrintable(error);
    }
    EXPECT_EQ(Rows(db, "SELECT index_name, index_type, uniqueness, logging, partitioned FROM ALL_INDEXES WHERE owner = 'DEMO' AND index_name IN"
                       " ('EMP_FIRST_EMAIL_UX', 'EMP_HIRE_RX', 'DEPT_LOCATION_BX', 'EMP_SALARY_GX', 'SALES_REGION_BX') ORDER BY 1"),
              (QStringList{"DEPT_LOCATION_BX|BITMAP|NONUNIQUE|YES|NO", "EMP_FIRST_EMAIL_UX|NORMAL|UNIQUE|NO|NO", "EMP_HIRE_RX|NORMAL/REV|NONUNIQUE|YES|NO",
                           "EMP_SALARY_GX|NORMAL|NONUNIQUE|YES|YES", "SALES_REGION_BX|BITMAP|NONUNIQUE|YES|YES"}));
    EXPECT_EQ(Rows(db, "SELECT index_name, locality, partitioning_type, partition_count FROM ALL_PART_INDEXES WHERE owner = 'DEMO'"
                       " AND index_name IN ('EMP_SALARY_GX', 'SALES_REGION_BX') ORDER BY 1"),
              (QStringList{"EMP_SALARY_GX|GLOBAL|RANGE|2", "SALES_REGION_BX|LOCAL|RANGE|3"}));
    EXPECT_EQ(Rows(db, "SELECT partition_name, high_value, tablespace_name FROM ALL_IND_PARTITIONS WHERE index_name = 'EMP_SALARY_GX'"
                       " ORDER BY partition_position"),
              (QStringList{"SAL_LOW|5000|USERS", "SAL_HIGH|MAXVALUE|USERS"}));

    // a global bitmap design on the partitioned table, and the same column list twice
    IndexDesign wrong = design("SALES_REGION_GX", "SALES", {"REGION"});
    wrong.bitmap = true;
    wrong.partitioning = IndexDesign::Global;
    wrong.keyColumns = QStringList{"REGION"};
    wrong.partitions = {{"P_ALL", "", {"MAXVALUE"}}};
    QString error;
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL(CreateIndexBuilder::Text(wrong)); }, &error), 25122);
    EXPECT_EQ(error, QStringLiteral("ORA-25122: Only LOCAL bitmap indexes are permitted on partitioned tables"));
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL(CreateIndexBuilder::Text(design("EMP_HIRE_IX", "EMPLOYEES", {"HIRE_DATE"}))); }, &error), 1408);
    EXPECT_EQ(error, QStringLiteral("ORA-01408: such column list already indexed"));
}
