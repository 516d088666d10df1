#include "common/FieldText.h"
#include "common/Versions.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/core/OraDateTimeValue.h"
#include "ora/core/OraLob.h"
#include "ora/core/OraLobLocator.h"
#include "ora/OraParameters.h"
#include "ora/OraSession.h"
#include "ora/core/OraTypes.h"
#include "support/ora/OdbcFixture.h"
#include "support/ora/ScriptedFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A value as an object attribute or collection element arrives.
struct FakeValue : DisplayValue {
    bool null = false, objectNull = false, refNull = false, throws = false;
    qint64 size = 0;
    QString text = "txt", dateTime = "2024-01-02 03:04:05.500000";
    void Check() const
    {
        if (throws)
            throw std::runtime_error("Object doesn't support this property or method");
    }
    bool IsNull() const override { Check(); return null; }
    bool IsObjectNull() const override { return objectNull; }
    bool IsRefNull() const override { return refNull; }
    qint64 Size() const override { return size; }
    QByteArray FirstBytes(qint64) const override { return {}; }
    QString DateTimeText() const override { return dateTime; }
    QString Text() const override { return text; }
};

struct Locator : OraLobLocator {
    bool null = false;
    qint64 size = 0;
    bool IsNull() const override { return null; }
    qint64 Size() override { return size; }
    QByteArray Read(qint64, qint64) override { throw std::logic_error("LOB content read for display"); }
    void Write(qint64, const QByteArray&) override {}
    void Trim(qint64) override {}
};

OraValue Lob(int type, bool null, qint64 size)
{
    auto loc = std::make_shared<Locator>();
    loc->null = null;
    loc->size = size;
    return OraValue::FromLob(std::make_shared<OraLob>(type, loc));
}

class FieldTextFixture : public ScriptedFixture {
protected:
    void SetUp() override
    {
        ScriptedFixture::SetUp();
        gOO4OMajorVersion = 19;
        gNotSupportedText = "<Not supported in Oracle client 9.2>";
        QLocale::setDefault(QLocale::c());
    }
    void TearDown() override
    {
        ScriptedFixture::TearDown();
        QLocale::setDefault(QLocale::system());
    }
    // One row of one column of the given type.
    OraDynasetPtr Row(int type, const OraValue& v)
    {
        driver->OnQuery("q", {ScriptedDriver::Column("C", type)}, {{v}});
        db = Open();
        auto dyn = db->CreateDynaset("q");
        dyn->MoveFirst();
        return dyn;
    }
};

} // namespace

TEST_F(FieldTextFixture, MarkersOfFields)
{
    QByteArray raw16(16, '\x55');
    raw16[0] = '\x00';
    raw16[1] = '\x1F';
    raw16[2] = '\xA0';
    struct Case { int type; OraValue value; QString expected; };
    const Case cases[] = {
        {1, OraValue(), ""},
        {1, OraValue("abc"), "abc"},
        {2, OraValue(42), "42"},
        {112, Lob(112, true, 0), "<CLOB-NULL>    "},
        {112, Lob(112, false, 0), "<CLOB-EMPTY>    "},
        {113, Lob(113, false, 1048576), "<BLOB-SIZE 1.00M>    "},
        {113, Lob(113, false, 3145728), "<BLOB-SIZE 3.00M>    "},
        {113, Lob(113, false, 1000), "<BLOB-SIZE 0.00M>    "},
        {112, Lob(112, false, qint64(1536) * 1048576), "<CLOB-SIZE 1,536.00M>    "},
        {114, Lob(114, false, 99), "<BFILE>    "},
        {114, Lob(114, true, 0), "<BFILE-NULL>    "},
        {23, OraValue::FromRaw(raw16), "001FA0" + QString("55").repeated(13)},
        {24, OraValue::FromRaw(QByteArray(20, '\xFF')), QString("FF").repeated(20)},
        {24, OraValue::FromRaw(QByteArray(21, '\x01')), QString("01").repeated(20) + "..."},
        {2000, OraValue::FromRaw(QByteArray(50000, '\x0A')), QString("0A").repeated(20) + "..."},
        {102, OraValue("x"), "<CURSOR>"},
        {250, OraValue("x"), "<RECORD>"},
        {1, OraValue(QStringLiteral("M\u00fcller")), QStringLiteral("M\u00fcller")},
        {1, OraValue(QStringLiteral("\u65e5\u672c")), QStringLiteral("\u65e5\u672c")},
        {2, OraValue(-1.25), "-1.25"},
        {2, OraValue(qint64(-9007199254740993)), "-9007199254740993"},
        // Dates by the short date and the long time format: the seconds stay.
        {12, OraValue(QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30))), "5 Mar 2024 10:20:30"},
        {12, OraValue(QDateTime(QDate(2024, 3, 5), QTime(0, 0))), "5 Mar 2024"},
    };
    for (const Case& c : cases) {
        auto dyn = Row(c.type, c.value);
        EXPECT_EQ(GetFieldText(dyn, 0), c.expected) << c.type << " " << c.expected.toStdString();
        // The writers' UTF-8 form says the same, appended to what is there.
        QByteArray out("x");
        AppendFieldTextUtf8(*dyn, 0, out);
        EXPECT_EQ(out, "x" + c.expected.toUtf8()) << c.type << " " << c.expected.toStdString();
    }
    EXPECT_EQ(QString("<CLOB-NULL>    ").size(), 15);
}

namespace {

// One row of every kind a list shows, read through a real driver: each column's text, and the
// writers' UTF-8 form of it appended to what is there.
void ExpectRowTexts(const OraDatabasePtr& db, const QString& create, const QStringList& expected)
{
    gOO4OMajorVersion = 19;
    QLocale::setDefault(QLocale::c());
    db->ExecuteSQL(create);
    db->Parameters().Add("d", OraValue(QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30))), OraParamDir::Input, OraType::Date);
    db->Parameters().Add("m", OraValue(QDateTime(QDate(2024, 3, 5), QTime(0, 0))), OraParamDir::Input, OraType::Date);
    const auto stamp = std::make_shared<OraDateTimeValue>(OraDateTimeValue::Parse(OraType::TimeStamp, "2024-03-05 10:20:30.5"));
    db->Parameters().Add("t", OraValue::FromDateTime(stamp), OraParamDir::Input, OraType::TimeStamp);
    db->ExecuteSQL("INSERT INTO FT_ROW VALUES (42, 2.5, -7.25, 0.5, 12345678901234567890123, -90071992547409, :d, :m, :t, "
                   "'M\u00fcller \u65e5\u672c', NULL, 'lob text', NULL)");
    auto dyn = db->CreateDynaset("SELECT * FROM FT_ROW", OraDyn::ReadOnly);
    ASSERT_FALSE(dyn->IsEOF()) << db->LastServerErrText().toStdString();
    ASSERT_EQ(dyn->Fields().Count(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(GetFieldText(*dyn, i), expected[i]) << dyn->Fields()[i].Name().toStdString();
        QByteArray out("x");
        AppendFieldTextUtf8(*dyn, i, out);
        EXPECT_EQ(out, "x" + expected[i].toUtf8()) << dyn->Fields()[i].Name().toStdString();
    }
    QLocale::setDefault(QLocale::system());
}

class FieldTextOdbc : public OdbcFixture {};

} // namespace

TEST(FieldTextDemo, EveryKindOfValueShowsItsText)
{
    const OraDatabasePtr db = OraSession::Create()->OpenDatabase("DEMO", "demo/demo");
    ExpectRowTexts(db,
                   "CREATE TABLE FT_ROW (A NUMBER, B NUMBER, C NUMBER, D NUMBER, E NUMBER, F NUMBER(20), G DATE, H DATE, "
                   "T TIMESTAMP, I VARCHAR2(40), J VARCHAR2(10), K CLOB, L CLOB)",
                   {"42", "2.5", "-7.25", ".5", "12345678901234567890123", "-90071992547409", "5 Mar 2024 10:20:30",
                    "5 Mar 2024", "2024-03-05 10:20:30.500000", "M\u00fcller \u65e5\u672c", "", "<CLOB-SIZE 0.00M>    ", "<CLOB-NULL>    "});
    // While a row is edited its changed fields show what Update will write, the others the row.
    auto dyn = db->CreateDynaset("SELECT A, I, J FROM FT_ROW");
    ASSERT_FALSE(dyn->IsEOF());
    dyn->Edit();
    dyn->Fields()[1].SetValue(OraValue("neu"));
    dyn->Fields()[2].SetValue(OraValue(qint64(7)));
    EXPECT_EQ(GetFieldText(*dyn, 0), "42");
    EXPECT_EQ(GetFieldText(*dyn, 1), "neu");
    EXPECT_EQ(GetFieldText(*dyn, 2), "7");
    dyn->CancelUpdate();
    EXPECT_EQ(GetFieldText(*dyn, 1), "M\u00fcller \u65e5\u672c");
    dyn.reset();
    db->ExecuteSQL("DROP TABLE FT_ROW");
}

TEST_F(FieldTextOdbc, EveryKindOfValueShowsItsText)
{
    ExpectRowTexts(db,
                   "create table FT_ROW (a number, b number, c number, d number, e number, f integer, g date, h date, "
                   "t timestamp, i varchar(40), j varchar(10), k clob, l clob)",
                   {"42", "2.5", "-7.25", "0.5", "1.23456789012346e+22", "-90071992547409", "5 Mar 2024 10:20:30",
                    "5 Mar 2024", "2024-03-05 10:20:30.500000000", "M\u00fcller \u65e5\u672c", "", "<CLOB-SIZE 0.00M>    ", "<CLOB-NULL>    "});
}

TEST_F(FieldTextFixture, DateTimeFollowsTheClientVersion)
{
    const auto ts = std::make_shared<OraDateTimeValue>(OraDateTimeValue::Parse(187, "2024-01-02 03:04:05.5"));
    const OraValue v = OraValue::FromDateTime(ts);
    gOO4OMajorVersion = 10;
    EXPECT_EQ(GetFieldText(Row(187, v), 0), ts->Value());
    gOO4OMajorVersion = 9;
    EXPECT_EQ(GetFieldText(Row(187, v), 0), v.ToString());

    FakeValue a;
    EXPECT_EQ(GetAttributeText(a, 187), "<Not supported in Oracle client 9.2>");
    EXPECT_EQ(GetElementText(a, 190), "<Not supported in Oracle client 9.2>");
    gOO4OMajorVersion = 10;
    EXPECT_EQ(GetAttributeText(a, 232), "2024-01-02 03:04:05.500000");
    EXPECT_EQ(GetElementText(a, 188), "2024-01-02 03:04:05.500000");
}

TEST_F(FieldTextFixture, FieldSelectionAndFailures)
{
    driver->OnQuery("q", {ScriptedDriver::Column("A"), ScriptedDriver::Column("B")}, {{OraValue("a1"), OraValue("b1")}});
    db = Open();
    auto dyn = db->CreateDynaset("q");
    dyn->MoveFirst();
    EXPECT_EQ(GetFieldText(dyn, -1, "b"), "b1");
    EXPECT_EQ(GetFieldText(dyn, 1, "A"), "b1"); // a position wins over the name
    EXPECT_FALSE(GetFieldText(dyn, 5).isEmpty());
    EXPECT_FALSE(GetFieldText(dyn, -1, "NOPE").isEmpty());

    dyn->MoveNext(); // past the last row
    ASSERT_TRUE(dyn->IsEOF());
    EXPECT_EQ(GetFieldText(dyn, -1, ""), "");
    EXPECT_EQ(GetFieldText(OraDynasetPtr(), -1, ""), "");
    const QString failure = GetFieldText(dyn, 0);
    EXPECT_FALSE(failure.isEmpty());
    EXPECT_NE(failure, "a1");
    QByteArray out;
    AppendFieldTextUtf8(*dyn, 0, out);
    EXPECT_EQ(out, failure.toUtf8());
}

TEST(FieldText, MarkersOfAttributesAndElements)
{
    auto v = [](auto set) { FakeValue f; set(f); return f; };
    struct Case { int type; FakeValue value; const char* attribute; const char* element; };
    const Case cases[] = {
        {1, v([](FakeValue& f) { f.null = true; }), "", ""},
        {23, v([](FakeValue&) {}), "<RAW>", "txt"},
        {110, v([](FakeValue& f) { f.refNull = true; }), "<REF-NULL>    ", "<REF-NULL>    "},
        {110, v([](FakeValue&) {}), "<REF>    ", "<REF>    "},
        {108, v([](FakeValue& f) { f.objectNull = true; }), "<OBJECT-NULL>    ", "<OBJECT-NULL>    "},
        {108, v([](FakeValue&) {}), "<OBJECT>    ", "<OBJECT>    "},
        {247, v([](FakeValue& f) { f.size = 3; }), "<VARRAY>", "txt"},
        {248, v([](FakeValue&) {}), "<TABLE>", "txt"},
        {113, v([](FakeValue& f) { f.size = 1048576; }), "<BLOB-1.00M>    ", "txt"},
        {112, v([](FakeValue& f) { f.size = 0; }), "<CLOB-EMPTY>    ", "txt"},
        {115, v([](FakeValue&) {}), "txt", "txt"},
        {122, v([](FakeValue& f) { f.objectNull = true; }), "txt", "<COLLECTION>    "},
        {2, v([](FakeValue& f) { f.throws = true; }), "Object doesn't support this property or method",
         "Object doesn't support this property or method"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetAttributeText(c.value, c.type), c.attribute) << c.type;
        EXPECT_EQ(GetElementText(c.value, c.type), c.element) << c.type;
    }
}

TEST(FieldText, CollectionFieldsCarryTheirSize)
{
    FakeValue f;
    f.size = 3;
    EXPECT_EQ(FieldDisplayText(f, 247), "<VARRAY-SIZE 3>    ");
    EXPECT_EQ(FieldDisplayText(f, 247).size(), 19);
    f.size = 12345;
    EXPECT_EQ(FieldDisplayText(f, 251), "<TABLE-SIZE 12345>    ");
    f.objectNull = true;
    EXPECT_EQ(FieldDisplayText(f, 248), "<TABLE-NULL>");
    EXPECT_EQ(FieldDisplayText(f, 247), "<VARRAY-NULL>");
}

TEST(FieldText, BytesToHexAndNumericTypes)
{
    EXPECT_EQ(BytesToHex(QByteArray("\x00\x1F\xA0\xFF", 4), 4), "001FA0FF");
    EXPECT_EQ(BytesToHex(QByteArray("\x00\x1F\xA0\xFF", 4), 2), "001F");
    EXPECT_EQ(BytesToHex(QByteArray("ab"), 0), "");
    EXPECT_EQ(BytesToHex(QByteArray("ab"), 3), ""); // beyond the array: nothing, not a part
    for (int t : {2, 3, 4, 7, 8, 21, 22, 25, 26, 27, 28, 29, 68})
        EXPECT_TRUE(IsNumericOraType(t)) << t;
    for (int t : {1, 12, 23, 96, 112, 187, 0, -1})
        EXPECT_FALSE(IsNumericOraType(t)) << t;
}

TEST(Versions, ReleaseAndMajorNumbers)
{
    struct Case { const char* text; const char* release; int major; };
    const Case cases[] = {
        {"Oracle9i Enterprise Edition Release 9.2.0.1.0 - Production", "9.2.0.1.0", 9},
        {"Oracle Database 10g Release 10.2.0.1.0 - Production", "10.2.0.1.0", 10},
        {"Oracle Database 19c Release 19.0.0.0.0", "", 0}, // nothing after the number
        {"Oracle Database release 19.0.0.0.0 - x", "", 0},
        {"", "", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReleaseNumber(c.text), c.release) << c.text;
        EXPECT_EQ(MajorNumber(ReleaseNumber(c.text), 0), c.major) << c.text;
    }
    EXPECT_EQ(MajorNumber("", 100), 100);
    EXPECT_EQ(MajorNumber("x.1", 100), 100);
    EXPECT_EQ(MajorNumber("12", 100), 12);
    EXPECT_EQ(GetRDBMSVersion(nullptr), "");
    EXPECT_EQ(GetRDBMSMajorVersion(nullptr), 0);
    EXPECT_EQ(GetOO4OMajorVersion(), MajorNumber(GetOO4OVersion(), 100));
}

TEST(FieldText, LobSizeGroupsThousandsInTheUsersLocale)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(LobSizeText(qint64(1536) * 1048576), "1.536,00");
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(LobSizeText(qint64(1536) * 1048576), "1,536.00");
    EXPECT_EQ(LobSizeText(1000), "0.00");
    QLocale::setDefault(QLocale::system());
}
