#include "ora/embedded/EmbeddedNumberFormat.h"

#include "ora/core/OraError.h"

#include <algorithm>
#include <cctype>

#include <QRegularExpression>

#include <gmpxx.h>

namespace {
[[noreturn]] void BadModel()
{
    throw OraError::Server(1481, QStringLiteral("invalid number format model"));
}
[[noreturn]] void BadNumber()
{
    throw OraError::Server(1722, QStringLiteral("invalid number"));
}

// The digits of a value without its sign: those left of the point (none for a zero integer
// part) and those right of it.
struct Digits {
    QString integer;
    QString fraction;
};
Digits DigitsOf(const EmbeddedNumber& n)
{
    QString s = n.ToString();
    if (s.startsWith(QLatin1Char('-')))
        s.remove(0, 1);
    Digits d;
    const int e = s.indexOf(QLatin1Char('E'));
    if (e >= 0) {
        QString mantissa = s.left(e);
        mantissa.remove(QLatin1Char('.'));
        const int magnitude = s.mid(e + 1).toInt();
        if (magnitude >= 0) {
            d.integer = mantissa.left(magnitude + 1).leftJustified(magnitude + 1, QLatin1Char('0'));
            d.fraction = mantissa.mid(magnitude + 1);
        } else {
            d.fraction = QString(-magnitude - 1, QLatin1Char('0')) + mantissa;
        }
        return d;
    }
    const int point = s.indexOf(QLatin1Char('.'));
    d.integer = point < 0 ? s : s.left(point);
    d.fraction = point < 0 ? QString() : s.mid(point + 1);
    if (d.integer == QLatin1String("0"))
        d.integer.clear();
    return d;
}
// The significant digits of a non-zero value, and the power of ten of the first.
QString Significant(const EmbeddedNumber& n, int* magnitude)
{
    const Digits d = DigitsOf(n);
    const QString all = d.integer + d.fraction;
    int lead = 0;
    while (lead < all.size() && all.at(lead) == QLatin1Char('0'))
        ++lead;
    *magnitude = int(d.integer.size()) - lead - 1;
    return all.mid(lead);
}
// "E+06", "E-123": the power of ten with two digits at least.
QString Exponent(int magnitude)
{
    return (magnitude < 0 ? QStringLiteral("E-") : QStringLiteral("E+")) + QStringLiteral("%1").arg(qAbs(magnitude), 2, 10, QLatin1Char('0'));
}
EmbeddedNumber Abs(const EmbeddedNumber& n)
{
    return n.Sign() < 0 ? -n : n;
}
EmbeddedNumber PowerOfTen(int places)
{
    EmbeddedNumber p(1);
    for (int i = 0; i < places; ++i)
        p = p * EmbeddedNumber(10);
    return p;
}
bool AllDigits(const QString& s)
{
    for (QChar ch : s)
        if (!ch.isDigit() || ch.unicode() > 127)
            return false;
    return true;
}

const struct {
    int value;
    const char* letters;
} RomanDigits[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
                   {40, "XL"}, {10, "X"}, {9, "IX"}, {5, "V"}, {4, "IV"}, {1, "I"}};
constexpr int RomanWidth = 15;
constexpr int CurrencyField = 10; // L and U keep room for the longest local currency
} // namespace

EmbeddedNumberFormat::Symbols EmbeddedNumberFormat::SymbolsOf(const QString& parameters)
{
    auto bad = [] { throw OraError::Server(12702, QStringLiteral("invalid NLS parameter string used in SQL function")); };
    static const QRegularExpression setting(
        QStringLiteral("\\s*(NLS_[A-Z_]+)\\s*=\\s*(?:'((?:[^']|'')*)'|([A-Z]+))\\s*"),
        QRegularExpression::CaseInsensitiveOption);
    Symbols symbols;
    int at = 0;
    while (at < parameters.size()) {
        const auto m = setting.match(parameters, at, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        if (!m.hasMatch())
            bad();
        at = int(m.capturedEnd());
        const QString name = m.captured(1).toUpper();
        const QString value = m.captured(3).isEmpty() ? m.captured(2).replace(QStringLiteral("''"), QStringLiteral("'")) : m.captured(3);
        if (name == QLatin1String("NLS_NUMERIC_CHARACTERS")) {
            // Two different characters, neither a digit, a sign nor a bracket.
            if (value.size() != 2 || value.at(0) == value.at(1)
                || std::any_of(value.begin(), value.end(), [](QChar ch) { return ch.isDigit() || QStringLiteral("+-<>").contains(ch); }))
                bad();
            symbols.decimal = value.at(0);
            symbols.group = value.at(1);
        } else if (name == QLatin1String("NLS_CURRENCY") || name == QLatin1String("NLS_DUAL_CURRENCY")) {
            if (value.isEmpty() || value.size() > 10)
                bad();
            (name == QLatin1String("NLS_CURRENCY") ? symbols.currency : symbols.dualCurrency) = value;
        } else if (name == QLatin1String("NLS_ISO_CURRENCY") && value.compare(QLatin1String("AMERICA"), Qt::CaseInsensitive) == 0) {
            symbols.isoCurrency = QStringLiteral("USD");
        } else {
            bad();
        }
    }
    return symbols;
}

EmbeddedNumberFormat::EmbeddedNumberFormat(const QString& model)
    : EmbeddedNumberFormat(model, Symbols())
{
}

EmbeddedNumberFormat::EmbeddedNumberFormat(const QString& model, const Symbols& symbols)
    : m_symbols(symbols)
{
    const QString up = model.toUpper();
    int i = 0;
    if (up.startsWith(QLatin1String("FM"))) {
        m_fm = true;
        i = 2;
    }
    const QString rest = up.mid(i);
    if (rest == QLatin1String("RN")) {
        m_kind = Kind::Roman;
        m_upper = model.at(i) == QLatin1Char('R');
        return;
    }
    if (rest == QLatin1String("TM") || rest == QLatin1String("TM9") || rest == QLatin1String("TME")) {
        if (m_fm)
            BadModel();
        m_kind = Kind::Shortest;
        m_sciShortest = rest.endsWith(QLatin1Char('E'));
        return;
    }
    if (rest.contains(QLatin1Char('X'))) {
        int j = 0;
        while (j < rest.size() && rest.at(j) == QLatin1Char('0'))
            ++j;
        const int zeros = j;
        while (j < rest.size() && rest.at(j) == QLatin1Char('X'))
            ++j;
        if (j != rest.size() || j == zeros)
            BadModel();
        m_kind = Kind::Hex;
        m_hexDigits = rest.size();
        m_hexZeros = zeros > 0;
        m_upper = model.at(i + zeros) == QLatin1Char('X');
        return;
    }

    // `named`: G and D, which cannot stand beside a comma or a period.
    bool digits = false, exponent = false, shift = false, named = false;
    for (; i < up.size(); ++i) {
        const QChar ch = up.at(i);
        const bool last = i + 1 == up.size();
        if (ch == QLatin1Char('9') || ch == QLatin1Char('0')) {
            if (exponent || (m_currency != QChar() && m_currencyTrailing))
                BadModel();
            digits = true;
            if (shift)
                ++m_shift;
            else if (m_point)
                m_fraction += ch;
            else
                m_integer += ch;
        } else if (ch == QLatin1Char(',') || ch == QLatin1Char('G')) {
            const bool isNamed = ch == QLatin1Char('G');
            if (m_integer.isEmpty() || m_point || exponent || shift || (m_groupChar != QChar() && isNamed != named))
                BadModel();
            named = isNamed;
            m_groupChar = isNamed ? m_symbols.group : QLatin1Char(',');
            m_integer += QLatin1Char('G');
        } else if (ch == QLatin1Char('.') || ch == QLatin1Char('D')) {
            const bool isNamed = ch == QLatin1Char('D');
            if (m_point || shift || exponent || (m_groupChar != QChar() && isNamed != named))
                BadModel();
            m_point = true;
            named = isNamed;
            m_decimalChar = isNamed ? m_symbols.decimal : QLatin1Char('.');
        } else if (ch == QLatin1Char('V')) {
            if (m_point || shift || exponent)
                BadModel();
            shift = true;
        } else if (up.mid(i, 4) == QLatin1String("EEEE")) {
            if (!digits || exponent || shift || m_groupChar != QChar() || m_currencyTrailing)
                BadModel();
            exponent = true;
            m_kind = Kind::Scientific;
            i += 3;
        } else if (ch == QLatin1Char('B')) {
            if (m_blankZero || exponent)
                BadModel();
            m_blankZero = true;
        } else if (ch == QLatin1Char('$') || ch == QLatin1Char('C') || ch == QLatin1Char('L') || ch == QLatin1Char('U')) {
            if (m_currency != QChar() || exponent)
                BadModel();
            // A dollar sign leads wherever it stands.
            m_currency = ch;
            m_currencyTrailing = digits && ch != QLatin1Char('$');
        } else if (ch == QLatin1Char('S')) {
            if (m_sign != Sign::Default)
                BadModel();
            if (!digits && !m_blankZero && m_currency == QChar())
                m_sign = Sign::LeadingS;
            else if (last)
                m_sign = Sign::TrailingS;
            else
                BadModel();
        } else if (up.mid(i, 2) == QLatin1String("MI") || up.mid(i, 2) == QLatin1String("PR")) {
            if (m_sign != Sign::Default || i + 2 != up.size())
                BadModel();
            m_sign = ch == QLatin1Char('M') ? Sign::Minus : Sign::Brackets;
            ++i;
        } else {
            BadModel();
        }
    }
    if (!digits)
        BadModel();
}

QString EmbeddedNumberFormat::Format(const EmbeddedNumber& n) const
{
    switch (m_kind) {
    case Kind::Shortest:
        return Shortest(n);
    case Kind::Hex:
        return Hex(n);
    case Kind::Roman:
        return Roman(n);
    case Kind::Scientific:
        return Scientific(n);
    case Kind::Fixed:
        break;
    }
    return Fixed(n);
}

QString EmbeddedNumberFormat::Shortest(const EmbeddedNumber& n) const
{
    if (!m_sciShortest)
        return n.ToString();
    if (n.IsZero())
        return QStringLiteral("0E+00");
    int magnitude = 0;
    QString mantissa = Significant(n, &magnitude);
    while (mantissa.endsWith(QLatin1Char('0')))
        mantissa.chop(1);
    QString text = mantissa.left(1);
    if (mantissa.size() > 1)
        text += QLatin1Char('.') + mantissa.mid(1);
    return (n.Sign() < 0 ? QStringLiteral("-") : QString()) + text + Exponent(magnitude);
}

QString EmbeddedNumberFormat::Fixed(const EmbeddedNumber& n) const
{
    const EmbeddedNumber value = Abs(n) * PowerOfTen(m_shift);
    const EmbeddedNumber rounded = value.Round(int(m_fraction.size()));
    const bool negative = n.Sign() < 0 && !rounded.IsZero();
    if (m_blankZero && rounded.IsZero())
        return m_fm ? QString() : QString(Width(), QLatin1Char(' '));
    const Digits d = DigitsOf(rounded);
    const QString layout = m_integer + QString(m_shift, QLatin1Char('0'));
    const int positions = int(layout.size() - layout.count(QLatin1Char('G')));
    if (d.integer.size() > positions)
        return Overflow();

    // Left to right: a position left of the first 0 and of the value's digits stays blank.
    const int firstZero = layout.indexOf(QLatin1Char('0'));
    const bool blankInteger = m_blankZero && d.integer.isEmpty();
    QString integer;
    int position = 0;
    bool printing = false;
    for (int k = 0; k < layout.size(); ++k) {
        const QChar ch = layout.at(k);
        if (ch == QLatin1Char('G')) {
            integer += printing ? m_groupChar : QLatin1Char(' ');
            continue;
        }
        const int fromRight = positions - position - 1;
        ++position;
        if (fromRight < d.integer.size()) {
            printing = true;
            integer += d.integer.at(d.integer.size() - 1 - fromRight);
        } else if (!blankInteger && firstZero >= 0 && k >= firstZero) {
            printing = true;
            integer += QLatin1Char('0');
        } else {
            integer += QLatin1Char(' ');
        }
    }
    QString fraction = d.fraction.leftJustified(m_fraction.size(), QLatin1Char('0'));
    if (m_fm)
        for (int k = int(m_fraction.size()) - 1; k >= 0 && m_fraction.at(k) == QLatin1Char('9') && fraction.at(k) == QLatin1Char('0'); --k)
            fraction.chop(1);
    // A zero left with no places still shows its one digit.
    if (!printing && fraction.isEmpty() && !integer.isEmpty() && !blankInteger)
        integer[integer.size() - 1] = QLatin1Char('0');
    int blanks = 0;
    while (blanks < integer.size() && integer.at(blanks) == QLatin1Char(' '))
        ++blanks;
    QString digits = integer.mid(blanks);
    if (m_point)
        digits += m_decimalChar + fraction;
    return Frame(digits, blanks, negative);
}

QString EmbeddedNumberFormat::Scientific(const EmbeddedNumber& n) const
{
    const int places = int(m_fraction.size());
    QString mantissa;
    int magnitude = 0;
    if (!n.IsZero()) {
        Significant(n, &magnitude);
        mantissa = Significant(n.Round(places - magnitude), &magnitude);
    }
    mantissa = mantissa.leftJustified(places + 1, QLatin1Char('0')).left(places + 1);
    QString digits = mantissa.left(1);
    if (m_point)
        digits += m_decimalChar + mantissa.mid(1);
    const QString power = Exponent(magnitude);
    digits += power;
    // Room for a three-digit exponent and for the model's further integer digits.
    const int blanks = (power.size() < 5 ? 1 : 0) + qMax(0, int(m_integer.size()) - 1);
    return Frame(digits, blanks, n.Sign() < 0);
}

QString EmbeddedNumberFormat::Hex(const EmbeddedNumber& n) const
{
    const EmbeddedNumber rounded = n.Round(0);
    if (rounded.Sign() < 0)
        return QString(m_hexDigits + 1, QLatin1Char('#'));
    const QString whole = DigitsOf(rounded).integer;
    QString hex = QString::fromStdString(mpz_class(whole.isEmpty() ? std::string("0") : whole.toStdString()).get_str(16));
    if (hex.size() > m_hexDigits)
        return QString(m_hexDigits + 1, QLatin1Char('#'));
    hex = m_upper ? hex.toUpper() : hex.toLower();
    if (m_hexZeros)
        hex = hex.rightJustified(m_hexDigits, QLatin1Char('0'));
    return m_fm ? hex : hex.rightJustified(m_hexDigits + 1, QLatin1Char(' '));
}

QString EmbeddedNumberFormat::Roman(const EmbeddedNumber& n) const
{
    const auto whole = n.Round(0).ToInt64();
    if (!whole || *whole < 1 || *whole > 3999)
        return QString(RomanWidth, QLatin1Char('#'));
    qint64 rest = *whole;
    QString text;
    for (const auto& r : RomanDigits)
        for (; rest >= r.value; rest -= r.value)
            text += QLatin1String(r.letters);
    if (!m_upper)
        text = text.toLower();
    return m_fm ? text : text.rightJustified(RomanWidth, QLatin1Char(' '));
}

QString EmbeddedNumberFormat::Frame(const QString& digits, int blanks, bool negative) const
{
    QString lead, trail;
    switch (m_sign) {
    case Sign::Default:
        if (negative)
            lead = QStringLiteral("-");
        else
            ++blanks;
        break;
    case Sign::LeadingS:
        lead = negative ? QStringLiteral("-") : QStringLiteral("+");
        break;
    case Sign::TrailingS:
        trail = negative ? QStringLiteral("-") : QStringLiteral("+");
        break;
    case Sign::Minus:
        trail = negative ? QStringLiteral("-") : QStringLiteral(" ");
        break;
    case Sign::Brackets:
        if (negative) {
            lead = QStringLiteral("<");
            trail = QStringLiteral(">");
        } else {
            ++blanks;
            trail = QStringLiteral(" ");
        }
        break;
    }
    if (m_currency != QChar()) {
        const QString symbol = CurrencyText();
        blanks += qMax(0, CurrencyWidth() - int(symbol.size()));
        if (m_currencyTrailing)
            trail.prepend(symbol);
        else
            lead += symbol;
    }
    if (m_fm)
        return lead + digits + (trail.trimmed().isEmpty() ? QString() : trail.trimmed());
    return QString(blanks, QLatin1Char(' ')) + lead + digits + trail;
}

QString EmbeddedNumberFormat::CurrencyText() const
{
    switch (m_currency.unicode()) {
    case 'C': return m_symbols.isoCurrency;
    case 'L': return m_symbols.currency;
    case 'U': return m_symbols.dualCurrency;
    default: return QStringLiteral("$");
    }
}

int EmbeddedNumberFormat::CurrencyWidth() const
{
    switch (m_currency.unicode()) {
    case 0: return 0;
    case '$': return 1;
    case 'C': return int(m_symbols.isoCurrency.size());
    default: return qMax(CurrencyField, int(CurrencyText().size()));
    }
}

int EmbeddedNumberFormat::Width() const
{
    int width = int(m_integer.size()) + m_shift + (m_point ? 1 : 0) + int(m_fraction.size()) + CurrencyWidth();
    width += m_sign == Sign::Brackets ? 2 : 1;
    if (m_kind == Kind::Scientific)
        width += 5;
    return width;
}

EmbeddedNumber EmbeddedNumberFormat::Parse(const QString& input) const
{
    QString t = input.trimmed();
    if (t.isEmpty())
        BadNumber();
    if (m_kind == Kind::Shortest) {
        const auto n = EmbeddedNumber::Parse(t);
        if (!n)
            BadNumber();
        return *n;
    }
    if (m_kind == Kind::Hex) {
        if (t.size() > m_hexDigits || std::any_of(t.begin(), t.end(), [](QChar ch) { return !isxdigit(ch.toLatin1()); }))
            BadNumber();
        mpz_class v;
        if (v.set_str(t.toStdString(), 16) != 0)
            BadNumber();
        return *EmbeddedNumber::Parse(QString::fromStdString(v.get_str()));
    }
    if (m_kind == Kind::Roman) {
        const QString up = t.toUpper();
        int pos = 0;
        qint64 value = 0;
        for (const auto& r : RomanDigits) {
            const QLatin1String letters(r.letters);
            for (int times = 0; up.mid(pos).startsWith(letters) && times < (r.value == 1000 ? 3 : (letters.size() == 2 ? 1 : 3)); ++times) {
                value += r.value;
                pos += int(letters.size());
            }
        }
        if (pos != up.size() || value == 0)
            BadNumber();
        return EmbeddedNumber(value);
    }

    bool negative = false;
    auto takeFront = [&t](const QString& s) {
        if (!t.startsWith(s, Qt::CaseInsensitive))
            return false;
        t = t.mid(s.size());
        return true;
    };
    auto takeBack = [&t](const QString& s) {
        if (!t.endsWith(s, Qt::CaseInsensitive))
            return false;
        t.chop(s.size());
        return true;
    };
    switch (m_sign) {
    case Sign::Default:
        negative = takeFront(QStringLiteral("-"));
        if (!negative)
            takeFront(QStringLiteral("+"));
        break;
    case Sign::LeadingS:
        negative = takeFront(QStringLiteral("-"));
        if (!negative && !takeFront(QStringLiteral("+")))
            BadNumber();
        break;
    case Sign::TrailingS:
        negative = takeBack(QStringLiteral("-"));
        if (!negative && !takeBack(QStringLiteral("+")))
            BadNumber();
        break;
    case Sign::Minus:
        negative = takeBack(QStringLiteral("-"));
        break;
    case Sign::Brackets:
        if (t.startsWith(QLatin1Char('<'))) {
            if (!takeBack(QStringLiteral(">")))
                BadNumber();
            t.remove(0, 1);
            negative = true;
        }
        break;
    }
    t = t.trimmed();
    if (m_currency != QChar()) {
        const QString symbol = CurrencyText();
        if (!(m_currencyTrailing ? takeBack(symbol) : takeFront(symbol)))
            BadNumber();
        if (m_sign == Sign::Default && !negative && !m_currencyTrailing)
            negative = takeFront(QStringLiteral("-"));
    }

    QString exponent;
    if (m_kind == Kind::Scientific) {
        const int e = t.indexOf(QLatin1Char('E'), 0, Qt::CaseInsensitive);
        if (e < 0)
            BadNumber();
        exponent = t.mid(e + 1);
        t = t.left(e);
        const QString power = exponent.startsWith(QLatin1Char('+')) || exponent.startsWith(QLatin1Char('-')) ? exponent.mid(1) : exponent;
        if (power.isEmpty() || !AllDigits(power))
            BadNumber();
    }
    QString integer = t, fraction;
    if (m_point) {
        const int point = t.indexOf(m_decimalChar);
        if (point >= 0) {
            integer = t.left(point);
            fraction = t.mid(point + 1);
        }
    }
    if (m_groupChar != QChar())
        integer.remove(m_groupChar);
    const int positions = int(m_integer.size() - m_integer.count(QLatin1Char('G'))) + m_shift;
    if ((integer.isEmpty() && fraction.isEmpty()) || !AllDigits(integer) || !AllDigits(fraction)
        || (m_kind == Kind::Fixed && integer.size() > positions) || fraction.size() > m_fraction.size())
        BadNumber();
    QString text = (negative ? QStringLiteral("-") : QString()) + (integer.isEmpty() ? QStringLiteral("0") : integer);
    if (!fraction.isEmpty())
        text += QLatin1Char('.') + fraction;
    if (!exponent.isEmpty())
        text += QLatin1Char('E') + exponent;
    const auto n = EmbeddedNumber::Parse(text);
    if (!n)
        BadNumber();
    return m_shift > 0 ? *n / PowerOfTen(m_shift) : *n;
}
