// Numbers print in plain decimal notation with 15 significant digits and no zero before the
// point of a number below one, as the server's client shows them; the short ones by a
// quicker route that must give the same text as the general one.
#include "ora/core/OraValue.h"

#include <QLocale>

#include <gtest/gtest.h>

TEST(OraValueText, DoublesInPlainNotation)
{
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0.0, "0"},
        {12.5, "12.5"},
        {-0.5, "-.5"},
        {3.0, "3"},
        {0.1 + 0.2, ".3"},
        {0.0001, ".0001"},
        {-0.00015, "-.00015"},
        {0.00001, ".00001"},
        {123456.78901, "123456.78901"},
        {1.0 / 3, ".333333333333333"},
        {999999999999999.0, "999999999999999"},
        {99999999999999.99, "100000000000000"},
        {1e15, "1000000000000000"},
        {123456789012345.5, "123456789012346"},
        {123456789012344.5, "123456789012345"},
        {-2.25e-7, "-.000000225"},
        {1.2345678e37, "12345678000000000000000000000000000000"},
        {1e-20, ".00000000000000000001"},
        {-1.5e-18, "-.0000000000000000015"},
    };
    const QLocale before;
    QLocale::setDefault(QLocale::c());
    for (const Case& c : cases) {
        const OraValue v(c.value);
        EXPECT_EQ(v.ToInvariantString(), QLatin1String(c.text)) << c.value;
        EXPECT_EQ(v.ToString(), QLatin1String(c.text)) << c.value;
    }
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(OraValue(12.5).ToString(), QStringLiteral("12,5"));
    EXPECT_EQ(OraValue(-0.00015).ToString(), QStringLiteral("-,00015"));
    EXPECT_EQ(OraValue(1.0 / 3).ToString(), QStringLiteral(",333333333333333"));
    EXPECT_EQ(OraValue(12.5).ToInvariantString(), QStringLiteral("12.5"));
    EXPECT_EQ(OraValue(qint64(-42)).ToString(), QStringLiteral("-42"));
    EXPECT_EQ(OraValue(QStringLiteral("1.5")).ToString(), QStringLiteral("1.5")); // texts stay as they are
    QLocale::setDefault(before);
}
