#pragma once

#include <QByteArray>
#include <QString>

#include <gmpxx.h>

#include <optional>

// A value of Oracle's NUMBER: a decimal of up to 38 significant digits, kept as a whole
// coefficient and a power of ten. Every result is rounded to 38 digits, as the server rounds.
// Errors are OraError: ORA-01476 (divisor is zero), ORA-01426 (numeric overflow), ORA-01438.
class EmbeddedNumber {
public:
    static constexpr int MaxDigits = 38;

    EmbeddedNumber() = default; // zero
    explicit EmbeddedNumber(qint64 v);
    // A double as its 15 significant digits (all a double holds for sure).
    static EmbeddedNumber FromDouble(double d);
    // "12", "-.5", "1.5E+3", with blanks around; nothing for anything else.
    static std::optional<EmbeddedNumber> Parse(const QString& text);

    // As the server prints it: ".5", "-.5", "3", "1E+40" once the plain form passes 40 characters.
    QString ToString() const;
    bool IsZero() const { return m_coef == 0; }
    bool IsIntegral() const { return m_exp >= 0; }
    int Sign() const { return sgn(m_coef); }
    int SignificantDigits() const;
    // The value as an int64, when it is whole and fits.
    std::optional<qint64> ToInt64() const;
    double ToDouble() const;

    EmbeddedNumber operator-() const;
    EmbeddedNumber operator+(const EmbeddedNumber& o) const;
    EmbeddedNumber operator-(const EmbeddedNumber& o) const;
    EmbeddedNumber operator*(const EmbeddedNumber& o) const;
    EmbeddedNumber operator/(const EmbeddedNumber& o) const;
    // ROUND and TRUNC to places after the point; negative places round left of it.
    EmbeddedNumber Round(int places) const;
    EmbeddedNumber Trunc(int places) const;
    // Largest whole number not above the value.
    EmbeddedNumber Floor() const;
    // MOD: the value minus the divisor times the whole quotient, so with the value's sign;
    // the value itself for a zero divisor.
    EmbeddedNumber Mod(const EmbeddedNumber& divisor) const;
    int Compare(const EmbeddedNumber& o) const;
    bool operator==(const EmbeddedNumber& o) const { return Compare(o) == 0; }
    bool operator<(const EmbeddedNumber& o) const { return Compare(o) < 0; }

    // A column of NUMBER(precision, scale): rounded to the scale; ORA-01438 when more digits
    // stand left of the point than precision - scale allows.
    EmbeddedNumber ToColumn(int precision, int scale) const;
    // The server's stored form: an exponent byte, then base-100 digits (DUMP, VSIZE).
    QByteArray StoredBytes() const;

    // A running total: adds without rounding, so that taking a value out again is exact;
    // Rounded() is the NUMBER the total makes.
    EmbeddedNumber ExactSum(const EmbeddedNumber& o) const;
    EmbeddedNumber Rounded() const { return Make(m_coef, m_exp); }

    // Bytes that sort as the numbers do, for ORDER BY on values of any length.
    QByteArray SortKey() const;
    static QByteArray SortKey(qint64 v);
    // Of a double as its 15 significant digits, as FromDouble reads it.
    static QByteArray SortKey(double d);

private:
    EmbeddedNumber(mpz_class coef, long exp);
    void Normalize();
    static EmbeddedNumber Make(mpz_class coef, long exp);
    EmbeddedNumber Cut(int places, bool round) const;

    mpz_class m_coef; // value = m_coef * 10^m_exp; no trailing zeros in m_coef
    long m_exp = 0;
};
