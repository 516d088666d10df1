// The parsed tree's lifetime: the statement owns its nodes, whatever the thread parses next.
#include "ora/core/OraError.h"
#include "ora/embedded/EmbeddedSqlParser.h"

#include <gtest/gtest.h>

#include <optional>

namespace {
using Tree = EmbeddedSqlTree;

// What a tree of "select emp_id, last_name from employees where emp_id = 5" reads as.
void ExpectShortQuery(const Tree::Statement& s)
{
    ASSERT_EQ(s.kind, Tree::Statement::Kind::Query);
    const Tree::Query& q = *s.query;
    ASSERT_EQ(q.items.size(), 2);
    EXPECT_EQ(q.items[0].expr->parts, QStringList{QStringLiteral("EMP_ID")});
    EXPECT_EQ(q.items[1].expr->parts, QStringList{QStringLiteral("LAST_NAME")});
    ASSERT_EQ(q.from.size(), 1);
    EXPECT_EQ(q.from[0]->name, QStringList{QStringLiteral("EMPLOYEES")});
    ASSERT_TRUE(q.where);
    EXPECT_EQ(q.where->kind, Tree::Expr::Kind::Compare);
    ASSERT_EQ(q.where->args.size(), 2);
    EXPECT_EQ(q.where->args[0]->parts, QStringList{QStringLiteral("EMP_ID")});
    EXPECT_EQ(q.where->args[1]->text, QStringLiteral("5"));
}

const QString kShort = QStringLiteral("select emp_id, last_name from employees where emp_id = 5");
} // namespace

TEST(EmbeddedSqlParser, AKeptTreeOutlivesItsFirstHolderAndTheStatementsAfterIt)
{
    std::optional<Tree::Statement> first = EmbeddedSqlParser::Parse(kShort);
    const Tree::Statement kept = *first;
    first.reset();
    // Each of these would take the room the kept tree still stands in.
    for (int i = 0; i < 3; ++i) {
        const Tree::Statement other = EmbeddedSqlParser::Parse(
            QStringLiteral("update dept set name = 'x' || name, budget = budget * %1 where id in (1, 2, 3)").arg(i));
        EXPECT_EQ(other.kind, Tree::Statement::Kind::Update);
        EXPECT_EQ(other.sets.size(), 2);
    }
    ExpectShortQuery(kept);
}

TEST(EmbeddedSqlParser, AStatementThatFailsLateLeavesTheNextWhole)
{
    // Errors raised deep in the tree and after it, with many nodes made before them.
    const struct {
        const char* sql;
        int code;
    } failing[] = {
        {"select a, b + c * d, (select max(x) from t2 where t2.k = t.k) from t where a = 1 and b in (1, 2) c d", 933},
        {"select a, nvl(b, 0) from t where a = 1 and (b = 2 or c = ", 936},
        {"select a from t where a between 1", 905},
    };
    for (const auto& f : failing) {
        SCOPED_TRACE(f.sql);
        try {
            EmbeddedSqlParser::Parse(QString::fromLatin1(f.sql));
            ADD_FAILURE() << "parsed";
        } catch (const OraError& e) {
            EXPECT_EQ(e.ServerCode(), f.code);
        }
        ExpectShortQuery(EmbeddedSqlParser::Parse(kShort));
    }
}

TEST(EmbeddedSqlParser, ANumberLiteralIsReadWholeOrRefused)
{
    const struct {
        const char* literal;
        bool number;
    } cases[] = {
        {"5", true}, {"1.1", true}, {"12.50", true}, {"1.", true}, {"1e-5", true}, {"2.5E+3", true},
        {"123456789012345678901234567.5", true}, {"1.2.3", false}, {"12a", false}, {"1..2", false}, {"1.5x", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.literal);
        const QString sql = QStringLiteral("select %1 from dual").arg(QLatin1String(c.literal));
        try {
            const Tree::Statement s = EmbeddedSqlParser::Parse(sql);
            ASSERT_TRUE(c.number);
            const Tree::Expr& e = *s.query->items[0].expr;
            EXPECT_EQ(e.kind, Tree::Expr::Kind::Number);
            EXPECT_EQ(e.text, QLatin1String(c.literal));
        } catch (const OraError& e) {
            EXPECT_FALSE(c.number) << e.Description().toStdString();
            EXPECT_EQ(e.ServerCode(), 933);
        }
    }
}
