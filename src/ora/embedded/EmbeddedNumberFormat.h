#pragma once

#include "ora/embedded/EmbeddedNumber.h"

#include <QString>

// A number format model as TO_CHAR and TO_NUMBER read it: 9 0 , . G D $ C L U B S MI PR
// EEEE V FM, X for hexadecimal, RN for Roman numerals and TM for the shortest text. Values are
// formatted from all their digits, never through a double. A model that is none gives
// ORA-01481; a text that does not fit the model gives ORA-01722.
class EmbeddedNumberFormat {
public:
    // The characters and currencies of American territory, as a session starts with them.
    struct Symbols {
        QChar decimal = QLatin1Char('.');
        QChar group = QLatin1Char(',');
        QString currency = QStringLiteral("$");
        QString isoCurrency = QStringLiteral("USD");
        QString dualCurrency = QStringLiteral("$");
    };

    // The third argument of TO_CHAR and TO_NUMBER: "NLS_NUMERIC_CHARACTERS = ',.'
    // NLS_CURRENCY = 'text' NLS_DUAL_CURRENCY = 'text' NLS_ISO_CURRENCY = AMERICA", each
    // optional; ORA-12702 for anything else.
    static Symbols SymbolsOf(const QString& parameters);

    explicit EmbeddedNumberFormat(const QString& model);
    EmbeddedNumberFormat(const QString& model, const Symbols& symbols);

    QString Format(const EmbeddedNumber& n) const;
    EmbeddedNumber Parse(const QString& text) const;

private:
    enum class Kind { Fixed, Scientific, Hex, Roman, Shortest };
    enum class Sign { Default, LeadingS, TrailingS, Minus, Brackets };

    QString Shortest(const EmbeddedNumber& n) const;
    QString Fixed(const EmbeddedNumber& n) const;
    QString Scientific(const EmbeddedNumber& n) const;
    QString Hex(const EmbeddedNumber& n) const;
    QString Roman(const EmbeddedNumber& n) const;
    // Sign, currency and padding around the digits; `blanks` leading blanks the digits left.
    QString Frame(const QString& digits, int blanks, bool negative) const;
    int Width() const;
    QString Overflow() const { return QString(Width(), QLatin1Char('#')); }
    QString CurrencyText() const;
    int CurrencyWidth() const;

    Symbols m_symbols;
    Kind m_kind = Kind::Fixed;
    Sign m_sign = Sign::Default;
    bool m_fm = false;
    bool m_blankZero = false; // B
    bool m_upper = true;      // X and RN: the case of the model's letters
    bool m_sciShortest = false; // TME
    QChar m_currency;         // '$', 'C', 'L' or 'U'; null for none
    bool m_currencyTrailing = false;
    QString m_integer;        // '9', '0' and 'G' (a group separator), left to right
    QString m_fraction;       // '9' and '0'
    bool m_point = false;
    QChar m_decimalChar;
    QChar m_groupChar;
    int m_shift = 0; // digits after V
    int m_hexDigits = 0;
    bool m_hexZeros = false;
};
