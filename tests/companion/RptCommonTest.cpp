#include "companion/DefaultTNS.h"
#include "companion/RptCommon.h"

#include "common/MainOptions.h"
#include "common/SetVal.h"
#include "ora/OraDynaset.h"
#include "ora/core/OraTypes.h"
#include "support/ora/DemoQueries.h"
#include "support/ora/OdbcFixture.h"
#include "support/ora/ScriptedFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>
#include <QMimeData>

#include <gtest/gtest.h>

namespace {

struct FieldStringFixture : ScriptedFixture {
    void SetUp() override
    {
        ScriptedFixture::SetUp();
        QLocale::setDefault(QLocale::c());
    }
    void TearDown() override
    {
        ScriptedFixture::TearDown();
        QLocale::setDefault(QLocale::system());
    }
    OraDynasetPtr Row(int type, const OraValue& v)
    {
        driver->OnQuery("q", {ScriptedDriver::Column("C", type)}, {{v}});
        db = Open();
        OraDynasetPtr dyn = db->CreateDynaset("q");
        dyn->MoveFirst();
        return dyn;
    }
};

} // namespace

TEST_F(FieldStringFixture, FieldsByTheirColumnKind)
{
    QByteArray eight("\x00\x01\xAB\xCD\xEF\x10\x7F\xFF", 8);
    struct Case { int type; OraValue value; QString expected; };
    const Case cases[] = {
        {OraType::Raw, OraValue::FromRaw(eight), "0001ABCDEF107FFF"},
        {OraType::Raw, OraValue::FromRaw(QByteArray(21, '\x5A')), QString("5A").repeated(20) + "..."},
        {OraType::LongRaw, OraValue::FromRaw(QByteArray(20, '\x01')), QString("01").repeated(20)},
        // Beyond any 16-bit size: still the first bytes, never an error text.
        {OraType::LongRaw, OraValue::FromRaw(QByteArray(40000, '\xC3')), QString("C3").repeated(20) + "..."},
        {OraType::Raw, OraValue(), ""},
        {OraType::Object, OraValue("anything"), "<OBJECT>"},
        {OraType::Object, OraValue(), "<OBJECT>"},
        {OraType::Number, OraValue(), ""},
        {OraType::Varchar2, OraValue(), ""},
        {OraType::Varchar2, OraValue("text"), "text"},
        {OraType::Number, OraValue(12.5), "12.5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetFieldString(Row(c.type, c.value), 0), c.expected) << c.type << " " << c.expected.toStdString();
}

TEST_F(FieldStringFixture, NumbersAndDatesInTheUsersLocale)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(GetFieldString(Row(OraType::Number, OraValue(1234.5)), 0), "1234,5");
    const QDate day(2024, 3, 9);
    EXPECT_EQ(GetFieldString(Row(OraType::Date, OraValue(QDateTime(day, QTime(0, 0)))), 0),
              QLocale().toString(day, QLocale::ShortFormat));
}

TEST_F(FieldStringFixture, ABadIndexOrNoRowGivesTheErrorText)
{
    OraDynasetPtr dyn = Row(OraType::Varchar2, OraValue("x"));
    EXPECT_EQ(GetFieldString(dyn, 1), "Invalid field index: 1");
    EXPECT_EQ(GetFieldString(dyn, -1), "Invalid field index: -1");
    dyn->MoveNext();
    ASSERT_TRUE(dyn->IsEOF());
    EXPECT_FALSE(GetFieldString(dyn, 0).isEmpty());
    EXPECT_FALSE(GetFieldString(OraDynasetPtr(), 0).isEmpty());
}

namespace {

// Every row's cells as GetFieldString gives them, joined by "|".
QStringList FieldStrings(const OraDatabasePtr& db, const QString& sql)
{
    QStringList out;
    OraDynasetPtr dyn = db->CreateDynaset(sql, 0);
    for (; !dyn->IsEOF(); dyn->MoveNext()) {
        QStringList cells;
        for (int i = 0; i < dyn->Fields().Count(); ++i)
            cells << GetFieldString(dyn, i);
        out << cells.join('|');
    }
    return out;
}

struct LocaleScope {
    explicit LocaleScope(const QLocale& l) { QLocale::setDefault(l); }
    ~LocaleScope() { QLocale::setDefault(QLocale::system()); }
};

const QByteArray kBytes = QByteArray::fromHex("00010203040506070809AABBCCDDEEFF0011223344556677");

} // namespace

// The demo's collections, objects and BLOBs read as text that never passes for NULL; a BLOB
// shows its first bytes and its length however long it is, a date its seconds.
TEST(FieldStringOnTheDemo, StructuredValuesBlobsAndDates)
{
    const LocaleScope english(QLocale(QLocale::English, QLocale::UnitedStates));
    OraDatabasePtr db = Logon();
    EXPECT_EQ(FieldStrings(db, "SELECT CONTACT_ID, ADDRESS, PHONES, NOTES FROM CONTACTS ORDER BY 1"),
              QStringList({"1|<OBJECT>|<VARRAY-SIZE 2>|<TABLE-SIZE 2>", "2|<OBJECT>|<VARRAY-SIZE 1>|<TABLE-SIZE 0>",
                           "3|<OBJECT>|<VARRAY-NULL>|<TABLE-NULL>"}));

    db->ExecuteSQL("CREATE TABLE FIELD_PROBE (ID NUMBER, B BLOB, D DATE)");
    db->Parameters().Add("b", OraValue::FromRaw(kBytes), OraParamDir::Input, OraType::Blob);
    db->ExecuteSQL("INSERT INTO FIELD_PROBE VALUES (1, :b, TO_DATE('2024-03-09 14:05:07', 'YYYY-MM-DD HH24:MI:SS'))");
    db->Parameters()["b"].SetValue(OraValue::FromRaw(QByteArray(3 << 20, '\x7F')));
    db->ExecuteSQL("INSERT INTO FIELD_PROBE VALUES (2, :b, TO_DATE('2024-03-09', 'YYYY-MM-DD'))");
    db->Parameters()["b"].SetValue(OraValue::FromRaw(QByteArray::fromHex("ABCD")));
    db->ExecuteSQL("INSERT INTO FIELD_PROBE VALUES (3, :b, NULL)");
    db->ExecuteSQL("INSERT INTO FIELD_PROBE VALUES (4, NULL, NULL)");
    EXPECT_EQ(FieldStrings(db, "SELECT ID, B, D FROM FIELD_PROBE ORDER BY 1"),
              QStringList({"1|00010203040506070809AABBCCDDEEFF00112233... (24 bytes)|3/9/24 2:05:07 PM",
                           "2|" + QString("7F").repeated(20) + "... (3,145,728 bytes)|3/9/24", "3|ABCD (2 bytes)|",
                           "4||"}));
}

using FieldStringOverOdbc = OdbcFixture;

TEST_F(FieldStringOverOdbc, ABlobShowsItsFirstBytesAndLength)
{
    const LocaleScope english(QLocale(QLocale::English, QLocale::UnitedStates));
    db->ExecuteSQL("create table t (id integer, b blob)");
    db->Parameters().Add("b", OraValue::FromRaw(kBytes + QByteArray(40000, '\x01')), OraParamDir::Input, OraType::Blob);
    db->ExecuteSQL("insert into t values (1, :b)");
    db->Parameters()["b"].SetValue(OraValue::FromRaw(QByteArray::fromHex("0A0B0C")));
    db->ExecuteSQL("insert into t values (2, :b)");
    db->ExecuteSQL("insert into t values (3, null)");
    EXPECT_EQ(FieldStrings(db, "select id, b from t order by id"),
              QStringList({"1|00010203040506070809AABBCCDDEEFF00112233... (40,024 bytes)", "2|0A0B0C (3 bytes)", "3|"}));
}

TEST(CompanionRoutines, ClipboardTakesThePlainTextAlone)
{
    QClipboard* cb = QGuiApplication::clipboard();
    auto* rich = new QMimeData;
    rich->setHtml("<b>old</b>");
    rich->setText("old");
    cb->setMimeData(rich);
    SetClipboardText("a\tb\rc\td");
    EXPECT_EQ(cb->text(), "a\tb\rc\td");
    EXPECT_FALSE(cb->mimeData()->hasHtml());
}

TEST(CompanionRoutines, DefaultTnsIsTakenAsStored)
{
    const QString key = kTvkKey + "\\general";
    gDefaultTNS = "stale";
    LoadDefaultTNS();
    EXPECT_EQ(gDefaultTNS, "");
    SetRegValue(HKEY_CURRENT_USER, key, "DefaultTNS", "  /opt/net/tnsnames.ora ");
    LoadDefaultTNS();
    EXPECT_EQ(gDefaultTNS, "  /opt/net/tnsnames.ora ");
    gDefaultTNS.clear();
}
