// TIMESTAMP, TIMESTAMP WITH [LOCAL] TIME ZONE and INTERVAL columns on the demo instance:
// declared, filled, described, formatted and written back as Oracle does it.
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraSession.h"
#include "ora/core/OraDateTimeValue.h"
#include "ora/core/OraError.h"
#include "ora/core/OraTypes.h"

#include <gtest/gtest.h>

namespace {

class EmbeddedDateTimes : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = OraSession::Create()->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("demo/demo"));
        db->ExecuteSQL(QStringLiteral(
            "create table dt (id number primary key, ts timestamp, t2 timestamp(2), tz timestamp(3) with time zone,"
            " lt timestamp with local time zone, ds interval day to second, d3 interval day(3) to second(0),"
            " ym interval year to month)"));
        db->ExecuteSQL(QStringLiteral(
            "insert into dt values (1, timestamp '2024-03-05 10:20:30.123456789', timestamp '2024-03-05 10:20:30.125',"
            " to_timestamp_tz('2024-03-05 10:20:30.5 +02:00', 'YYYY-MM-DD HH24:MI:SS.FF TZH:TZM'), null,"
            " interval '1 02:03:04.5' day to second, interval '100 02:03:04' day(3) to second, interval '1-2' year to month)"));
    }

    QString First(const QString& sql)
    {
        auto dyn = db->CreateDynaset(sql, OraDyn::ReadOnly);
        return dyn->IsEOF() ? QStringLiteral("<none>") : dyn->Fields()[0].Value().ToInvariantString();
    }

    int ErrorOf(const QString& sql)
    {
        try {
            First(sql);
        } catch (const OraError& e) {
            return e.ServerCode();
        }
        return 0;
    }

    OraDatabasePtr db;
};

} // namespace

TEST_F(EmbeddedDateTimes, ColumnsAreDescribedAndShownWithTheirPrecision)
{
    auto dyn = db->CreateDynaset(QStringLiteral("select ts, t2, tz, ds, d3, ym from dt"), 0);
    const struct {
        int type;
        int scale;
        const char* shown;
    } cases[] = {
        {OraType::TimeStamp, 6, "2024-03-05 10:20:30.123457"}, // rounded to six digits
        {OraType::TimeStamp, 2, "2024-03-05 10:20:30.13"},
        {OraType::TimeStampTZ, 3, "2024-03-05 10:20:30.500 +02:00"},
        {OraType::IntervalDS, 6, "+01 02:03:04.500000"},
        {OraType::IntervalDS, 0, "+100 02:03:04"},
        {OraType::IntervalYM, 0, "+01-02"},
    };
    for (int i = 0; i < int(std::size(cases)); ++i) {
        OraField& f = dyn->Fields()[i];
        EXPECT_EQ(f.OraIDataType(), cases[i].type) << f.Name().toStdString();
        EXPECT_EQ(f.Scale(), cases[i].scale) << f.Name().toStdString();
        ASSERT_NE(f.Value().DateTimeValue(), nullptr) << f.Name().toStdString();
        EXPECT_EQ(f.Value().DateTimeValue()->Value(), QString::fromLatin1(cases[i].shown)) << f.Name().toStdString();
    }
}

TEST_F(EmbeddedDateTimes, TheDictionaryNamesTheTypesAsOracleDoes)
{
    const struct {
        const char* column;
        const char* type;
        const char* length;
    } cases[] = {
        {"TS", "TIMESTAMP(6)", "11"},
        {"TZ", "TIMESTAMP(3) WITH TIME ZONE", "13"},
        {"LT", "TIMESTAMP(6) WITH LOCAL TIME ZONE", "11"},
        {"DS", "INTERVAL DAY(2) TO SECOND(6)", "11"},
        {"D3", "INTERVAL DAY(3) TO SECOND(0)", "11"},
        {"YM", "INTERVAL YEAR(2) TO MONTH", "5"},
    };
    for (const auto& c : cases) {
        const QString where = QStringLiteral(" from user_tab_columns where table_name = 'DT' and column_name = '%1'")
                                  .arg(QLatin1String(c.column));
        EXPECT_EQ(First(QStringLiteral("select data_type") + where), QLatin1String(c.type)) << c.column;
        EXPECT_EQ(First(QStringLiteral("select data_length") + where), QLatin1String(c.length)) << c.column;
    }
}

TEST_F(EmbeddedDateTimes, ToCharAndToTimestampKnowFractionsAndZones)
{
    const struct {
        const char* expr;
        const char* result;
    } cases[] = {
        {"to_char(ts, 'YYYY-MM-DD HH24:MI:SS.FF6')", "2024-03-05 10:20:30.123457"},
        {"to_char(ts, 'HH24:MI:SS.FF3')", "10:20:30.123"},
        {"to_char(ts, 'SS.FF9')", "30.123457000"}, // the column keeps six digits
        {"to_char(to_timestamp('1.987654', 'SS.FF'), 'FF2')", "98"},
        {"to_char(ts, 'SS.FF1')", "30.1"},
        {"to_char(ts, 'DD-MON-YYYY HH:MI:SS AM')", "05-MAR-2024 10:20:30 AM"},
        {"to_char(ts, 'Mon fmDD')", "Mar 5"},
        {"to_char(tz, 'HH24:MI TZH:TZM')", "10:20 +02:00"},
        {"to_char(tz, 'TZR')", "+02:00"},
        {"to_char(ds)", "+01 02:03:04.500000"},
        {"to_char(ym)", "+01-02"},
        {"to_char(to_timestamp('05.03.2024 23:59:58,5', 'DD.MM.YYYY HH24:MI:SS,FF'), 'YYYY-MM-DD HH24:MI:SS.FF2')",
         "2024-03-05 23:59:58.50"},
        {"to_char(to_timestamp('2024-03-05 1:02:03 PM', 'YYYY-MM-DD HH:MI:SS AM'), 'HH24:MI')", "13:02"},
        {"to_char(to_timestamp_tz('2024-03-05 10:00 -05:30', 'YYYY-MM-DD HH24:MI TZH:TZM'), 'TZH:TZM')", "-05:30"},
        {"to_char(numtodsinterval(90, 'MINUTE'))", "+00 01:30:00.000000"},
        {"to_char(numtoyminterval(30, 'MONTH'))", "+02-06"},
        {"to_char(to_dsinterval('2 10:00:00'))", "+02 10:00:00.000000"},
        {"to_char(interval '36' hour)", "+01 12:00:00.000000"},
        {"count(*) from dt where ts = timestamp '2024-03-05 10:20:30.123456789'", "1"},
    };
    for (const auto& c : cases) {
        const QString expr = QLatin1String(c.expr);
        const QString sql = QStringLiteral("select ") + expr + (expr.contains(QLatin1String(" from ")) ? QString() : QStringLiteral(" from dt"));
        EXPECT_EQ(First(sql), QLatin1String(c.result)) << c.expr;
    }
}

TEST_F(EmbeddedDateTimes, ValuesThatAreNoneGiveOraclesErrors)
{
    const struct {
        const char* sql;
        int code;
    } cases[] = {
        {"select to_char(ts, 'YYYY-ZZ') from dt", 1821},
        {"select to_timestamp('2024-13-01', 'YYYY-MM-DD') from dual", 1843},
        {"select to_timestamp('2024-02-30', 'YYYY-MM-DD') from dual", 1839},
        {"select to_timestamp('2024-01-01 25:00', 'YYYY-MM-DD HH24:MI') from dual", 1850},
        {"select to_timestamp('2024-01-01 10:00 extra', 'YYYY-MM-DD HH24:MI') from dual", 1830},
        {"select to_timestamp('abc', 'YYYY') from dual", 1858},
        {"select to_dsinterval('1 25:00:00') from dual", 1867},
        {"select interval '1-13' year to month from dual", 1867},
        {"select numtodsinterval(1, 'WEEK') from dual", 1760},
        {"select timestamp '2024-03-05 xx' from dual", 1861},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorOf(QLatin1String(c.sql)), c.code) << c.sql;
}

TEST_F(EmbeddedDateTimes, WrittenValuesComeBackAsTheColumnStoresThem)
{
    auto dyn = db->CreateDynaset(QStringLiteral("select id, t2, ds, ym, tz from dt"), 0);
    ASSERT_TRUE(dyn->Updatable());
    dyn->Edit();
    dyn->Fields()[1].SetValue(OraValue::FromDateTime(
        std::make_shared<OraDateTimeValue>(OraDateTimeValue::Parse(OraType::TimeStamp, QStringLiteral("2025-01-02 03:04:05.678")))));
    dyn->Fields()[2].SetValue(OraValue::FromDateTime(
        std::make_shared<OraDateTimeValue>(OraDateTimeValue::Parse(OraType::IntervalDS, QStringLiteral("-3 04:05:06")))));
    dyn->Fields()[3].SetValue(OraValue::FromDateTime(
        std::make_shared<OraDateTimeValue>(OraDateTimeValue::Parse(OraType::IntervalYM, QStringLiteral("10-11")))));
    dyn->Fields()[4].SetValue(OraValue::FromDateTime(std::make_shared<OraDateTimeValue>(
        OraDateTimeValue::Parse(OraType::TimeStampTZ, QStringLiteral("2025-01-02 03:04:05.1239 -08:00")))));
    dyn->Update();
    // The dynaset holds what the server stored, not what was typed.
    EXPECT_EQ(dyn->Fields()[1].Value().DateTimeValue()->Value(), QStringLiteral("2025-01-02 03:04:05.68"));
    EXPECT_EQ(dyn->Fields()[2].Value().DateTimeValue()->Value(), QStringLiteral("-03 04:05:06.000000"));
    EXPECT_EQ(dyn->Fields()[3].Value().DateTimeValue()->Value(), QStringLiteral("+10-11"));
    EXPECT_EQ(dyn->Fields()[4].Value().DateTimeValue()->Value(), QStringLiteral("2025-01-02 03:04:05.124 -08:00"));
    EXPECT_EQ(First(QStringLiteral("select to_char(t2, 'YYYY-MM-DD HH24:MI:SS.FF2') from dt")), QStringLiteral("2025-01-02 03:04:05.68"));
    EXPECT_EQ(First(QStringLiteral("select to_char(ds) from dt")), QStringLiteral("-03 04:05:06.000000"));

    // A zone typed by its region is kept as one, and shows as the grid showed it.
    dyn->Edit();
    dyn->Fields()[4].SetValue(OraValue::FromDateTime(std::make_shared<OraDateTimeValue>(
        OraDateTimeValue::Parse(OraType::TimeStampTZ, QStringLiteral("2025-07-02 03:04:05 Europe/Berlin")))));
    dyn->Update();
    ASSERT_NE(dyn->Fields()[4].Value().DateTimeValue(), nullptr) << dyn->Fields()[4].Value().ToString().toStdString();
    EXPECT_EQ(dyn->Fields()[4].Value().DateTimeValue()->Value(), QStringLiteral("2025-07-02 03:04:05.000 Europe/Berlin"));
    EXPECT_EQ(First(QStringLiteral("select to_char(tz, 'TZH:TZM TZR') from dt")), QStringLiteral("+02:00 Europe/Berlin"));
    EXPECT_THROW(OraDateTimeValue::Parse(OraType::TimeStampTZ, QStringLiteral("2025-07-02 03:04:05 Nowhere/Land")), OraError);
}
