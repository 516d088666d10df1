// A formatted statement must mean what it meant: the demo gives the same rows for both.
#include "controls/sqltext/SqlFormatter.h"
#include "common/FieldText.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraSession.h"

#include <gtest/gtest.h>

namespace {
QStringList Rows(OraDatabase& db, const QString& sql)
{
    QStringList out;
    auto dyn = db.CreateDynaset(sql, 0);
    while (!dyn->IsEOF()) {
        QStringList cols;
        for (int c = 0; c < dyn->Fields().Count(); ++c)
            cols << GetFieldText(*dyn, c);
        out << cols.join('|');
        dyn->MoveNext();
    }
    return out;
}
} // namespace

TEST(FormattedRun, SubQueriesCommentsAndQuotedLiteralsGiveTheSameRows)
{
    auto db = OraSession::Create()->OpenDatabase("DEMO", "demo/demo");
    const char* const statements[] = {
        "select d.name, (select max(e.salary) from (select salary, dept_id from employees) e "
        "where e.dept_id = d.dept_id) top, q'[it's  a select]' note from departments d -- a comment\n"
        "where d.dept_id in (select dept_id from employees) order by 1",
        "select emp_id from employees union -- c\nall select emp_id from employees order by 1",
        "select case when salary > 5000 then 'hi' else 'lo' end band, count(*) n from "
        "(select salary from employees) group by case when salary > 5000 then 'hi' else 'lo' end order by 1",
        "select last_name /* who */, 'a  b' from employees where emp_id in (select min(emp_id) from employees "
        "minus select max(emp_id) from employees) order by 1",
    };
    for (const char* s : statements) {
        const QString text = QString::fromUtf8(s);
        const QString formatted = FormatSQL(text);
        SCOPED_TRACE(formatted.toStdString());
        const QStringList before = Rows(*db, text);
        EXPECT_FALSE(before.isEmpty());
        EXPECT_EQ(Rows(*db, formatted), before);
    }
}
