// The plan tree as it is built from plan lines, the figures and the copied text.
#include "dba/plan/PlanIcons.h"
#include "dba/plan/PlanSql.h"
#include "dba/plan/PlanTree.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {
class EnglishLocale : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

PlanLine L(const char* id, const char* parent, const char* op, const char* options = "", const char* owner = "",
           const char* name = "", const char* pstart = "", const char* optimizer = "")
{
    PlanLine l;
    l.id = QString::fromLatin1(id);
    l.parent_id = QString::fromLatin1(parent);
    l.operation = QString::fromLatin1(op);
    l.options = QString::fromLatin1(options);
    l.object_owner = QString::fromLatin1(owner);
    l.object_name = QString::fromLatin1(name);
    l.partition_start = QString::fromLatin1(pstart);
    l.partition_stop = l.partition_start.isEmpty() ? QString() : QStringLiteral("KEY");
    l.optimizer = QString::fromLatin1(optimizer);
    return l;
}
} // namespace

using PlanTreeRows = EnglishLocale;

TEST_F(PlanTreeRows, LinesBecomeRowsWithTextIconAndLevel)
{
    struct Case {
        PlanLine line;
        const char* main;
        const char* icon;
        int level;
    };
    // One plan, in plan order; each row's expectations as the tree stands after its line.
    const Case cases[] = {
        {L("0", "", "SELECT STATEMENT", "", "", "", "", "ALL_ROWS"), "SELECT STATEMENT (Optimizer:ALL_ROWS)", "TREE", 1},
        {L("1", "0", "SORT", "ORDER BY", "", "", "", "ANALYZED"), "SORT", "ORDER", 2},
        {L("2", "1", "NESTED LOOPS"), "NESTED LOOPS", "JOIN", 3},
        {L("3", "2", "TABLE ACCESS", "FULL", "DEMO", "DEPT"), "TABLE ACCESS (FULL) DEMO.DEPT", "TABLE", 4},
        {L("4", "2", "INDEX", "RANGE SCAN", "DEMO", "EMP_IX", "1"), "INDEX (RANGE SCAN) DEMO.EMP_IX", "PARTIND", 4},
        {L("5", "2", "DOMAIN INDEX", "", "DEMO", "TXT_IX", "2"), "DOMAIN INDEX DEMO.TXT_IX", "PARTTAB", 4},
        {L("6", "0", "PARTITION RANGE", "ALL", "", "", "1"), "PARTITION RANGE", "OTHER", 2},
        {L("7", "0", "MAT_VIEW REWRITE ACCESS", "FULL", "DEMO", "MV"), "MAT_VIEW REWRITE ACCESS (FULL) DEMO.MV", "MVIEW", 2},
        {L("8", "99", "FILTER"), "FILTER", "FILTER", 1},
        {L("9", "8", "PX SEND", "QC"), "PX SEND", "PARALLEL", 2},
    };
    PlanTree tree;
    for (const Case& c : cases) {
        tree.Add(c.line);
        const PlanRow& r = tree.Rows().last();
        SCOPED_TRACE(c.main);
        EXPECT_EQ(r.cells[0], QString::fromLatin1(c.main));
        EXPECT_EQ(r.icon, QString::fromLatin1(c.icon));
        EXPECT_EQ(r.level, c.level);
        EXPECT_EQ(r.itemData, c.line.id.toInt());
        EXPECT_EQ(r.cells[9], c.line.id);
    }
    const auto& rows = tree.Rows();
    // Nodes are the lines some later line named as parent; the root always is one.
    const bool leaf[] = {false, false, false, true, true, true, true, true, false, true};
    for (int i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].leaf, leaf[i]) << i;
        EXPECT_EQ(rows[i].state, leaf[i] ? 0 : 1) << i;
    }
    // The root keeps its optimizer in its text; other lines show theirs in column 3.
    EXPECT_EQ(rows[0].cells[2], QString());
    EXPECT_EQ(rows[1].cells[2], QStringLiteral("ANALYZED"));
    // Partition columns only on lines with an object.
    EXPECT_EQ(rows[4].cells[6], QStringLiteral("1"));
    EXPECT_EQ(rows[4].cells[7], QStringLiteral("KEY"));
    EXPECT_EQ(rows[6].cells[6], QString());
    EXPECT_EQ(rows[3].cells[1], QStringLiteral("DEPT"));
    EXPECT_EQ(rows[3].cells[8], QStringLiteral("DEMO"));
}

TEST_F(PlanTreeRows, ParentIsTheNearestEarlierRowWithThatId)
{
    // Two lines carry id 2 (two plans under one id): the later one is the parent.
    PlanTree tree;
    tree.Add(L("0", "", "SELECT STATEMENT"));
    tree.Add(L("2", "0", "VIEW"));
    tree.Add(L("1", "0", "HASH"));
    tree.Add(L("2", "1", "COUNT"));
    tree.Add(L("3", "2", "SEQUENCE"));
    EXPECT_EQ(tree.Rows()[4].level, 4);
    EXPECT_TRUE(tree.Rows()[1].leaf);
    EXPECT_FALSE(tree.Rows()[3].leaf);
}

TEST_F(PlanTreeRows, BadIdOrTooManyLinesFailAndKeepEarlierRows)
{
    PlanTree tree;
    tree.Add(L("0", "", "SELECT STATEMENT"));
    EXPECT_THROW(tree.Add(L("x", "0", "SORT")), std::runtime_error);
    EXPECT_EQ(tree.Rows().size(), 1);

    PlanTree big;
    for (int i = 0; i < PlanTree::kMaxRows; ++i)
        big.Add(L(QByteArray::number(i).constData(), i ? QByteArray::number(i - 1).constData() : "", "VIEW"));
    EXPECT_EQ(big.Rows().size(), PlanTree::kMaxRows);
    EXPECT_THROW(big.Add(L("40000", "0", "VIEW")), std::runtime_error);
}

TEST_F(PlanTreeRows, Figures)
{
    const struct {
        const char* in;
        const char* plan;
        const char* stat;
    } cases[] = {
        {"0", "", "0"}, {"", "", ""}, {"7", "7", "7"}, {"1234567", "1,234,567", "1,234,567"},
        {"12.5", "13", "13"}, {"abc", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlanTree::FormatPlanFigure(QString::fromLatin1(c.in)), QString::fromLatin1(c.plan)) << c.in;
        EXPECT_EQ(PlanTree::FormatStatFigure(QString::fromLatin1(c.in)), QString::fromLatin1(c.stat)) << c.in;
    }
}

TEST(PlanCopy, IndentsByLevelUpTo248Blanks)
{
    EXPECT_EQ(PlanTree::CopyText({}, {}), QStringLiteral("\r\n"));
    EXPECT_EQ(PlanTree::CopyText({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, {1, 2, 3}),
              QStringLiteral("A\r\n     B\r\n          C\r\n"));
    const QString deep = PlanTree::CopyText({QStringLiteral("A"), QStringLiteral("Z")}, {1, 51});
    EXPECT_EQ(deep, QStringLiteral("A\r\n") + QString(248, QLatin1Char(' ')) + QStringLiteral("Z\r\n"));
}

TEST(PlanIcons, OperationTable)
{
    const std::pair<const char*, const char*> cases[] = {
        {"SORT", "ORDER"}, {"FIXED TABLE", "TABLE"}, {"DOMAIN INDEX", "INDEX"}, {"CONNECT BY", "JOIN"},
        {"HASH JOIN", "JOIN"}, {"FIRST ROW", "FIRSTROW"}, {"PX COORDINATOR", "PARALLEL"}, {"FOR UPDATE", "UPDATE"},
        {"SEQUENCE", "SEQUENCE"}, {"REMOTE", "REMOTE"}, {"sort", "OTHER"}, {"SORT ", "OTHER"}, {"", "OTHER"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlanIconKey(QString::fromLatin1(c.first)), QString::fromLatin1(c.second)) << c.first;
}

TEST(PlanStatement, PreparedTextForTheExplain)
{
    const std::pair<const char*, const char*> cases[] = {
        {"select 1 from dual;\r\n\r\n", "select 1 from dual"},
        {"  select 1 from dual  ", "select 1 from dual"},
        {"select 1 from dual;;", "select 1 from dual;"},
        // Blanks go only after the line breaks: a last line of blanks keeps the break and ";".
        {"select 1 from dual;\r\n   ", "select 1 from dual;\r\n"},
        {"select\r\n1 from dual\n", "select\r\n1 from dual"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlanSql::PrepareStatement(QString::fromLatin1(c.first)), QString::fromLatin1(c.second)) << c.first;
    EXPECT_EQ(PlanSql::ExplainStatement(QStringLiteral("42"), QStringLiteral("select 1 from dual")),
              QStringLiteral("EXPLAIN plan SET STATEMENT_ID = '42' FOR select 1 from dual"));
}

TEST(PlanStatement, IdAndNoStatementAddress)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(PlanSql::StatementIdFrom(17, 45296.12f), QStringLiteral("1745296,12"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(PlanSql::StatementIdFrom(10000, 86399.99f), QStringLiteral("1000086399.99"));
    QLocale::setDefault(QLocale::system());
    const QString id = PlanSql::NewStatementId();
    EXPECT_LT(id.size(), 30);
    EXPECT_FALSE(id.isEmpty());

    EXPECT_TRUE(PlanSql::IsNoStatementAddress(QStringLiteral("00000000")));
    EXPECT_TRUE(PlanSql::IsNoStatementAddress(QStringLiteral("0000000000000000")));
    EXPECT_FALSE(PlanSql::IsNoStatementAddress(QStringLiteral("0000000A")));
    EXPECT_FALSE(PlanSql::IsNoStatementAddress(QString()));
}
