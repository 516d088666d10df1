#include "ora/embedded/EmbeddedNumber.h"

#include "ora/core/OraError.h"

#include <QRegularExpression>
#include <QVector>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
// The server's range: below 1E-130 is zero, 1E+126 and up overflow.
constexpr long kMinExponent = -130;
constexpr long kMaxExponent = 126;
// Digits kept during a division before the result is rounded to 38.
constexpr int kDivisionDigits = EmbeddedNumber::MaxDigits + 4;

mpz_class Pow10(long n)
{
    mpz_class r;
    mpz_ui_pow_ui(r.get_mpz_t(), 10, static_cast<unsigned long>(n));
    return r;
}
int Digits(const mpz_class& v)
{
    if (v == 0)
        return 0;
    std::string s = v.get_str();
    return int(s.size()) - (s[0] == '-' ? 1 : 0);
}
// a / d rounded half away from zero.
mpz_class RoundedQuotient(const mpz_class& a, const mpz_class& d)
{
    mpz_class q, r;
    mpz_tdiv_qr(q.get_mpz_t(), r.get_mpz_t(), a.get_mpz_t(), d.get_mpz_t());
    mpz_class twice = abs(r) * 2;
    if (twice >= abs(d))
        q += sgn(a) * sgn(d);
    return q;
}
// Sign first (negatives, zero, positives), then the power of ten of the first digit, then the
// digits; a negative's power and digits are inverted and closed by a byte above every digit, so
// that a longer negative with the same start sorts first.
QByteArray Key(int sign, long magnitude, const std::string& digits)
{
    if (sign == 0)
        return QByteArray(1, '\x02');
    QByteArray k;
    k.reserve(int(digits.size()) + 4);
    const unsigned power = sign > 0 ? unsigned(0x8000 + magnitude) : unsigned(0x7fff - magnitude);
    k.append(sign > 0 ? '\x03' : '\x01');
    k.append(char(power >> 8));
    k.append(char(power & 0xff));
    for (const char d : digits)
        k.append(sign > 0 ? d : char('9' - d + '0'));
    if (sign < 0)
        k.append('\xff');
    return k;
}
mpz_class TruncatedQuotient(const mpz_class& a, const mpz_class& d)
{
    mpz_class q;
    mpz_tdiv_q(q.get_mpz_t(), a.get_mpz_t(), d.get_mpz_t());
    return q;
}
} // namespace

EmbeddedNumber::EmbeddedNumber(qint64 v) : m_coef(static_cast<long>(v)), m_exp(0)
{
    Normalize();
}

EmbeddedNumber::EmbeddedNumber(mpz_class coef, long exp) : m_coef(std::move(coef)), m_exp(exp) {}

void EmbeddedNumber::Normalize()
{
    if (m_coef == 0) {
        m_exp = 0;
        return;
    }
    mpz_class q, r;
    while (true) {
        mpz_tdiv_qr_ui(q.get_mpz_t(), r.get_mpz_t(), m_coef.get_mpz_t(), 10);
        if (r != 0)
            break;
        m_coef = q;
        ++m_exp;
    }
}

EmbeddedNumber EmbeddedNumber::Make(mpz_class coef, long exp)
{
    const int digits = Digits(coef);
    if (digits > MaxDigits) {
        const int drop = digits - MaxDigits;
        coef = RoundedQuotient(coef, Pow10(drop));
        exp += drop;
    }
    EmbeddedNumber n(std::move(coef), exp);
    n.Normalize();
    if (n.m_coef != 0) {
        const long magnitude = n.m_exp + Digits(n.m_coef) - 1; // power of ten of the first digit
        if (magnitude >= kMaxExponent)
            throw OraError::Server(1426, QStringLiteral("numeric overflow"));
        if (magnitude < kMinExponent)
            return EmbeddedNumber();
    }
    return n;
}

EmbeddedNumber EmbeddedNumber::FromDouble(double d)
{
    if (d != d || d - d != 0) // NaN or infinite
        throw OraError::Server(1426, QStringLiteral("numeric overflow"));
    return *Parse(QString::number(d, 'g', 15));
}

std::optional<EmbeddedNumber> EmbeddedNumber::Parse(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*([+-])?(\\d*)(?:\\.(\\d*))?(?:[eE]([+-]?\\d{1,4}))?\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QString whole = m.captured(2);
    const QString fraction = m.captured(3);
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    QString digits = whole + fraction;
    int lead = 0;
    while (lead < digits.size() - 1 && digits[lead] == QLatin1Char('0'))
        ++lead;
    digits.remove(0, lead);
    mpz_class coef(digits.toStdString(), 10);
    if (m.captured(1) == QLatin1String("-"))
        coef = -coef;
    const long exp = m.captured(4).toLong() - long(fraction.size());
    return Make(std::move(coef), exp);
}

int EmbeddedNumber::SignificantDigits() const
{
    return Digits(m_coef);
}

QString EmbeddedNumber::ToString() const
{
    if (m_coef == 0)
        return QStringLiteral("0");
    const mpz_class absolute = abs(m_coef);
    const std::string s = absolute.get_str();
    const QString digits = QString::fromStdString(s);
    const QString sign = m_coef < 0 ? QStringLiteral("-") : QString();
    QString plain;
    if (m_exp >= 0) {
        plain = digits + QString(int(m_exp), QLatin1Char('0'));
    } else {
        const long point = long(digits.size()) + m_exp;
        plain = point > 0 ? digits.left(int(point)) + QLatin1Char('.') + digits.mid(int(point))
                          : QLatin1Char('.') + QString(int(-point), QLatin1Char('0')) + digits;
    }
    if (plain.size() + sign.size() <= 40)
        return sign + plain;
    const long magnitude = m_exp + long(digits.size()) - 1;
    QString mantissa = digits.left(1);
    if (digits.size() > 1)
        mantissa += QLatin1Char('.') + digits.mid(1);
    return sign + mantissa + (magnitude < 0 ? QStringLiteral("E-") : QStringLiteral("E+"))
           + QStringLiteral("%1").arg(qAbs(magnitude), 2, 10, QLatin1Char('0'));
}

std::optional<qint64> EmbeddedNumber::ToInt64() const
{
    if (m_exp < 0 || Digits(m_coef) + m_exp > 19)
        return std::nullopt;
    const mpz_class v = m_coef * Pow10(m_exp);
    if (!mpz_fits_slong_p(v.get_mpz_t()))
        return std::nullopt;
    return qint64(v.get_si());
}

double EmbeddedNumber::ToDouble() const
{
    const std::string s = m_coef.get_str() + "e" + std::to_string(m_exp);
    return std::strtod(s.c_str(), nullptr);
}

EmbeddedNumber EmbeddedNumber::operator-() const
{
    return EmbeddedNumber(-m_coef, m_exp);
}

EmbeddedNumber EmbeddedNumber::operator+(const EmbeddedNumber& o) const
{
    if (o.m_coef == 0)
        return *this;
    if (m_coef == 0)
        return o;
    const long e = std::min(m_exp, o.m_exp);
    return Make(m_coef * Pow10(m_exp - e) + o.m_coef * Pow10(o.m_exp - e), e);
}

EmbeddedNumber EmbeddedNumber::ExactSum(const EmbeddedNumber& o) const
{
    const long e = std::min(m_exp, o.m_exp);
    EmbeddedNumber n(m_coef * Pow10(m_exp - e) + o.m_coef * Pow10(o.m_exp - e), e);
    n.Normalize();
    return n;
}

EmbeddedNumber EmbeddedNumber::operator-(const EmbeddedNumber& o) const
{
    return *this + -o;
}

EmbeddedNumber EmbeddedNumber::operator*(const EmbeddedNumber& o) const
{
    return Make(m_coef * o.m_coef, m_exp + o.m_exp);
}

EmbeddedNumber EmbeddedNumber::operator/(const EmbeddedNumber& o) const
{
    if (o.m_coef == 0)
        throw OraError::Server(1476, QStringLiteral("divisor is equal to zero"));
    if (m_coef == 0)
        return EmbeddedNumber();
    // Enough digits in the quotient that rounding to 38 is exact in all but ties far out.
    const long shift = std::max(0L, long(kDivisionDigits + Digits(o.m_coef) - Digits(m_coef)));
    mpz_class q, r;
    const mpz_class a = m_coef * Pow10(shift);
    mpz_tdiv_qr(q.get_mpz_t(), r.get_mpz_t(), a.get_mpz_t(), o.m_coef.get_mpz_t());
    // A remainder left over means more digits follow: one more digit keeps a tie from
    // rounding down.
    long exp = m_exp - o.m_exp - shift;
    if (r != 0) {
        q = q * 10 + sgn(q);
        --exp;
    }
    return Make(std::move(q), exp);
}

EmbeddedNumber EmbeddedNumber::Cut(int places, bool round) const
{
    if (m_coef == 0 || -m_exp <= places)
        return *this;
    const long drop = -long(places) - m_exp;
    if (drop > Digits(m_coef) + 1)
        return EmbeddedNumber();
    const mpz_class d = Pow10(drop);
    return Make(round ? RoundedQuotient(m_coef, d) : TruncatedQuotient(m_coef, d), -long(places));
}

EmbeddedNumber EmbeddedNumber::Round(int places) const
{
    return Cut(places, true);
}

EmbeddedNumber EmbeddedNumber::Trunc(int places) const
{
    return Cut(places, false);
}

EmbeddedNumber EmbeddedNumber::Mod(const EmbeddedNumber& divisor) const
{
    return divisor.IsZero() ? *this : *this - divisor * (*this / divisor).Trunc(0);
}

EmbeddedNumber EmbeddedNumber::Floor() const
{
    const EmbeddedNumber t = Trunc(0);
    return m_coef < 0 && !(t == *this) ? t - EmbeddedNumber(1) : t;
}

int EmbeddedNumber::Compare(const EmbeddedNumber& o) const
{
    const int a = sgn(m_coef);
    const int b = sgn(o.m_coef);
    if (a != b || a == 0)
        return a < b ? -1 : a > b ? 1 : 0;
    const long e = std::min(m_exp, o.m_exp);
    const int c = cmp(m_coef * Pow10(m_exp - e), o.m_coef * Pow10(o.m_exp - e));
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

EmbeddedNumber EmbeddedNumber::ToColumn(int precision, int scale) const
{
    const EmbeddedNumber r = Round(scale);
    if (r.m_coef != 0 && r.m_exp + Digits(r.m_coef) > precision - scale)
        throw OraError::Server(1438, QStringLiteral("value larger than specified precision allowed for this column"));
    return r;
}

QByteArray EmbeddedNumber::SortKey() const
{
    std::string digits = mpz_class(abs(m_coef)).get_str();
    if (m_coef == 0)
        return Key(0, 0, digits);
    return Key(sgn(m_coef), m_exp + long(digits.size()) - 1, digits);
}

QByteArray EmbeddedNumber::SortKey(qint64 v)
{
    if (v == 0)
        return Key(0, 0, std::string());
    unsigned long long a = v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    std::string digits = std::to_string(a);
    const long magnitude = long(digits.size()) - 1;
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    return Key(v < 0 ? -1 : 1, magnitude, digits);
}

QByteArray EmbeddedNumber::SortKey(double d)
{
    if (d != d || d - d != 0)
        return FromDouble(d).SortKey(); // raises the overflow
    if (d == 0)
        return Key(0, 0, std::string());
    char text[40];
    std::snprintf(text, sizeof text, "%.14e", std::fabs(d)); // d.dddddddddddddde+XX
    std::string digits;
    const char* p = text;
    for (; *p && *p != 'e'; ++p)
        if (*p != '.')
            digits += *p;
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    return Key(d < 0 ? -1 : 1, std::strtol(p + 1, nullptr, 10), digits);
}

QByteArray EmbeddedNumber::StoredBytes() const
{
    if (m_coef == 0)
        return QByteArray(1, char(128));
    // Whole base-100 digits: the power of ten made even.
    std::string digits = mpz_class(abs(m_coef)).get_str();
    long exp = m_exp;
    if (exp % 2 != 0) {
        digits += '0';
        --exp;
    }
    if (digits.size() % 2 != 0)
        digits.insert(digits.begin(), '0');
    QVector<int> pairs;
    for (size_t i = 0; i < digits.size(); i += 2)
        pairs << (digits[i] - '0') * 10 + (digits[i + 1] - '0');
    while (!pairs.isEmpty() && pairs.back() == 0)
        pairs.removeLast();
    const long top = long(digits.size() / 2) - 1 + exp / 2; // the first digit's power of 100
    QByteArray out;
    const bool negative = m_coef < 0;
    out += char(negative ? 62 - top : 193 + top);
    for (const int d : pairs)
        out += char(negative ? 101 - d : d + 1);
    if (negative && pairs.size() < 20)
        out += char(102);
    return out;
}
