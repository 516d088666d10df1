#include "sql/frmVariables.h"

#include "controls/shared/ucEditGrid.h"
#include "sql/engine/VariableList.h"

#include <QPushButton>
#include <QGuiApplication>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
// The names the dialog shows after a scan, in order.
QStringList Shown(const frmVariables& f)
{
    QStringList out;
    for (const auto& r : f.List().Rows())
        if (r.named)
            out << r.name;
    return out;
}
} // namespace

TEST(frmVariables, ScannersFindTheNamesOfTheirKind)
{
    struct Case {
        const char* sql;
        bool isScript;
        QStringList names;
    };
    const Case cases[] = {
        {"select * from t where a = :id and b = :ID", false, {"ID"}},
        {"select ':x', \":y\" from t -- :z\r\n/* :w */ where a = :v", false, {"V"}},
        {"begin x := 1; end;", false, {}},
        {"select :a:b from dual", false, {"A:B", "B"}},
        {"where a=:p1\r\nand b=:p2", false, {"P1", "P2"}},
        {"where a=:p1\nand b=:p2", false, {"P1", "P2"}},
        {"select '&lit' from dual", true, {"&lit"}},
        {"select &&dbl, &Name, &name from dual", true, {"&dbl", "&Name", "&name"}},
        // A name ends at the character after it, which may start the next one.
        {"select &a&b from dual", true, {"&a", "&b"}},
        {"select &a.&b from dual", true, {"&a", "&b"}},
        {"@script &1 &2", true, {"&1", "&2"}},
        {"select & from dual where x = &&", true, {}},
        {"select :bind, &subst from dual", true, {"&subst"}},
        {"select :bind, &subst from dual", false, {"BIND"}},
    };
    for (const Case& c : cases) {
        VariableList list;
        frmVariables f;
        f.SetList(&list);
        QString sql = QString::fromLatin1(c.sql);
        const bool found = f.AddVariables(sql, c.isScript);
        EXPECT_EQ(found, !c.names.isEmpty()) << c.sql;
        EXPECT_EQ(Shown(f), c.names) << c.sql;
        EXPECT_EQ(sql, QString::fromLatin1(c.sql) + QLatin1Char(' ')) << c.sql;
    }
}

TEST(frmVariables, ATextWithoutMarksLeavesThePreviousScanAlone)
{
    VariableList list;
    frmVariables f;
    f.SetList(&list);
    QString first = QStringLiteral("select :a from dual");
    ASSERT_TRUE(f.AddVariables(first, false));
    QString plain = QStringLiteral("select 1 from dual");
    EXPECT_FALSE(f.AddVariables(plain, false));
    EXPECT_EQ(plain, QStringLiteral("select 1 from dual"));
    EXPECT_EQ(Shown(f), QStringList{QStringLiteral("A")});
    QString empty;
    EXPECT_FALSE(f.AddVariables(empty, false));
    EXPECT_TRUE(empty.isEmpty());
}

TEST(frmVariables, ValuesStayAndAreAskedAgainOnlyAfterClearVariables)
{
    VariableList list;
    frmVariables f;
    f.SetList(&list);
    QString sql = QStringLiteral("select :a, :b from dual");
    ASSERT_TRUE(f.AddVariables(sql, false));
    EXPECT_FALSE(f.isAllAssigned());
    for (auto& r : list.Rows()) {
        r.value = r.name + QStringLiteral("-value");
        r.assigned = true;
    }
    f.LoadGrid();
    EXPECT_TRUE(f.isAllAssigned());
    f.ClearVariables();
    EXPECT_FALSE(f.isAllAssigned());
    QString again = QStringLiteral("select :b from dual");
    f.AddVariables(again, false);
    EXPECT_EQ(list.Rows().at(list.Find(QStringLiteral("B"))).value, QStringLiteral("B-value"));
    // An existing name keeps its value.
    f.AddAVar(QStringLiteral("B"), QStringLiteral("other"));
    EXPECT_EQ(list.Rows().at(list.Find(QStringLiteral("B"))).value, QStringLiteral("B-value"));
    f.DelAVar(QStringLiteral("A"));
    EXPECT_EQ(list.Find(QStringLiteral("A")), -1);
}

TEST(frmVariables, CharactersOfASubstitutionName)
{
    struct Case {
        const char* ch;
        bool ok;
    };
    const Case cases[] = {{"a", true}, {"Z", true}, {"0", true}, {"9", true}, {"_", true}, {".", false},
                          {"&", false}, {" ", false}, {"", false}, {"ab", false}, {"$", false}};
    for (const Case& c : cases)
        EXPECT_EQ(frmVariables::isVChar(QString::fromLatin1(c.ch)), c.ok) << c.ch;
}

TEST(frmVariables, RunWritesTheTypedValuesBackAndLobRowsTakeTheirMarker)
{
    VariableList list;
    frmVariables f;
    QString sql = QStringLiteral("begin :c := f(:n); end;");
    f.SetList(&list);
    ASSERT_TRUE(f.AddVariables(sql, false));
    EXPECT_TRUE(frmVariables::SuppliedByCaller(QStringLiteral("CLOB")));
    EXPECT_TRUE(frmVariables::SuppliedByCaller(QStringLiteral("Cursor")));
    EXPECT_FALSE(frmVariables::SuppliedByCaller(QStringLiteral("Long Raw")));

    // Typed while the dialog shows: rows follow the list, C then N.
    QString firstName;
    QTimer::singleShot(0, &f, [&] {
        ucEditGrid* g = f.Grid();
        firstName = g->GetTextMatrix(1, 2);
        g->SetTextMatrix(1, 5, QStringLiteral("CLOB"));
        g->SetTextMatrix(2, 3, QStringLiteral("42"));
        g->SetTextMatrix(2, 5, QStringLiteral("Integer"));
        f.RunButton()->click();
    });
    EXPECT_TRUE(f.ShowFor(list));
    EXPECT_EQ(f.rtn, 1);
    EXPECT_EQ(firstName, QStringLiteral("C"));
    const auto& rows = list.Rows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).type, QStringLiteral("CLOB"));
    EXPECT_EQ(rows.at(0).value, QStringLiteral("<CLOB>"));
    EXPECT_EQ(rows.at(1).value, QStringLiteral("42"));
    EXPECT_EQ(rows.at(1).type, QStringLiteral("Integer"));

    // Asked in the middle of a run, which keeps the hourglass: the dialog shows the normal
    // pointer, and the hourglass comes back after it.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    Qt::CursorShape over = Qt::WaitCursor;
    QTimer::singleShot(0, &f, [&] {
        over = QGuiApplication::overrideCursor()->shape();
        f.CancelButton()->click();
    });
    EXPECT_FALSE(f.ShowFor(list));
    EXPECT_EQ(f.rtn, 0);
    EXPECT_EQ(over, Qt::ArrowCursor);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QGuiApplication::restoreOverrideCursor();
}
