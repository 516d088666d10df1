// An array INSERT on the demo instance, as an import sends its rows: each element a row, with
// the server's column rules and errors, whether the table has triggers of its own or none.
#include "support/ora/DemoQueries.h"

#include <gtest/gtest.h>

namespace {
constexpr int kRows = 100; // long enough for the engine's array path without triggers

// Binds kRows texts per column, element i of column c made by value(c, i).
void BindRows(const OraDatabasePtr& db, const QStringList& columns, const std::function<QString(int, int)>& value)
{
    for (int c = 0; c < columns.size(); ++c) {
        db->Parameters().Remove(columns[c]);
        OraParameter& p = db->Parameters().AddTable(columns[c], OraParamDir::Input, OraType::Varchar2, kRows, 40);
        for (int i = 0; i < kRows; ++i) {
            const QString v = value(c, i);
            p.SetElementValue(i, v.isNull() ? OraValue() : OraValue(v));
        }
    }
}
int Count(const OraDatabasePtr& db, const QString& table)
{
    return Rows(db, QStringLiteral("select count(*) from ") + table).value(0).toInt();
}
} // namespace

// Values fitted as the columns keep them; the first bad element stops the statement with the
// error the row's trigger gave before, the rows ahead of it kept: a conversion error before a
// value too large, and of two values too large the one first in the table.
TEST(EmbeddedArrayInsert, RowsTakeTheColumnRulesAndTheFirstBadRowStops)
{
    auto db = Logon();
    db->ExecuteSQL(QStringLiteral("create table ai_people (id number(5), name varchar2(6), amount number(6,2), hired date,"
                                  " code char(3))"));
    // The columns named in another order than the table's.
    const QStringList columns = {QStringLiteral("code"), QStringLiteral("id"), QStringLiteral("amount"), QStringLiteral("hired"),
                                 QStringLiteral("name")};
    const QString insert = QStringLiteral("insert into ai_people (code, id, amount, hired, name)"
                                          " values (:code, :id, :amount, to_date(:hired, 'MM/DD/YYYY'), :name)");
    const auto good = [](int c, int i) {
        switch (c) {
        case 0: return i % 2 ? QStringLiteral("A") : QStringLiteral("ABC");
        case 1: return QString::number(i + 1);
        case 2: return QStringLiteral("%1.345").arg(i);
        case 3: return QStringLiteral("03/14/2020");
        default: return i == 7 ? QString() : QStringLiteral("N%1").arg(i);
        }
    };
    BindRows(db, columns, good);
    EXPECT_EQ(db->ExecuteSQL(insert), kRows) << db->LastServerErrText().toStdString();
    EXPECT_EQ(Rows(db, QStringLiteral("select id, '[' || code || ']', amount, to_char(hired, 'YYYY-MM-DD HH24:MI:SS'), name"
                                      " from ai_people where id in (2, 8, 100) order by id")),
              QStringList({QStringLiteral("2|[A  ]|1.35|2020-03-14 00:00:00|N1"), QStringLiteral("8|[A  ]|7.35|2020-03-14 00:00:00|"),
                           QStringLiteral("100|[A  ]|99.35|2020-03-14 00:00:00|N99")}));

    struct Case {
        const char* name;
        const char* code;
        const char* amount;
        const char* hired;
        const char* error;
    };
    const Case cases[] = {
        {"ABCDEFG", nullptr, nullptr, nullptr, "ORA-12899: value too large for column \"DEMO\".\"AI_PEOPLE\".\"NAME\" (actual: 7, maximum: 6)"},
        {nullptr, "ABCD", nullptr, nullptr, "ORA-12899: value too large for column \"DEMO\".\"AI_PEOPLE\".\"CODE\" (actual: 4, maximum: 3)"},
        {"äöüx", nullptr, nullptr, nullptr, "ORA-12899: value too large for column \"DEMO\".\"AI_PEOPLE\".\"NAME\" (actual: 7, maximum: 6)"},
        {nullptr, nullptr, "x", nullptr, "ORA-01722: invalid number"},
        {nullptr, nullptr, "12345.6", nullptr, "ORA-01438: value larger than specified precision allowed for this column"},
        {"ABCDEFG", nullptr, nullptr, "13/45/2020", "ORA-01843: not a valid month"},
        {"ABCDEFG", nullptr, "x", nullptr, "ORA-01722: invalid number"},
        {"ABCDEFG", "ABCD", nullptr, nullptr, "ORA-12899: value too large for column \"DEMO\".\"AI_PEOPLE\".\"NAME\" (actual: 7, maximum: 6)"},
    };
    for (const Case& k : cases) {
        db->ExecuteSQL(QStringLiteral("delete from ai_people"));
        BindRows(db, columns, [&](int c, int i) {
            const char* bad[] = {k.code, nullptr, k.amount, k.hired, k.name};
            return i == 40 && bad[c] ? QString::fromUtf8(bad[c]) : good(c, i);
        });
        QString text;
        EXPECT_NE(ErrorCode([&] { db->ExecuteSQL(insert); }, &text), 0) << k.error;
        EXPECT_EQ(text, QString::fromUtf8(k.error));
        EXPECT_EQ(Count(db, QStringLiteral("ai_people")), 40) << k.error;
        // The next statement's rows start clean.
        BindRows(db, columns, good);
        EXPECT_EQ(db->ExecuteSQL(insert), kRows) << k.error << " " << db->LastServerErrText().toStdString();
    }
    for (const QString& c : columns)
        db->Parameters().Remove(c);
    db->ExecuteSQL(QStringLiteral("drop table ai_people"));
}

// A table with a key and a trigger of its own: every row still goes through both.
TEST(EmbeddedArrayInsert, TablesWithKeysAndTriggersKeepThem)
{
    auto db = Logon();
    db->ExecuteSQL(QStringLiteral("create table ai_keys (id number(5) primary key, name varchar2(6))"));
    db->ExecuteSQL(QStringLiteral("create or replace trigger ai_keys_upper before insert on ai_keys for each row"
                                  " begin :new.name := upper(:new.name); end;"));
    const QStringList columns = {QStringLiteral("id"), QStringLiteral("name")};
    const QString insert = QStringLiteral("insert into ai_keys (id, name) values (:id, :name)");
    BindRows(db, columns, [](int c, int i) { return c == 0 ? QString::number(i) : QStringLiteral("n%1").arg(i); });
    EXPECT_EQ(db->ExecuteSQL(insert), kRows) << db->LastServerErrText().toStdString();
    EXPECT_EQ(Rows(db, QStringLiteral("select count(*) from ai_keys where name = upper(name) and name like 'N%'")).value(0),
              QString::number(kRows));

    db->ExecuteSQL(QStringLiteral("delete from ai_keys"));
    BindRows(db, columns, [](int c, int i) { return c == 0 ? (i == 30 ? QString() : QString::number(i)) : QStringLiteral("n"); });
    QString text;
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL(insert); }, &text), 1400);
    EXPECT_EQ(text, QStringLiteral("ORA-01400: cannot insert NULL into (\"DEMO\".\"AI_KEYS\".\"ID\")"));
    // The elements before the failing one stay, as without a trigger.
    EXPECT_EQ(Count(db, QStringLiteral("ai_keys")), 30);

    db->ExecuteSQL(QStringLiteral("delete from ai_keys"));
    BindRows(db, columns, [](int c, int i) { return c == 0 ? QString::number(i) : i == 20 ? QStringLiteral("abcdefg") : QStringLiteral("n"); });
    EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL(insert); }, &text), 12899);
    EXPECT_EQ(text, QStringLiteral("ORA-12899: value too large for column \"DEMO\".\"AI_KEYS\".\"NAME\" (actual: 7, maximum: 6)"));
    EXPECT_EQ(Count(db, QStringLiteral("ai_keys")), 20);

    // The failing element's own trigger work goes back with it, the others' stays; a first
    // element failing leaves nothing.
    db->ExecuteSQL(QStringLiteral("delete from ai_keys"));
    db->ExecuteSQL(QStringLiteral("create table ai_log (id number)"));
    db->ExecuteSQL(QStringLiteral("create or replace trigger ai_keys_upper before insert on ai_keys for each row"
                                  " begin insert into ai_log values (:new.id); :new.name := upper(:new.name); end;"));
    for (const int bad : {30, 0}) {
        db->ExecuteSQL(QStringLiteral("delete from ai_keys"));
        db->ExecuteSQL(QStringLiteral("delete from ai_log"));
        BindRows(db, columns, [&](int c, int i) { return c == 0 ? QString::number(i) : i == bad ? QStringLiteral("abcdefg") : QStringLiteral("n"); });
        EXPECT_EQ(ErrorCode([&] { db->ExecuteSQL(insert); }), 12899) << bad;
        EXPECT_EQ(Count(db, QStringLiteral("ai_keys")), bad);
        EXPECT_EQ(Count(db, QStringLiteral("ai_log")), bad);
    }
    for (const QString& c : columns)
        db->Parameters().Remove(c);
    db->ExecuteSQL(QStringLiteral("drop table ai_keys"));
    db->ExecuteSQL(QStringLiteral("drop table ai_log"));
}
