#include "companion/DefaultTNS.h"
#include "companion/RptCommon.h"

#include "common/MainOptions.h"
#include "common/SetVal.h"
#include "ora/OraDynaset.h"
#include "ora/core/OraTypes.h"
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
