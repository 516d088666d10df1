#include "monitor/MonitorFormat.h"

#include <QLocale>

#include <gtest/gtest.h>

TEST(MonitorFormat, RoundsHalvesToEven)
{
    const struct {
        double value;
        int decimals;
        double expected;
    } cases[] = {{2.5, 0, 2}, {3.5, 0, 4}, {-2.5, 0, -2}, {82.5, 0, 82}, {2.49, 0, 2}, {2.125, 2, 2.12},
                 {33.3333, 2, 33.33}, {66.666666, 2, 66.67}, {0.5, 0, 0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(MonitorFormat::RoundHalfEven(c.value, c.decimals), c.expected) << c.value;
}

TEST(MonitorFormat, GeneralNumberAndGroupedWhole)
{
    QLocale::setDefault(QLocale::c());
    const struct {
        double value;
        const char* text;
    } cases[] = {{12.5, "12.5"}, {100, "100"}, {0.1 + 0.2, "0.3"}, {-3.25, "-3.25"}, {0, "0"}, {-0.0, "0"},
                 {1e15, "1E+15"}, {123456789012345, "123456789012345"}, {0.0001, "0.0001"}, {0.00001, "1E-05"},
                 {1.5e-7, "1.5E-07"}};
    for (const auto& c : cases)
        EXPECT_EQ(MonitorFormat::GeneralNumber(c.value), QString::fromLatin1(c.text)) << c.value;
    EXPECT_EQ(MonitorFormat::GroupedWhole(1250), "1,250");
    EXPECT_EQ(MonitorFormat::GroupedWhole(2.5), "2");
    // The locale's decimal sign, never grouping.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(MonitorFormat::GeneralNumber(1234.5), "1234,5");
    EXPECT_EQ(MonitorFormat::GroupedWhole(1234567), "1.234.567");
    QLocale::setDefault(QLocale::system());
}

TEST(MonitorFormat, TimeOfDay)
{
    EXPECT_EQ(MonitorFormat::TimeOfDay(QDateTime(QDate(2026, 3, 2), QTime(9, 5, 7, 900))), "09:05:07");
    EXPECT_EQ(MonitorFormat::TimeOfDay(QDateTime(QDate(2026, 3, 2), QTime(23, 59, 59))), "23:59:59");
}
