// Query rows as a text table, on the demo instance.
#include "sql/engine/TextRows.h"

#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraField.h"
#include "ora/OraFields.h"
#include "ora/OraSession.h"
#include "support/QtPrint.h"

#include <gtest/gtest.h>

namespace {

TEST(TextRows, ColumnWidthsAndAlignmentByType)
{
    const struct {
        int type, maxSize, width;
        const char* align;
    } cases[] = {
        {2, 22, 22, "Right"},  {8, 0, 30, "Right"},   {12, 7, 10, "Right"},  {12, 19, 19, "Right"},
        {23, 2000, 30, "Left"}, {102, 0, 30, "Left"}, {112, 4000, 30, "Left"}, {113, 0, 30, "Left"},
        {247, 0, 30, "Left"},  {250, 0, 30, "Left"},  {1, 25, 25, "Left"},   {96, 10, 10, "Left"},
    };
    for (const auto& c : cases) {
        int width = 0;
        QString align;
        TextRows::ColumnLayout(c.type, c.maxSize, width, align);
        EXPECT_EQ(width, c.width) << c.type;
        EXPECT_EQ(align, QString::fromLatin1(c.align)) << c.type;
    }
}

class TextRowsDemo : public ::testing::Test {
protected:
    void SetUp() override
    {
        session = OraSession::Create();
        db = session->OpenDatabase("DEMO", "DEMO", "demo");
    }
    OraSessionPtr session;
    OraDatabasePtr db;
};

TEST_F(TextRowsDemo, HeaderDashesRowsAndCount)
{
    OraDynasetPtr d = db->CreateDynaset("select emp_id, last_name, notes from employees where emp_id = 100");
    ASSERT_FALSE(d->IsEOF());
    const int idWidth = d->Fields()[0].OraMaxSize();
    const int nameWidth = d->Fields()[1].OraMaxSize();
    const QString lastName = d->Fields()[1].Value().ToString();
    const QString text = TextRows::FormatRowsAsText(d);
    const QStringList lines = text.split("\r\n");
    ASSERT_EQ(lines.size(), 5) << qPrintable(text);
    EXPECT_EQ(lines[0], QString("EMP_ID").rightJustified(idWidth) + ' ' + QString("LAST_NAME").leftJustified(nameWidth) +
                            ' ' + QString("NOTES").leftJustified(30) + ' ');
    EXPECT_EQ(lines[1], QString(idWidth, '-') + ' ' + QString(nameWidth, '-') + ' ' + QString(30, '-') + ' ');
    EXPECT_TRUE(lines[2].startsWith(QString("100").rightJustified(idWidth) + ' ' + lastName.leftJustified(nameWidth) + ' '))
        << qPrintable(lines[2]);
    EXPECT_EQ(lines[3], "1 rows selected");
    EXPECT_TRUE(d->IsEOF());
}

TEST_F(TextRowsDemo, NoRowsAndANullValue)
{
    OraDynasetPtr d = db->CreateDynaset("select location from departments where 1 = 0");
    const int width = d->Fields()[0].OraMaxSize();
    EXPECT_EQ(TextRows::FormatRowsAsText(d), QString("LOCATION").leftJustified(width) + " \r\n" + QString(width, '-') +
                                                 " \r\n0 rows selected\r\n");
    // A row with a null, made in this session and rolled back.
    session->BeginTrans();
    db->ExecuteSQL("insert into departments (dept_id, name, location) values (908, 'No place', null)");
    OraDynasetPtr n = db->CreateDynaset("select location from departments where dept_id = 908");
    ASSERT_FALSE(n->IsEOF());
    ASSERT_TRUE(n->Fields()[0].Value().IsNull());
    EXPECT_EQ(TextRows::FormatRowsAsText(n).split("\r\n").value(2), QString(width + 1, ' '));
    session->ResetTrans();
}

TEST_F(TextRowsDemo, ANameLongerThanItsColumnPushesTheHeaderOnly)
{
    session->BeginTrans();
    db->ExecuteSQL("create table text_rows_narrow (description varchar2(2), n number(3))");
    db->ExecuteSQL("insert into text_rows_narrow values ('ab', 7)");
    OraDynasetPtr d = db->CreateDynaset("select description, n from text_rows_narrow");
    const QString text = TextRows::FormatRowsAsText(d);
    db->ExecuteSQL("drop table text_rows_narrow");
    session->ResetTrans();
    ASSERT_EQ(d->Fields()[0].OraMaxSize(), 2);
    const int nWidth = d->Fields()[1].OraMaxSize();
    const QStringList lines = text.split("\r\n");
    ASSERT_EQ(lines.size(), 5) << qPrintable(text);
    EXPECT_EQ(lines[0], "DESCRIPTION " + QString("N").rightJustified(nWidth) + ' ');
    EXPECT_EQ(lines[1], "-- " + QString(nWidth, '-') + ' ');
    EXPECT_EQ(lines[2], "ab " + QString("7").rightJustified(nWidth) + ' ');
}

} // namespace
