// Number format models of the demo instance: TO_CHAR's text for a value and model, and
// TO_NUMBER's value for a text and model, as Oracle's SQL reference gives them.
#include "ora/core/OraError.h"
#include "ora/embedded/EmbeddedNumber.h"
#include "ora/embedded/EmbeddedNumberFormat.h"

#include <gtest/gtest.h>

namespace {
EmbeddedNumber N(const char* text)
{
    const auto n = EmbeddedNumber::Parse(QString::fromUtf8(text));
    EXPECT_TRUE(n.has_value()) << text;
    return n.value_or(EmbeddedNumber());
}
} // namespace

TEST(EmbeddedNumberFormat, FormatsAsOracle)
{
    const struct {
        const char* value;
        const char* model;
        const char* text;
    } cases[] = {
        {"123.456", "999.999", " 123.456"},
        {"-123.456", "999.999", "-123.456"},
        {"123.456", "FM999.009", "123.456"},
        {"123.45", "FM999.009", "123.45"},
        {"123", "FM999.009", "123.00"},
        {"1", "FM9.99", "1."},
        {"13", "FM99.99", "13."},
        {"0.25", "FM99.99", ".25"},
        {"-70", "FM90.99", "-70."},
        {"0", "FM99.99", "0."},
        {"0", "99.99", "   .00"},
        {"0.1", "99.99", "   .10"},
        {"-0.2", "99.99", "  -.20"},
        {"0", "90.99", "  0.00"},
        {"0.5", "9.99", "  .50"},
        {"0", "9999", "    0"},
        {"0.4", "9", " 0"},
        {"2.5", "9", " 3"},
        {"-2.5", "9", "-3"},
        {"0", "B9999", "     "},
        {"1", "B9999", "    1"},
        {"0", "B90.99", "      "},
        {"1", "FM000", "001"},
        {"1234", "0000000", " 0001234"},
        {"5", "099", " 005"},
        {"5", "9099", "  005"},
        {"-5", "00", "-05"},
        {"12", "9,999", "    12"},
        {"1234.5", "9G999D99", " 1,234.50"},
        {"1234", "$9,999", " $1,234"},
        {"-1234", "$9,999", "-$1,234"},
        {"123", "999$", " $123"},
        {"123.45", "FM999.99L", "123.45$"},
        {"123.45", "FML999.99", "$123.45"},
        {"123.45", "FMC999.99", "USD123.45"},
        {"12", "S99", "+12"},
        {"-1", "S99", " -1"},
        {"1234567890", "9999999999S", "1234567890+"},
        {"-1234567890", "9999999999S", "1234567890-"},
        {"-12", "999MI", " 12-"},
        {"12", "FM999MI", "12"},
        {"-123", "999PR", "<123>"},
        {"123", "999PR", " 123 "},
        {"12", "99V99", " 1200"},
        {"1.236", "9V99", " 124"},
        {"12345", "999", "####"},
        {"9.99", "9.9", "####"},
        {"12345", "$9,999.99", "##########"},
        {"1000000", "9.9EEEE", "  1.0E+06"},
        {"123.456", "9.9EEEE", "  1.2E+02"},
        {"1E+123", "9.9EEEE", " 1.0E+123"},
        {"123.456", "FM9.9EEEE", "1.2E+02"},
        {"-0.00096", "9.99EEEE", " -9.60E-04"},
        {"99.96", "9.99EEEE", "  1.00E+02"},
        {"0", "9.9EEEE", "  0.0E+00"},
        {"255", "XX", " FF"},
        {"255", "FMxx", "ff"},
        {"10", "0XXX", " 000A"},
        {"256", "XX", "###"},
        {"-1", "XX", "###"},
        {"1994", "RN", "        MCMXCIV"},
        {"4", "FMrn", "iv"},
        {"3999", "RN", "      MMMCMXCIX"},
        {"4000", "RN", "###############"},
        {"0", "RN", "###############"},
        {"10.5", "XX", "  B"},
        {"0.5", "TM", ".5"},
        {"1234", "TME", "1.234E+03"},
        // All 38 digits, never a double's 15.
        {".33333333333333333333333333333333333333", "0.99", " 0.33"},
        {".66666666666666666666666666666666666667", "9.9", "  .7"},
        {"12345678901234567", "99999999999999999999", "    12345678901234567"},
        {"12345678901234567890123456789012345678", "FM99999999999999999999999999999999999999",
         "12345678901234567890123456789012345678"},
        {"1.5", "FM9999999999999999999999999999999999999.9999999999", "1.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " " + c.model);
        EXPECT_EQ(EmbeddedNumberFormat(QString::fromUtf8(c.model)).Format(N(c.value)), QString::fromUtf8(c.text));
    }
}

TEST(EmbeddedNumberFormat, AModelThatIsNoneIsRefused)
{
    for (const char* model : {",999", "9.9.9", "9.99.", "99MI9", "MI99", "9G999.99", "9,999D99", "99,9.9,9", "XX9", "99S9",
                              "ABC", "9V9.9", "9EEEE9", "$$99", "FMTM", "9,9EEEE", ""}) {
        SCOPED_TRACE(model);
        try {
            EmbeddedNumberFormat(QString::fromUtf8(model)).Format(EmbeddedNumber(1));
            ADD_FAILURE() << "the model must be refused";
        } catch (const OraError& e) {
            EXPECT_EQ(e.ServerCode(), 1481);
        }
    }
}

TEST(EmbeddedNumberFormat, ReadsATextThroughTheModel)
{
    const struct {
        const char* text;
        const char* model;
        const char* value; // null: ORA-01722
    } cases[] = {
        {"$1,234.50", "$9,999.99", "1234.5"},
        {"-$1,234", "$9,999", "-1234"},
        {"1,234", "9G999", "1234"},
        {"  12- ", "99MI", "-12"},
        {"12", "99MI", "12"},
        {"<5>", "9PR", "-5"},
        {"+7", "S9", "7"},
        {"FF", "XX", "255"},
        {"1.2E+02", "9.9EEEE", "120"},
        {"-0.25", "90.99", "-.25"},
        {"1200", "99V99", "12"},
        {"MCMXCIV", "RN", "1994"},
        {"12345678901234567890123456789012345678", "99999999999999999999999999999999999999",
         "12345678901234567890123456789012345678"},
        {"1234", "999", nullptr},
        {"12.345", "99.99", nullptr},
        {"1a", "99", nullptr},
        {"1,234", "9999", nullptr},
        {"$12", "99", nullptr},
        {"12", "$99", nullptr},
        {"7", "S9", nullptr},
        {"FFF", "XX", nullptr},
        {"F F", "XXX", nullptr},
        {"IIII", "RN", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + c.model);
        try {
            const EmbeddedNumber n = EmbeddedNumberFormat(QString::fromUtf8(c.model)).Parse(QString::fromUtf8(c.text));
            if (c.value)
                EXPECT_EQ(n.ToString(), QString::fromUtf8(c.value));
            else
                ADD_FAILURE() << "gave " << n.ToString().toStdString();
        } catch (const OraError& e) {
            EXPECT_FALSE(c.value) << e.Description().toStdString();
            EXPECT_EQ(e.ServerCode(), 1722);
        }
    }
}

TEST(EmbeddedNumberFormat, TakesTheCharactersTheParametersName)
{
    const auto symbols = EmbeddedNumberFormat::SymbolsOf(QStringLiteral("NLS_NUMERIC_CHARACTERS = ',.' NLS_CURRENCY = 'AusDollars'"));
    const EmbeddedNumberFormat model(QStringLiteral("L99G999D99MI"), symbols);
    EXPECT_EQ(model.Format(EmbeddedNumber(-10000)), QStringLiteral("AusDollars10.000,00-"));
    EXPECT_EQ(model.Parse(QStringLiteral("AusDollars10.000,50-")).ToString(), QStringLiteral("-10000.5"));
    // A comma and a period in the model stay what they are.
    EXPECT_EQ(EmbeddedNumberFormat(QStringLiteral("9,999.9"), symbols).Format(N("1234.5")), QStringLiteral(" 1,234.5"));
    for (const char* parameters : {"NLS_NUMERIC_CHARACTERS = '..'", "NLS_NUMERIC_CHARACTERS = '1,'", "NLS_CURRENCY = 'ElevenChars'",
                                   "NLS_SORT = 'BINARY'", "NLS_CURRENCY 'x'"}) {
        SCOPED_TRACE(parameters);
        try {
            EmbeddedNumberFormat::SymbolsOf(QString::fromUtf8(parameters));
            ADD_FAILURE() << "the parameters must be refused";
        } catch (const OraError& e) {
            EXPECT_EQ(e.ServerCode(), 12702);
        }
    }
}
