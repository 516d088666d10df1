// The partition dialogs' statements, their field states and loader, and the partitions tab's
// statements, questions and per-kind rules.
#include "schema/IndexPartitionBuilder.h"
#include "schema/PartitionKind.h"
#include "schema/PartitionStatements.h"
#include "schema/TablePartitionBuilder.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
const QHash<QString, QString> kRow{{"HIGH_VALUE", "100"},       {"TABLESPACE_NAME", "USERS"}, {"PCT_FREE", "10"},
                                   {"PCT_USED", "40"},          {"INI_TRANS", "1"},           {"MAX_TRANS", "255"},
                                   {"INITIAL_EXTENT", "65536"}, {"NEXT_EXTENT", "1048576"},   {"MIN_EXTENT", "1"},
                                   {"MAX_EXTENT", "2147483645"}, {"BUFFER_POOL", "DEFAULT"},  {"LOGGING", "YES"}};

// The dialog as the partitions tab opens it on APP.SALES (or the index APP.SALES_IX).
PartitionForm Opened(PartitionForm::Variant variant, const char* op, const char* kind, bool sub = false, const char* part = "P1",
                     const char* subpart = "")
{
    PartitionForm f(variant);
    f.OperType = op;
    f.PartType = kind;
    f.isSubPart = sub;
    f.ClearValues();
    f.txtPartName.text = part;
    f.txtSPartName.text = subpart;
    f.txtPartName.KeepText();
    f.txtSPartName.KeepText();
    f.txtSchema.text = "APP";
    f.txtTableName.text = variant == PartitionForm::Variant::Table ? "SALES" : "SALES_IX";
    if (QByteArray(op) != "ADD")
        f.Load(kRow, true);
    if (variant == PartitionForm::Variant::Table && (QByteArray(op) == "ADD" || QByteArray(op) == "MERGE" || QByteArray(op) == "SPLIT"))
        f.cmbTablespace.text = f.cmbTablespace.tag = "<DEFAULT>";
    return f;
}
using V = PartitionForm::Variant;
} // namespace

TEST(TablePartitionBuilder, GoldenScripts)
{
    const struct Case {
        const char* name;
        const char* op;
        const char* kind;
        bool sub;
        std::function<void(PartitionForm&)> edit;
        const char* script;
    } cases[] = {
        {"EDIT nothing changed", "EDIT", "RANGE", false, [](PartitionForm&) {}, ""},
        {"EDIT rename, move and PCTFREE", "EDIT", "RANGE", false,
         [](PartitionForm& f) {
             f.txtPartName.text = "P1_NEW";
             f.cmbTablespace.text = "DATA2";
             f.attributes.txtPCTFREE.text = "20";
         },
         "ALTER TABLE APP.SALES RENAME PARTITION  P1 TO P1_NEW;\r\n"
         "ALTER TABLE APP.SALES MOVE PARTITION  P1_NEW\r\n TABLESPACE DATA2;\r\n"
         "ALTER TABLE APP.SALES MODIFY PARTITION  P1_NEW\r\n PCTFREE 20 \r\n;\r\n"},
        {"EDIT rename only", "EDIT", "RANGE", false, [](PartitionForm& f) { f.txtPartName.text = "P9"; },
         "ALTER TABLE APP.SALES RENAME PARTITION  P1 TO P9;\r\n"},
        {"EDIT back to the loaded tablespace", "EDIT", "RANGE", false,
         [](PartitionForm& f) {
             f.cmbTablespace.text = "DATA2";
             f.cmbTablespace.text = "USERS";
         },
         ""},
        // "<DEFAULT>" names no tablespace: no move
        {"EDIT <DEFAULT>", "EDIT", "RANGE", false, [](PartitionForm& f) { f.cmbTablespace.text = "<DEFAULT>"; }, ""},
        // the global index clause goes with the move, where Oracle takes it
        {"EDIT move with global indexes", "EDIT", "RANGE", false,
         [](PartitionForm& f) {
             f.cmbTablespace.text = "DATA2";
             f.attributes.txtINITRANS.text = "3";
             f.chkAddUpdate.checked = true;
         },
         "ALTER TABLE APP.SALES MOVE PARTITION  P1\r\n TABLESPACE DATA2\r\nUPDATE GLOBAL INDEXES;\r\n"
         "ALTER TABLE APP.SALES MODIFY PARTITION  P1\r\n INITRANS 3 \r\n;\r\n"},
        {"EDIT global indexes alone", "EDIT", "RANGE", false, [](PartitionForm& f) { f.chkAddUpdate.checked = true; }, ""},
        {"EDIT LIST add and drop values", "EDIT", "LIST", false,
         [](PartitionForm& f) {
             f.txtPartValue1.text = "'BE'";
             f.txtPartValue2.text = "'NL', 'LU'";
         },
         "ALTER TABLE APP.SALES MODIFY PARTITION  P1\r\n ADD VALUES ('BE')\r\n DROP VALUES ('NL', 'LU')\r\n;\r\n"},
        {"EDIT storage and logging", "EDIT", "RANGE", false,
         [](PartitionForm& f) {
             f.attributes.cmbBuffer.text = "KEEP";
             f.ClickNoLogging(true);
         },
         "ALTER TABLE APP.SALES MODIFY PARTITION  P1\r\n   STORAGE  (   BUFFER_POOL KEEP  )\r\n NOLOGGING\r\n;\r\n"},
        {"ADD RANGE", "ADD", "RANGE", false,
         [](PartitionForm& f) {
             f.txtPartName.text = "P5";
             f.txtPartValue.text = "500";
         },
         "ALTER TABLE APP.SALES ADD PARTITION  P5\r\n VALUES LESS THAN (500) \r\n;\r\n"},
        {"ADD LIST with a tablespace and global indexes", "ADD", "LIST", false,
         [](PartitionForm& f) {
             f.txtPartName.text = "P_ASIA";
             f.txtPartValue.text = "'JP', 'KR'";
             f.cmbTablespace.text = "USERS";
             f.chkAddUpdate.checked = true;
         },
         "ALTER TABLE APP.SALES ADD PARTITION  P_ASIA\r\n VALUES ('JP', 'KR') \r\n TABLESPACE USERS\r\nUPDATE GLOBAL INDEXES\r\n;\r\n"},
        {"ADD HASH", "ADD", "HASH", false, [](PartitionForm& f) { f.txtPartName.text = "H5"; },
         "ALTER TABLE APP.SALES ADD PARTITION  H5\r\n;\r\n"},
        {"ADD subpartition", "ADD", "LIST", true,
         [](PartitionForm& f) {
             f.txtSPartName.text = "P1_SOUTH";
             f.txtPartValue.text = "'SOUTH'";
         },
         "ALTER TABLE APP.SALES MODIFY PARTITION P1\r\n ADD SUBPARTITION  P1_SOUTH\r\n VALUES ('SOUTH') \r\n;\r\n"},
        {"SPLIT at 100", "SPLIT", "RANGE", false,
         [](PartitionForm& f) {
             f.txtSplitName.text = "P1A";
             f.txtPartValue4.text = "100";
         },
         "ALTER TABLE APP.SALES SPLIT PARTITION  P1\r\n AT (100)\r\n INTO ( PARTITION P1A, PARTITION P1)\r\n;\r\n"},
        {"SPLIT with a tablespace and PCTFREE", "SPLIT", "RANGE", false,
         [](PartitionForm& f) {
             f.txtSplitName.text = "P1A";
             f.txtPartValue4.text = "100";
             f.cmbTablespace.text = "USERS";
             f.attributes.txtPCTFREE.text = "5";
         },
         "ALTER TABLE APP.SALES SPLIT PARTITION  P1\r\n AT (100)\r\n INTO ( PARTITION P1A TABLESPACE USERS  PCTFREE 5 \r\n, PARTITION P1)\r\n;\r\n"},
        {"SPLIT a list subpartition", "SPLIT", "LIST", true,
         [](PartitionForm& f) {
             f.txtSplitName.text = "S_NL";
             f.txtPartValue4.text = "'NL'";
         },
         "ALTER TABLE APP.SALES SPLIT SUBPARTITION  S1\r\n VALUES ('NL')\r\n INTO ( SUBPARTITION S_NL, SUBPARTITION S1)\r\n;\r\n"},
        {"MERGE", "MERGE", "RANGE", false,
         [](PartitionForm& f) {
             f.txtPartName.text = "P12";
             f.cmbMerge1.text = "P1";
             f.cmbMerge2.text = "P2";
             f.chkAddUpdate.checked = true;
         },
         "ALTER TABLE APP.SALES MERGE PARTITIONS  P1 , P2\r\n INTO PARTITION P12\r\nUPDATE GLOBAL INDEXES\r\n;\r\n"},
        // names the dictionary gave are quoted where SQL needs it; the typed one goes in as typed
        {"MERGE mixed-case names", "MERGE", "RANGE", false,
         [](PartitionForm& f) {
             f.txtSchema.text = "app";
             f.txtPartName.text = "P12";
             f.cmbMerge1.text = "p1";
             f.cmbMerge2.text = "P2";
         },
         "ALTER TABLE \"app\".SALES MERGE PARTITIONS  \"p1\" , P2\r\n INTO PARTITION P12\r\n;\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PartitionForm f = Opened(V::Table, c.op, c.kind, c.sub, "P1", c.sub ? "S1" : "");
        c.edit(f);
        const PartitionScript s = TablePartitionBuilder::Build(f);
        EXPECT_TRUE(s.refusal.isEmpty()) << s.refusal.toStdString();
        EXPECT_EQ(s.Text(), QString::fromLatin1(c.script));
    }
}

TEST(TablePartitionBuilder, RefusalsNameTheFieldToFix)
{
    const struct {
        const char* op;
        bool sub;
        std::function<void(PartitionForm&)> edit;
        const char* refusal;
        const char* focus;
    } cases[] = {
        {"ADD", false, [](PartitionForm& f) { f.txtPartName.text.clear(); }, "Table partition name cannot be null !", "txtPartName"},
        {"ADD", true, [](PartitionForm& f) { f.txtSPartName.text.clear(); }, "Table subpartition name cannot be null !", "txtSPartName"},
        {"MERGE", false, [](PartitionForm& f) { f.cmbMerge1.text = "P1"; }, "Please select the partitions to be merged!", "cmbMerge2"},
        {"MERGE", false, [](PartitionForm& f) { f.cmbMerge1.text = f.cmbMerge2.text = "P1"; }, "Please select two different partitions!", "cmbMerge2"},
        {"MERGE", true, [](PartitionForm& f) { f.cmbMerge2.text = "S1"; }, "Please select the subpartitions to be merged!", "cmbMerge1"},
    };
    for (const auto& c : cases) {
        PartitionForm f = Opened(V::Table, c.op, "RANGE", c.sub, "P1", c.sub ? "S1" : "");
        c.edit(f);
        const PartitionScript s = TablePartitionBuilder::Build(f);
        EXPECT_TRUE(s.statements.isEmpty());
        EXPECT_EQ(s.refusal, c.refusal);
        EXPECT_EQ(s.focus, c.focus);
    }
    // a form never loaded cannot tell what changed
    PartitionForm f = Opened(V::Table, "EDIT", "RANGE");
    f.attributes.chkLogging.tag = "x";
    EXPECT_FALSE(TablePartitionBuilder::Build(f).refusal.isEmpty());
}

TEST(IndexPartitionBuilder, GoldenScripts)
{
    const struct Case {
        const char* name;
        const char* op;
        const char* kind;
        bool sub;
        std::function<void(PartitionForm&)> edit;
        const char* script;
    } cases[] = {
        {"nothing changed", "EDIT", "RANGE", false, [](PartitionForm&) {}, ""},
        {"rename", "EDIT", "RANGE", false, [](PartitionForm& f) { f.txtPartName.text = "P9"; },
         "ALTER INDEX APP.SALES_IX RENAME PARTITION  P1 TO P9;\r\n"},
        {"rename and rebuild", "EDIT", "LIST", false,
         [](PartitionForm& f) {
             f.txtPartName.text = "P9";
             f.cmbTablespace.text = "DATA2";
         },
         "ALTER INDEX APP.SALES_IX RENAME PARTITION  P1 TO P9;\r\nALTER INDEX APP.SALES_IX REBUILD PARTITION  P9\r\n TABLESPACE DATA2;\r\n"},
        {"rename and INITRANS", "EDIT", "RANGE", false,
         [](PartitionForm& f) {
             f.txtPartName.text = "P9";
             f.attributes.txtINITRANS.text = "4";
         },
         "ALTER INDEX APP.SALES_IX RENAME PARTITION  P1 TO P9;\r\nALTER INDEX APP.SALES_IX MODIFY PARTITION  P9\r\n INITRANS 4 \r\n;\r\n"},
        {"emptied INITRANS", "EDIT", "RANGE", false, [](PartitionForm& f) { f.attributes.txtINITRANS.text.clear(); },
         "ALTER INDEX APP.SALES_IX MODIFY PARTITION  P1\r\n INITRANS 0 \r\n;\r\n"},
        {"buffer pool KEEP", "EDIT", "RANGE", false, [](PartitionForm& f) { f.attributes.cmbBuffer.text = "KEEP"; },
         "ALTER INDEX APP.SALES_IX MODIFY PARTITION  P1\r\n   STORAGE  (   BUFFER_POOL KEEP  )\r\n;\r\n"},
        {"NOLOGGING", "EDIT", "RANGE", false, [](PartitionForm& f) { f.ClickNoLogging(true); },
         "ALTER INDEX APP.SALES_IX MODIFY PARTITION  P1\r\n NOLOGGING\r\n;\r\n"},
        {"subpartition renamed, case only", "EDIT", "LIST", true, [](PartitionForm& f) { f.txtSPartName.text = "s1"; },
         "ALTER INDEX APP.SALES_IX RENAME SUBPARTITION  S1 TO s1;\r\n"},
        {"<DEFAULT> rebuilds nothing", "EDIT", "RANGE", false, [](PartitionForm& f) { f.cmbTablespace.text = "<DEFAULT>"; }, ""},
        {"split RANGE", "SPLIT", "RANGE", false,
         [](PartitionForm& f) {
             f.txtSplitName.text = "P0";
             f.txtPartValue4.text = "50";
         },
         "ALTER INDEX APP.SALES_IX SPLIT PARTITION  P1\r\n AT (50)\r\n INTO ( PARTITION P0, PARTITION P1)\r\n;\r\n"},
        {"split with INITRANS and a tablespace", "SPLIT", "RANGE", false,
         [](PartitionForm& f) {
             f.txtSplitName.text = "P0";
             f.txtPartValue4.text = "50";
             f.cmbTablespace.text = "DATA2";
             f.attributes.txtINITRANS.text = "4";
         },
         "ALTER INDEX APP.SALES_IX SPLIT PARTITION  P1\r\n AT (50)\r\n INTO ( PARTITION P0 TABLESPACE DATA2  INITRANS 4 \r\n, PARTITION P1)\r\n;\r\n"},
        {"split LIST", "SPLIT", "LIST", false,
         [](PartitionForm& f) {
             f.txtSplitName.text = "P0";
             f.txtPartValue4.text = "'A'";
         },
         "ALTER INDEX APP.SALES_IX SPLIT PARTITION  P1\r\n VALUES ('A')\r\n INTO ( PARTITION P0, PARTITION P1)\r\n;\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PartitionForm f = Opened(V::Index, c.op, c.kind, c.sub, "P1", c.sub ? "S1" : "");
        c.edit(f);
        const PartitionScript s = IndexPartitionBuilder::Build(f);
        EXPECT_TRUE(s.refusal.isEmpty()) << s.refusal.toStdString();
        EXPECT_EQ(s.Text(), QString::fromLatin1(c.script));
    }
    PartitionForm f = Opened(V::Index, "EDIT", "RANGE", true, "P1", "");
    EXPECT_EQ(IndexPartitionBuilder::Build(f).refusal, "Table subpartition name cannot be null !");
}

TEST(PartitionForm, LoaderMapsEachColumnOfTheDictionaryRow)
{
    const struct {
        QHash<QString, QString> row;
        const char* field;
        const char* shown;
    } cases[] = {
        {{{"MAX_EXTENT", "2147483645"}}, "max", "|1"},
        {{{"MAX_EXTENT", "2147483644"}}, "max", "2147483644|0"},
        {{{"INITIAL_EXTENT", "65536"}}, "initial", "64|KBytes"},
        {{{"INITIAL_EXTENT", "1536"}}, "initial", "2|KBytes"},
        {{{"INITIAL_EXTENT", "2560"}}, "initial", "2|KBytes"},
        {{{"INITIAL_EXTENT", ""}}, "initial", "|KBytes"},
        {{{"BUFFER_POOL", "KEEP"}}, "pool", "KEEP"},
        {{{"BUFFER_POOL", "FLASH"}}, "pool", "DEFAULT"},
        {{{"LOGGING", "NONE"}}, "logging", "0|0"},
        {{{"LOGGING", "NO"}}, "logging", "0|1"},
        {{{"MIN_EXTENT", "3"}}, "min", "3"},
    };
    for (const auto& c : cases) {
        PartitionForm f = Opened(V::Table, "ADD", "RANGE");
        f.Load(c.row, true);
        const PhysicalAttributes& a = f.attributes;
        const QString field = c.field;
        const QString shown = field == "max"       ? a.txtMAXEXTENTS.text + "|" + (a.chkUnlimited.checked ? "1" : "0")
                              : field == "initial" ? a.txtINITIAL.text + "|" + a.cmbInit.text
                              : field == "pool"    ? a.cmbBuffer.text
                              : field == "min"     ? a.txtMINEXTENTS.text
                                                   : QString("%1|%2").arg(a.chkLogging.checked).arg(a.chkNoLogging.checked);
        EXPECT_EQ(shown, c.shown) << c.field;
    }
    // an empty MAX_EXTENT leaves Unlimited as it was
    PartitionForm f = Opened(V::Table, "EDIT", "RANGE");
    ASSERT_TRUE(f.attributes.chkUnlimited.checked);
    f.Load({{"MAX_EXTENT", ""}}, true);
    EXPECT_TRUE(f.attributes.chkUnlimited.checked);
    // tags follow the load; the values' tags stay empty and the bound is shown
    f.txtPartValue1.text = "'X'";
    f.Load(kRow, true);
    EXPECT_EQ(f.txtPartValue.text, "100");
    EXPECT_TRUE(f.txtPartValue.tag.isEmpty());
    EXPECT_TRUE(f.txtPartValue1.text.isEmpty());
    EXPECT_EQ(f.attributes.txtPCTUSED.tag, "40");
    EXPECT_EQ(f.attributes.txtINITIAL.tag, f.attributes.txtINITIAL.text);
    // a partition that is gone loads as empty fields
    f.Load({}, true);
    EXPECT_TRUE(f.cmbTablespace.text.isEmpty());
    EXPECT_TRUE(f.attributes.txtPCTFREE.text.isEmpty());
    EXPECT_EQ(f.attributes.cmbBuffer.text, "DEFAULT");
    // the index dialog reads no PCT_USED
    PartitionForm index = Opened(V::Index, "EDIT", "RANGE");
    EXPECT_TRUE(index.attributes.txtPCTUSED.text.isEmpty());
    // ClearValues: every text and tag empty, every check box off with tag "0"
    f.ClearValues();
    EXPECT_TRUE(f.cmbTablespace.text.isEmpty() && f.cmbTablespace.tag.isEmpty());
    EXPECT_FALSE(f.attributes.chkLogging.checked);
    EXPECT_EQ(f.attributes.chkUnlimited.tag, "0");
    // logging: two clicks on LOGGING leave NOLOGGING checked
    f.ClickLogging(true);
    f.ClickLogging(false);
    EXPECT_FALSE(f.attributes.chkLogging.checked);
    EXPECT_TRUE(f.attributes.chkNoLogging.checked);
}

TEST(PartitionForm, FieldStatesFollowVariantOperationMethodAndLevel)
{
    // value box (visible/enabled/locked), PCTFREE enabled, INITRANS enabled, Add Values shown,
    // merge frame, split frame, partition name enabled, subpartition name enabled, Update Global Indexes, Apply shown, labels
    const struct {
        V variant;
        const char* op;
        const char* kind;
        bool sub;
        const char* states;
        const char* labels;
    } cases[] = {
        {V::Table, "EDIT", "RANGE", false, "111|1|1|0|0|0|1|0|1|1", "Partition Name:|Tablespace:|High Values"},
        {V::Table, "EDIT", "LIST", false, "110|1|1|1|0|0|1|0|1|1", "Partition Name:|Tablespace:|List Values"},
        {V::Table, "READ", "HASH", false, "001|0|0|0|0|0|1|0|0|0", "Partition Name:|Tablespace:|Partition Value:"},
        {V::Table, "ADD", "HASH", false, "000|0|0|0|0|0|1|0|1|1", "Partition Name:|Tablespace:|Partition Value:"},
        {V::Table, "MERGE", "RANGE", false, "010|1|1|0|1|0|1|0|1|1", "New Partition Name:|New Tablespace:|High Values"},
        {V::Table, "SPLIT", "RANGE", false, "111|1|1|0|0|1|1|0|1|1", "Partition Name:|New Tablespace:|High Values"},
        {V::Table, "EDIT", "LIST", true, "110|0|0|1|0|0|0|1|1|1", "Partition Name:|Tablespace:|List Values"},
        {V::Table, "READ", "RANGE", false, "111|1|1|0|0|0|1|0|0|0", "Partition Name:|Tablespace:|High Values"},
        {V::Index, "EDIT", "RANGE", false, "101|0|1|0|0|0|1|0|0|1", "Partition Name:|Tablespace:|High Values"},
        {V::Index, "EDIT", "LIST", false, "100|0|0|1|0|0|1|0|0|1", "Partition Name:|Tablespace:|List Values"},
        {V::Index, "READ", "HASH", false, "011|1|1|0|0|0|1|0|0|0", "Partition Name:|Tablespace:|Partition Value:"},
        {V::Index, "EDIT", "RANGE", true, "101|0|0|0|0|0|0|1|0|1", "Partition Name:|Tablespace:|High Values"},
        {V::Index, "SPLIT", "RANGE", false, "101|0|1|0|0|1|1|0|0|1", "Partition Name:|Tablespace:|High Values"},
    };
    for (const auto& c : cases) {
        PartitionForm f(c.variant);
        f.OperType = c.op;
        f.PartType = c.kind;
        f.isSubPart = c.sub;
        const PartitionForm::States s = f.Prepare();
        const auto b = [](bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); };
        const auto value = s.Of("txtPartValue");
        const QString got = QStringList{b(value.visible) + b(value.enabled) + b(value.locked), b(s.Of("txtPCTFREE").enabled),
                                        b(s.Of("txtINITRANS").enabled), b(s.Of("txtPartValue1").visible), b(s.Of("fmMerge").visible),
                                        b(s.Of("fmSplit").visible), b(s.Of("txtPartName").enabled), b(s.Of("txtSPartName").enabled),
                                        b(s.Of("chkAddUpdate").visible), b(s.Of("cmdCreate").visible)}
                                .join('|');
        EXPECT_EQ(got, c.states) << c.op << " " << c.kind << " " << c.sub << " " << int(c.variant);
        EXPECT_EQ(QStringList({s.partNameLabel, s.tablespaceLabel, s.valueLabel}).join('|'), c.labels) << c.op << " " << c.kind;
    }
    PartitionForm index(V::Index);
    index.OperType = "READ";
    index.PartType = "RANGE";
    EXPECT_FALSE(index.Prepare().Of("txtPCTUSED").visible);
    EXPECT_TRUE(index.Prepare().Of("rTxtScript").locked);
}

TEST(PartitionStatements, FormsQuotingAndQuestions)
{
    const struct {
        const char* kind;
        const char* op;
        bool update;
        const char* question;
        const char* first;
    } cases[] = {
        {"TABLE", "DROP", false, "Drop the selected partitions ?", "ALTER TABLE \"APP\".\"SALES\" DROP PARTITION \"p1\";\r\n"},
        {"TABLE", "DROP", true, "Drop the selected partitions and updating global indexes ?",
         "ALTER TABLE \"APP\".\"SALES\" DROP PARTITION \"p1\" UPDATE GLOBAL INDEXES ;\r\n"},
        {"TABLESUB", "TRUNCATE", true, "Truncate the selected subpartitions and updating global indexes ?",
         "ALTER TABLE \"APP\".\"SALES\" TRUNCATE SUBPARTITION \"p1\" UPDATE GLOBAL INDEXES ;\r\n"},
        {"TABLESUB", "TRUNCATE", false, "Truncate the selected subpartitions ?", "ALTER TABLE \"APP\".\"SALES\" TRUNCATE SUBPARTITION \"p1\";\r\n"},
        {"INDEX", "DROP", true, "Drop the selected partitions ?", "ALTER INDEX \"APP\".\"SALES\" DROP PARTITION \"p1\";\r\n"},
        {"INDEX", "UNUSABLE", false, "Mark the selected partitions as unusable ?",
         "ALTER INDEX \"APP\".\"SALES\" MODIFY  PARTITION \"p1\" UNUSABLE;\r\n"},
        {"INDEX", "REBUILD", true, "Rebuild the selected partitions ?", "ALTER INDEX \"APP\".\"SALES\" REBUILD  PARTITION \"p1\" NOLOGGING;\r\n"},
        {"INDEXSUB", "UNUSABLE", false, "Mark the selected subpartitions as unusable ?",
         "ALTER INDEX \"APP\".\"SALES\" MODIFY  SUBPARTITION \"p1\" UNUSABLE;\r\n"},
        {"INDEXSUB", "REBUILD", false, "Rebuild the selected subpartitions ?",
         "ALTER INDEX \"APP\".\"SALES\" REBUILD  SUBPARTITION \"p1\" NOLOGGING;\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PartitionStatements::Question(c.kind, c.op, c.update), c.question) << c.kind << c.op;
        const QString script = PartitionStatements::Script(c.kind, c.op, "APP", "SALES", {"p1", "P1"}, c.update);
        // one statement per name, in order; "p1" and P1 stay two partitions
        const QStringList lines = script.split("\r\n", Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 2) << c.kind << c.op;
        EXPECT_EQ(lines[0] + "\r\n", c.first);
        EXPECT_TRUE(lines[1].contains("\"P1\"")) << lines[1].toStdString();
    }
    EXPECT_TRUE(PartitionStatements::Script("TABLE", "DROP", "APP", "SALES", {}, false).isEmpty());
    EXPECT_TRUE(PartitionStatements::Question("TABLE", "REBUILD", false).isEmpty());
    EXPECT_EQ(PartitionStatements::Script("TABLE", "DROP", "APP", "Q\"T", {"P"}, false), "ALTER TABLE \"APP\".\"Q\"\"T\" DROP PARTITION \"P\";\r\n");
}

TEST(PartitionKind, PerKindTableAndMethodRules)
{
    const auto* table = PartitionKind::For("TABLE");
    const auto* index = PartitionKind::For("INDEX");
    const auto* indexSub = PartitionKind::For("INDEXSUB");
    ASSERT_TRUE(table && index && indexSub && PartitionKind::For("TABLESUB"));
    EXPECT_EQ(PartitionKind::For("table"), nullptr);
    EXPECT_EQ(PartitionKind::For("TABLESUB")->listColumns.value(3).caption, "Tablespace Values");
    EXPECT_EQ(indexSub->listColumns.size(), 6);
    EXPECT_EQ(index->keyColumns.size(), 1);
    EXPECT_TRUE(index->locality);
    EXPECT_FALSE(table->locality);
    EXPECT_TRUE(table->dropDown);
    EXPECT_FALSE(index->dropDown);
    EXPECT_EQ(index->purgeTip, "Mark selected partition(s) as unusable");
    EXPECT_EQ(indexSub->hidden, (QStringList{"drop", "split", "new", "merge"}));

    using S = QSet<QString>;
    EXPECT_EQ(PartitionKind::Disabled("TABLE", true, "RANGE", false), S{});
    EXPECT_EQ(PartitionKind::Disabled("TABLE", true, "HASH  ", false), (S{"merge", "split", "drop"}));
    EXPECT_EQ(PartitionKind::Disabled("TABLE", false, "", false).size(), 8);
    EXPECT_EQ(PartitionKind::Disabled("TABLESUB", true, "HASH", false), (S{"merge", "split", "drop"}));
    EXPECT_EQ(PartitionKind::Disabled("INDEX", true, "RANGE", true), S{});
    EXPECT_EQ(PartitionKind::Disabled("INDEX", true, "RANGE", false), (S{"drop", "split"}));
    EXPECT_EQ(PartitionKind::Disabled("INDEX", true, "HASH", true), (S{"drop", "split"}));
    EXPECT_EQ(PartitionKind::Disabled("INDEXSUB", false, "LIST", false).size(), 8);
}
