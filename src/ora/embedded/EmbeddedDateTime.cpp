#include "ora/embedded/EmbeddedDateTime.h"

#include "ora/core/OraError.h"
#include "ora/embedded/EmbeddedTimeZone.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <optional>

namespace {

const char* const kMonths[] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                               "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
const char* const kDays[] = {"MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY", "SUNDAY"};

OraError Err(int code, const char* text)
{
    return OraError::Server(code, QString::fromLatin1(text));
}
OraError FormatNotRecognized()
{
    return Err(1821, "date format not recognized");
}

// The elements of a format model, longest first where one begins another.
const char* const kElements[] = {"Y,YYY", "SYYYY", "SYEAR", "SCC",  "IYYY", "IYY",  "IW",   "IY",   "I",     "FF1",  "FF2",
                                 "FF3",   "FF4",   "FF5",   "FF6",  "FF7",  "FF8",  "FF9",  "FF",   "HH24",  "HH12", "HH",
                                 "MI",    "SSSSS", "SS",    "YYYY", "YEAR", "RRRR", "YYY",  "YY",   "RR",    "RM",   "Y",
                                 "MONTH", "MON",   "MM",    "DDD",  "DD",   "DAY",  "DY",   "D",    "A.M.",  "P.M.", "AM",
                                 "PM",    "B.C.",  "A.D.",  "BC",   "AD",   "CC",   "Q",    "WW",   "W",     "J",    "TZH",
                                 "TZM",   "TZR",   "TZD",   "X",    "FM",   "FX"};
// Elements that print a number, and so take the suffixes TH, SP and SPTH.
const char* const kNumeric[] = {"Y,YYY", "SYYYY", "SCC", "IYYY", "IYY", "IW", "IY", "I", "HH24", "HH12", "HH", "MI", "SSSSS",
                                "SS", "YYYY", "RRRR", "YYY", "YY", "RR", "Y", "MM", "DDD", "DD", "D", "CC", "Q", "WW", "W", "J"};

struct Element {
    QString name;    // upper case; empty for literal text
    QString literal; // punctuation, blanks or a quoted text
    QString written; // as the model spells it, for the case of names
    QString suffix;  // TH, SP or SPTH after a number
    QString suffixWritten;
};

QVector<Element> SplitElements(const QString& model)
{
    QVector<Element> out;
    const QString up = model.toUpper();
    int i = 0;
    while (i < model.size()) {
        const QChar c = model[i];
        if (c == u'"') {
            const int e = model.indexOf(u'"', i + 1);
            out.push_back({QString(), model.mid(i + 1, (e < 0 ? model.size() : e) - i - 1), QString(), {}, {}});
            i = e < 0 ? model.size() : e + 1;
            continue;
        }
        bool found = false;
        for (const char* el : kElements) {
            const QLatin1String name(el);
            if (up.mid(i, name.size()) == name) {
                out.push_back({name, QString(), model.mid(i, name.size()), {}, {}});
                i += name.size();
                found = true;
                const bool numeric = std::any_of(std::begin(kNumeric), std::end(kNumeric),
                                                 [&](const char* k) { return name == QLatin1String(k); });
                for (const char* sfx : {"SPTH", "THSP", "SP", "TH"}) {
                    const QLatin1String x(sfx);
                    if (numeric && up.mid(i, x.size()) == x) {
                        out.back().suffix = x == QLatin1String("THSP") ? QStringLiteral("SPTH") : QString(x);
                        out.back().suffixWritten = model.mid(i, x.size());
                        i += x.size();
                        break;
                    }
                }
                break;
            }
        }
        if (found)
            continue;
        if (c.isLetterOrNumber())
            throw FormatNotRecognized();
        out.push_back({QString(), QString(c), QString(), {}, {}});
        ++i;
    }
    return out;
}

// A statement applies one model to every row it converts: the split is kept per model.
QVector<Element> Elements(const QString& model)
{
    thread_local QHash<QString, QVector<Element>> cache;
    const auto found = cache.constFind(model);
    if (found != cache.constEnd())
        return found.value();
    if (cache.size() >= 256)
        cache.clear();
    const QVector<Element> out = SplitElements(model);
    cache.insert(model, out);
    return out;
}

// Names as the model writes the element: "MON" MAR, "Mon" Mar, "mon" mar.
QString Cased(const QString& name, const QString& written)
{
    if (written.isEmpty() || written[0].isLower())
        return name.toLower();
    if (written.size() > 1 && written[1].isLower())
        return name.left(1) + name.mid(1).toLower();
    return name;
}

// A number in English words, as the SP suffix spells it: TWO THOUSAND TWENTY-FOUR.
QString Spelled(qint64 n)
{
    static const char* const ones[] = {"ZERO",    "ONE",     "TWO",       "THREE",    "FOUR",     "FIVE",    "SIX",
                                       "SEVEN",   "EIGHT",   "NINE",      "TEN",      "ELEVEN",   "TWELVE",  "THIRTEEN",
                                       "FOURTEEN", "FIFTEEN", "SIXTEEN",  "SEVENTEEN", "EIGHTEEN", "NINETEEN"};
    static const char* const tens[] = {"", "", "TWENTY", "THIRTY", "FORTY", "FIFTY", "SIXTY", "SEVENTY", "EIGHTY", "NINETY"};
    const auto below1000 = [&](int v) {
        QStringList w;
        if (v >= 100)
            w << QLatin1String(ones[v / 100]) + QStringLiteral(" HUNDRED");
        v %= 100;
        if (v >= 20)
            w << QLatin1String(tens[v / 10]) + (v % 10 ? u'-' + QLatin1String(ones[v % 10]) : QString());
        else if (v > 0)
            w << QLatin1String(ones[v]);
        return w.join(u' ');
    };
    if (n == 0)
        return QLatin1String(ones[0]);
    QStringList words;
    if (n < 0)
        words << QStringLiteral("MINUS"), n = -n;
    for (const auto& [scale, name] : {std::pair<qint64, const char*>{1000000000, " BILLION"}, {1000000, " MILLION"}, {1000, " THOUSAND"}}) {
        if (n >= scale) {
            words << below1000(int(n / scale)) + QLatin1String(name);
            n %= scale;
        }
    }
    if (n > 0)
        words << below1000(int(n));
    return words.join(u' ');
}
// The ordinal of spelled words: TWENTY-FOUR to TWENTY-FOURTH.
QString SpelledOrdinal(const QString& words)
{
    static const QHash<QString, QString> odd{{QStringLiteral("ONE"), QStringLiteral("FIRST")},
                                             {QStringLiteral("TWO"), QStringLiteral("SECOND")},
                                             {QStringLiteral("THREE"), QStringLiteral("THIRD")},
                                             {QStringLiteral("FIVE"), QStringLiteral("FIFTH")},
                                             {QStringLiteral("EIGHT"), QStringLiteral("EIGHTH")},
                                             {QStringLiteral("NINE"), QStringLiteral("NINTH")},
                                             {QStringLiteral("TWELVE"), QStringLiteral("TWELFTH")}};
    const int cut = int(qMax(words.lastIndexOf(u' '), words.lastIndexOf(u'-'))) + 1;
    const QString last = words.mid(cut);
    const QString head = words.left(cut);
    if (odd.contains(last))
        return head + odd.value(last);
    if (last.endsWith(u'Y'))
        return head + last.chopped(1) + QStringLiteral("IETH");
    return head + last + QStringLiteral("TH");
}
QString OrdinalSuffix(qint64 n)
{
    const qint64 a = qAbs(n);
    if (a % 100 >= 11 && a % 100 <= 13)
        return QStringLiteral("TH");
    return a % 10 == 1 ? QStringLiteral("ST") : a % 10 == 2 ? QStringLiteral("ND") : a % 10 == 3 ? QStringLiteral("RD") : QStringLiteral("TH");
}
// The year in words as YEAR spells it: in pairs of digits (TWENTY TWENTY-FOUR, NINETEEN
// NINETY-EIGHT), a round hundred as hundreds, a year of the first ten of a thousand in full.
QString SpelledYear(int year)
{
    const int high = year / 100, low = year % 100;
    if (high == 0)
        return Spelled(low);
    if (high % 10 == 0 && low < 10)
        return Spelled(year);
    if (low == 0)
        return Spelled(high) + QStringLiteral(" HUNDRED");
    return Spelled(high) + u' ' + (low < 10 ? QStringLiteral("HUNDRED ") : QString()) + Spelled(low);
}
const char* const kRomanMonths[] = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X", "XI", "XII"};

// Words in the case the model writes the element: "DDSP" SEVEN, "Ddsp" Seven, "ddsp" seven.
QString WordsCased(const QString& words, const QString& written)
{
    if (written.isEmpty() || written[0].isLower())
        return words.toLower();
    if (written.size() < 2 || !written[1].isLower())
        return words;
    QString out = words.toLower();
    for (int i = 0; i < out.size(); ++i)
        if (i == 0 || out[i - 1] == u' ' || out[i - 1] == u'-')
            out[i] = out[i].toUpper();
    return out;
}

QString Digits(qint64 n, int width, bool fill)
{
    return fill ? QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0')) : QString::number(n);
}

QString ZoneText(int seconds)
{
    const int a = qAbs(seconds);
    return QStringLiteral("%1%2:%3").arg(seconds < 0 ? QStringLiteral("-") : QStringLiteral("+"))
        .arg(a / 3600, 2, 10, QLatin1Char('0')).arg(a / 60 % 60, 2, 10, QLatin1Char('0'));
}

const QRegularExpression& TimestampText()
{
    static const QRegularExpression re(QStringLiteral(
        "^\\d{4}-\\d{1,2}-\\d{1,2} \\d{1,2}:\\d{2}:\\d{2}\\.\\d{1,9}(\\s*(?:[+-]\\d{1,2}:\\d{2}(?: [A-Za-z][\\w/+-]*)?|UTC|GMT|Z))?$"));
    return re;
}

// DL, DS and TS stand for whole models of the session's locale (AMERICAN); alone or DL or DS
// beside TS, separated by blanks. Beside anything else they are no elements.
// Today's local date, looked up once a second: every converted row needs it for the fields
// its model leaves out, and the lookup reads the time zone each time.
QDate Today()
{
    thread_local std::time_t second = 0;
    thread_local QDate today;
    const std::time_t now = std::time(nullptr);
    if (now != second || !today.isValid()) {
        today = QDate::currentDate();
        second = now;
    }
    return today;
}

QString ExpandedOnce(const QString& model)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = model.toUpper().split(blanks, Qt::SkipEmptyParts);
    const QString date = words.value(0);
    const bool day = date == QLatin1String("DL") || date == QLatin1String("DS");
    const bool time = words.size() == 1 ? date == QLatin1String("TS") : words.size() == 2 && day && words[1] == QLatin1String("TS");
    if (!(time || (day && words.size() == 1)))
        return model;
    const QString dateModel = date == QLatin1String("DL") ? QStringLiteral("fmDay, Month dd, yyyy") : QStringLiteral("MM/DD/RRRR");
    // The hour without its leading zero (under DL's FM already), minutes and seconds with.
    const QString timeModel = date == QLatin1String("DL") ? QStringLiteral("HHfm:MI:SS AM") : QStringLiteral("fmHHfm:MI:SS AM");
    if (!day)
        return timeModel;
    return time ? dateModel + u' ' + timeModel : dateModel;
}

// The kept form of a DATE, "YYYY-MM-DD HH24:MI:SS" (a year before zero with its minus sign in
// front of four or more digits), written into out; its length.
template <typename Ch> int StoredText(int year, int month, int day, int hour, int minute, int second, Ch* out)
{
    int n = 0;
    const auto put = [&](int v, int digits) {
        for (int k = digits - 1; k >= 0; --k, v /= 10)
            out[n + k] = Ch('0' + v % 10);
        n += digits;
    };
    if (year < 0) {
        out[n++] = Ch('-');
        year = -year;
    }
    int digits = 4;
    for (int y = year; y >= 10000; y /= 10)
        ++digits;
    put(year, digits);
    out[n++] = Ch('-');
    put(month, 2);
    out[n++] = Ch('-');
    put(day, 2);
    out[n++] = Ch(' ');
    put(hour, 2);
    out[n++] = Ch(':');
    put(minute, 2);
    out[n++] = Ch(':');
    put(second, 2);
    return n;
}

// A model of the common shape: each of MM, DD, YYYY, HH24, MI and SS at most once, at its full
// width, between the model's own punctuation ("MM/DD/YYYY"). field: the element's place in
// kPlainFields, -1 for a punctuation character.
using PlainStep = EmbeddedDateTime::PlainModel::Step;
struct PlainField {
    const char* name;
    int width;
};
const PlainField kPlainFields[] = {{"MM", 2}, {"DD", 2}, {"YYYY", 4}, {"HH24", 2}, {"MI", 2}, {"SS", 2}};

std::optional<QVector<PlainStep>> PlainSteps(const QVector<Element>& elements)
{
    QVector<PlainStep> steps;
    unsigned seen = 0;
    for (const Element& e : elements) {
        if (e.name.isEmpty()) {
            for (const QChar ch : e.literal) {
                if (!QStringView(u"/-:., ").contains(ch))
                    return std::nullopt;
                steps.push_back({-1, ch.unicode()});
            }
            continue;
        }
        if (!e.suffix.isEmpty())
            return std::nullopt;
        int k = 0;
        while (k < 6 && e.name != QLatin1String(kPlainFields[k].name))
            ++k;
        if (k == 6 || (seen & (1u << k)))
            return std::nullopt;
        seen |= 1u << k;
        steps.push_back({k, 0});
    }
    return steps;
}

// Reads a text in such a model: year, month, day, hour, minute and second; false for a text of
// any other shape and for a value out of range.
template <typename Ch> bool ReadPlain(const QVector<PlainStep>& steps, const Ch* in, qsizetype size, int (&v)[6])
{
    const QDate today = Today();
    int month = today.month(), day = 1, year = today.year(), hour = 0, minute = 0, second = 0;
    int* const fields[] = {&month, &day, &year, &hour, &minute, &second};
    qsizetype p = 0;
    for (const PlainStep& step : steps) {
        if (step.field < 0) {
            if (p >= size || char16_t(in[p]) != step.literal)
                return false;
            ++p;
            continue;
        }
        const int width = kPlainFields[step.field].width;
        if (p + width > size)
            return false;
        int value = 0;
        for (int d = 0; d < width; ++d) {
            const char16_t ch = char16_t(in[p + d]);
            if (ch < u'0' || ch > u'9')
                return false;
            value = value * 10 + (ch - u'0');
        }
        *fields[step.field] = value;
        p += width;
    }
    if (p != size || year < 1 || hour > 23 || minute > 59 || second > 59 || !QDate::isValid(year, month, day))
        return false;
    v[0] = year;
    v[1] = month;
    v[2] = day;
    v[3] = hour;
    v[4] = minute;
    v[5] = second;
    return true;
}

// The same, kept per model: a model is expanded for every row it converts.
QString Expanded(const QString& model)
{
    thread_local QHash<QString, QString> known;
    const auto it = known.constFind(model);
    if (it != known.constEnd())
        return *it;
    if (known.size() > 256)
        known.clear();
    return *known.insert(model, ExpandedOnce(model));
}

} // namespace

QString EmbeddedDateTime::Type::Name() const
{
    switch (code) {
    case 189:
        return QStringLiteral("INTERVAL YEAR(%1) TO MONTH").arg(leading);
    case 190:
        return QStringLiteral("INTERVAL DAY(%1) TO SECOND(%2)").arg(leading).arg(fraction);
    case 188:
        return QStringLiteral("TIMESTAMP(%1) WITH TIME ZONE").arg(fraction);
    case 232:
        return QStringLiteral("TIMESTAMP(%1) WITH LOCAL TIME ZONE").arg(fraction);
    default:
        return QStringLiteral("TIMESTAMP(%1)").arg(fraction);
    }
}

int EmbeddedDateTime::Type::Length() const
{
    return code == 188 ? 13 : code == 189 ? 5 : 11;
}

std::optional<EmbeddedDateTime::Type> EmbeddedDateTime::TypeOf(const QString& declaredType)
{
    static const QRegularExpression timestamp(QStringLiteral(
        "^TIMESTAMP\\s*(?:\\(\\s*(\\d+)\\s*\\))?\\s*(WITH\\s+(LOCAL\\s+)?TIME\\s+ZONE)?$"));
    static const QRegularExpression interval(QStringLiteral(
        "^INTERVAL\\s+(DAY|YEAR)\\s*(?:\\(\\s*(\\d+)\\s*\\))?\\s*TO\\s+(SECOND|MONTH)\\s*(?:\\(\\s*(\\d+)\\s*\\))?$"));
    const QString decl = declaredType.trimmed().toUpper();
    Type t;
    auto m = timestamp.match(decl);
    if (m.hasMatch()) {
        t.code = m.captured(2).isEmpty() ? 187 : m.captured(3).isEmpty() ? 188 : 232;
        t.fraction = m.captured(1).isEmpty() ? 6 : qMin(9, m.captured(1).toInt());
        return t;
    }
    m = interval.match(decl);
    if (!m.hasMatch() || (m.captured(1) == QLatin1String("DAY")) != (m.captured(3) == QLatin1String("SECOND")))
        return std::nullopt;
    t.code = m.captured(1) == QLatin1String("DAY") ? 190 : 189;
    t.leading = m.captured(2).isEmpty() ? 2 : qBound(0, m.captured(2).toInt(), 9);
    t.fraction = t.code == 189 ? 0 : m.captured(4).isEmpty() ? 6 : qMin(9, m.captured(4).toInt());
    return t;
}

QString EmbeddedDateTime::Stored(const OraDateTimeValue& value)
{
    // The offset always, then the region a value was given in.
    QString text = value.WithPrecision(2, 9).WithRegion(QString()).Value();
    if (!value.Region().isEmpty())
        text += QLatin1Char(' ') + value.Region();
    return text;
}

QString EmbeddedDateTime::TypeNameOf(sqlite3_value* stored, int fraction)
{
    const auto v = Guess(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(stored)), sqlite3_value_bytes(stored)));
    if (!v || (v->TypeCode() != 187 && v->TypeCode() != 188))
        return QString();
    return QStringLiteral("TIMESTAMP(%1)%2").arg(fraction).arg(v->TypeCode() == 188 ? QStringLiteral(" WITH TIME ZONE") : QString());
}

std::optional<OraDateTimeValue> EmbeddedDateTime::Read(int code, const QString& stored)
{
    try {
        return OraDateTimeValue::Parse(code, stored);
    } catch (const OraError&) {
        return std::nullopt;
    }
}

std::optional<OraDateTimeValue> EmbeddedDateTime::Guess(const QString& stored)
{
    const QString s = stored.trimmed();
    const auto m = TimestampText().match(s);
    if (m.hasMatch())
        return Read(m.captured(1).isEmpty() ? 187 : 188, s);
    static const QRegularExpression ds(QStringLiteral("^[+-]\\d+ \\d{1,2}:\\d{2}:\\d{2}(\\.\\d{1,9})?$"));
    static const QRegularExpression ym(QStringLiteral("^[+-]\\d+-\\d{1,2}$"));
    if (ds.match(s).hasMatch())
        return Read(190, s);
    if (ym.match(s).hasMatch())
        return Read(189, s);
    return std::nullopt;
}

QString EmbeddedDateTime::Format(const OraDateTimeValue& value, const QString& model)
{
    return Formatted(value, model, value.TypeCode());
}

QString EmbeddedDateTime::FormatDate(const QDateTime& value, const QString& model)
{
    return Formatted(OraDateTimeValue::Timestamp(value, 0), model, kDate);
}

QString EmbeddedDateTime::Formatted(const OraDateTimeValue& value, const QString& model, int kind)
{
    const QString expanded = Expanded(model);
    const bool zoned = kind == 188 || kind == 232;
    const QVector<Element> elements = Elements(expanded);
    const QDateTime dt = value.DateTime();
    const QDate d = dt.date();
    const QTime t = dt.time();
    bool fill = true;
    QString out;
    const int year = qAbs(d.year()); // the server has no year 0: 1 BC is year -1
    for (const Element& e : elements) {
        const QString& n = e.name;
        // A number, with leading zeros to its width unless FM is on, then its suffix.
        const auto num = [&](qint64 v, int width) {
            if (e.suffix.startsWith(QLatin1String("SP"))) {
                const QString words = Spelled(v);
                return WordsCased(e.suffix == QLatin1String("SPTH") ? SpelledOrdinal(words) : words, e.written);
            }
            QString text = Digits(v, width, fill);
            if (e.suffix == QLatin1String("TH")) {
                const QString th = OrdinalSuffix(v);
                text += e.suffixWritten[0].isLower() ? th.toLower() : th;
            }
            return text;
        };
        if (n.isEmpty()) {
            out += e.literal;
        } else if (n == QLatin1String("FM")) {
            fill = !fill;
        } else if (n.startsWith(QLatin1String("FF"))) {
            if (kind == kDate)
                throw FormatNotRecognized(); // a DATE has no fraction
            const int digits = n.size() == 3 ? n.at(2).digitValue() : value.FractionDigits();
            // Cut, not rounded, as the server prints it.
            out += QStringLiteral("%1").arg(value.Nanoseconds(), 9, 10, QLatin1Char('0')).left(digits);
        } else if (n == QLatin1String("X")) {
            out += u'.';
        } else if (n.startsWith(QLatin1String("TZ"))) {
            // Only a value with a zone has one to show; the zones here are offsets, whose
            // daylight saving name is none.
            if (!zoned)
                throw FormatNotRecognized();
            const int z = kind == 188 ? value.ZoneOffsetSeconds() : QDateTime(d, t).offsetFromUtc();
            const QString& region = value.Region();
            if (n == QLatin1String("TZD") && !region.isEmpty())
                out += QTimeZone(region.toLatin1()).abbreviation(QDateTime(d, t, QTimeZone::utc()).addSecs(-z));
            else if (n == QLatin1String("TZD"))
                continue;
            else if (n == QLatin1String("TZR"))
                out += region.isEmpty() ? ZoneText(z) : region;
            else if (n == QLatin1String("TZH"))
                out += (z < 0 ? u'-' : u'+') + Digits(qAbs(z) / 3600, 2, true);
            else
                out += Digits(qAbs(z) / 60 % 60, 2, true);
        } else if (n == QLatin1String("YYYY") || n == QLatin1String("RRRR")) {
            out += num(year, 4);
        } else if (n == QLatin1String("YEAR") || n == QLatin1String("SYEAR")) {
            const QString sign = n == QLatin1String("YEAR") ? QString() : d.year() < 0 ? QStringLiteral("-") : QStringLiteral(" ");
            out += sign + WordsCased(SpelledYear(year), e.written.mid(n.size() - 4));
        } else if (n == QLatin1String("RM")) {
            const QString roman = QLatin1String(kRomanMonths[d.month() - 1]);
            out += Cased(fill ? roman.leftJustified(4) : roman, e.written);
        } else if (n == QLatin1String("SYYYY")) {
            out += (d.year() < 0 ? u'-' : u' ') + num(year, 4);
        } else if (n == QLatin1String("Y,YYY")) {
            const QString digits = num(year, 4);
            out += e.suffix.isEmpty() && digits.size() >= 4 ? digits.left(digits.size() - 3) + u',' + digits.right(3) : digits;
        } else if (n == QLatin1String("YYY")) {
            out += num(year % 1000, 3);
        } else if (n == QLatin1String("YY") || n == QLatin1String("RR")) {
            out += num(year % 100, 2);
        } else if (n == QLatin1String("Y")) {
            out += num(year % 10, 1);
        } else if (n == QLatin1String("CC") || n == QLatin1String("SCC")) {
            const QString sign = n == QLatin1String("CC") ? QString() : d.year() < 0 ? QStringLiteral("-") : QStringLiteral(" ");
            out += sign + num((year + 99) / 100, 2);
        } else if (n == QLatin1String("IYYY") || n == QLatin1String("IYY") || n == QLatin1String("IY") || n == QLatin1String("I")) {
            int iso = 0;
            d.weekNumber(&iso);
            const int width = n.size();
            const int cut = width == 4 ? 10000 : width == 3 ? 1000 : width == 2 ? 100 : 10;
            out += num(qAbs(iso) % cut, width);
        } else if (n == QLatin1String("IW")) {
            out += num(d.weekNumber(), 2);
        } else if (n == QLatin1String("WW")) {
            out += num((d.dayOfYear() - 1) / 7 + 1, 2);
        } else if (n == QLatin1String("W")) {
            out += num((d.day() - 1) / 7 + 1, 1);
        } else if (n == QLatin1String("Q")) {
            out += num((d.month() - 1) / 3 + 1, 1);
        } else if (n == QLatin1String("J")) {
            out += num(d.toJulianDay(), 7);
        } else if (n == QLatin1String("BC") || n == QLatin1String("AD")) {
            out += Cased(d.year() < 0 ? QStringLiteral("BC") : QStringLiteral("AD"), e.written);
        } else if (n == QLatin1String("B.C.") || n == QLatin1String("A.D.")) {
            out += Cased(d.year() < 0 ? QStringLiteral("B.C.") : QStringLiteral("A.D."), e.written);
        } else if (n == QLatin1String("FX")) {
        } else if (n == QLatin1String("MM")) {
            out += num(d.month(), 2);
        } else if (n == QLatin1String("MONTH")) {
            const QString name = QLatin1String(kMonths[d.month() - 1]);
            out += Cased(fill ? name.leftJustified(9) : name, e.written);
        } else if (n == QLatin1String("MON")) {
            out += Cased(QLatin1String(kMonths[d.month() - 1]).left(3), e.written);
        } else if (n == QLatin1String("DD")) {
            out += num(d.day(), 2);
        } else if (n == QLatin1String("DDD")) {
            out += num(d.dayOfYear(), 3);
        } else if (n == QLatin1String("D")) {
            out += num(d.dayOfWeek() % 7 + 1, 1);
        } else if (n == QLatin1String("DAY")) {
            const QString name = QLatin1String(kDays[d.dayOfWeek() - 1]);
            out += Cased(fill ? name.leftJustified(9) : name, e.written);
        } else if (n == QLatin1String("DY")) {
            out += Cased(QLatin1String(kDays[d.dayOfWeek() - 1]).left(3), e.written);
        } else if (n == QLatin1String("HH24")) {
            out += num(t.hour(), 2);
        } else if (n == QLatin1String("HH") || n == QLatin1String("HH12")) {
            out += num(t.hour() % 12 == 0 ? 12 : t.hour() % 12, 2);
        } else if (n == QLatin1String("MI")) {
            out += num(t.minute(), 2);
        } else if (n == QLatin1String("SS")) {
            out += num(t.second(), 2);
        } else if (n == QLatin1String("SSSSS")) {
            out += num(t.msecsSinceStartOfDay() / 1000, 5);
        } else if (n == QLatin1String("AM") || n == QLatin1String("PM")) {
            out += Cased(t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"), e.written);
        } else if (n == QLatin1String("A.M.") || n == QLatin1String("P.M.")) {
            out += Cased(t.hour() < 12 ? QStringLiteral("A.M.") : QStringLiteral("P.M."), e.written);
        }
    }
    return out;
}

OraDateTimeValue EmbeddedDateTime::Parse(int code, const QString& text, const QString& model)
{
    qint64 nanos = 0;
    int zone = 0;
    QString region;
    const QDateTime wall = ParseWall(code, text, model, nanos, zone, &region);
    return OraDateTimeValue::FromParts(code == kDate ? 187 : code, wall, nanos, zone).WithRegion(region);
}

OraDateTimeValue EmbeddedDateTime::Parse(int code, const QString& text, const QString& model, const QString& zoneWhenNone)
{
    qint64 nanos = 0;
    int zone = 0;
    QString region;
    bool given = true;
    const QDateTime wall = ParseWall(code, text, model, nanos, zone, &region, &given);
    if (code != 188 || given || zoneWhenNone.isEmpty())
        return OraDateTimeValue::FromParts(code == kDate ? 187 : code, wall, nanos, zone).WithRegion(region);
    return EmbeddedTimeZone::AtWall(wall, nanos, EmbeddedTimeZone::Named(zoneWhenNone));
}

EmbeddedDateTime::PlainModel EmbeddedDateTime::PlainModelOf(const QString& model)
{
    PlainModel m;
    if (model.isEmpty())
        return m;
    try {
        const auto steps = PlainSteps(Elements(Expanded(model)));
        if (!steps)
            return m;
        m.plain = true;
        m.steps = *steps;
    } catch (const OraError&) {
        // a model the full reading refuses, with its own error
    }
    return m;
}

bool EmbeddedDateTime::StorePlain(const PlainModel& model, const char* text, int size, char (&out)[kStoredSize], int& length)
{
    if (!model.plain)
        return false;
    // Without FX (which no such model has) the blanks around the text mean nothing.
    while (size > 0 && (*text == ' ' || (*text >= '\t' && *text <= '\r'))) {
        ++text;
        --size;
    }
    while (size > 0 && (text[size - 1] == ' ' || (text[size - 1] >= '\t' && text[size - 1] <= '\r')))
        --size;
    int v[6];
    if (!ReadPlain(model.steps, reinterpret_cast<const unsigned char*>(text), size, v))
        return false;
    length = StoredText(v[0], v[1], v[2], v[3], v[4], v[5], out);
    return true;
}

QDateTime EmbeddedDateTime::ParseDate(const QString& text, const QString& model)
{
    if (!model.isEmpty()) {
        thread_local QHash<QString, std::optional<QVector<PlainStep>>> known;
        auto it = known.constFind(model);
        if (it == known.constEnd()) {
            if (known.size() > 256)
                known.clear();
            it = known.insert(model, PlainSteps(Elements(Expanded(model))));
        }
        int v[6];
        if (*it && ReadPlain(**it, text.utf16(), text.size(), v))
            return QDateTime(QDate(v[0], v[1], v[2]), QTime(v[3], v[4], v[5]), QTimeZone::utc());
    }
    qint64 nanos = 0;
    int zone = 0;
    return ParseWall(kDate, text, model, nanos, zone);
}

QDateTime EmbeddedDateTime::ParseWall(int code, const QString& text, const QString& model, qint64& nanosOut, int& zoneOut, QString* regionOut,
                                      bool* zoneGivenOut)
{
    QString region, abbreviation;
    const QString fmt = !model.isEmpty() ? Expanded(model)
                        : code == 188   ? QStringLiteral("YYYY-MM-DD HH24:MI:SS.FF TZR")
                                        : QStringLiteral("YYYY-MM-DD HH24:MI:SS.FF");
    const QVector<Element> elements = Elements(fmt);
    const QDate today = Today();
    int year = today.year(), month = today.month(), day = 1, hour = 0, minute = 0, second = 0;
    qint64 nanos = 0;
    int zoneHour = 0, zoneMinute = 0, zoneSign = 1;
    int dayOfYear = 0, julian = 0, secondsOfDay = -1;
    bool zoneGiven = false, pm = false, twelve = false, bc = false;
    // FX and FM toggle; with FX on, FM lifts the check of a number's width.
    bool fx = false, fm = false;
    // Each kind of field once: the server names the kind that comes twice.
    QSet<QString> seen;
    const auto once = [&](const QString& element, const char* kind, int code, const char* message) {
        if (seen.contains(element))
            throw Err(1810, "format code appears twice");
        if (seen.contains(QLatin1String(kind)))
            throw Err(code, message);
        seen << element << QLatin1String(kind);
    };
    const QString in = text;
    int p = 0;
    const auto skipBlanks = [&] {
        while (!fx && p < in.size() && in[p].isSpace())
            ++p;
    };
    // width: the element's own, which FX holds the text to (maxDigits where it is none).
    const auto number = [&](int maxDigits, bool signedValue = false, int width = -1) {
        skipBlanks();
        int sign = 1;
        if (signedValue && p < in.size() && (in[p] == u'+' || in[p] == u'-'))
            sign = in[p++] == u'-' ? -1 : 1;
        const int start = p;
        while (p < in.size() && p - start < maxDigits && in[p].isDigit())
            ++p;
        if (p == start)
            throw Err(1858, "a non-numeric character was found where a numeric was expected");
        if (fx && !fm && p - start != (width < 0 ? maxDigits : width))
            throw Err(1862, "the numeric value does not match the length of the format item");
        return std::make_pair(in.mid(start, p - start), sign);
    };
    const auto letters = [&] {
        skipBlanks();
        const int start = p;
        while (p < in.size() && (in[p].isLetter() || in[p] == u'.'))
            ++p;
        return in.mid(start, p - start).toUpper();
    };
    for (int i = 0; i < elements.size(); ++i) {
        const Element& e = elements[i];
        const QString& n = e.name;
        if (n == QLatin1String("FM")) {
            fm = !fm;
            continue;
        }
        if (n == QLatin1String("FX")) {
            fx = !fx;
            continue;
        }
        skipBlanks();
        if (p >= in.size()) {
            // The rest of the model takes its defaults; under FX the text must fill it.
            if (fx && std::any_of(elements.begin() + i, elements.end(),
                                  [](const Element& x) { return !x.name.isEmpty() && x.name != QLatin1String("FM") && x.name != QLatin1String("FX"); }))
                throw Err(1840, "input value not long enough for date format");
            break;
        }
        if (code == kDate && (n.startsWith(QLatin1String("FF")) || n.startsWith(QLatin1String("TZ"))))
            throw FormatNotRecognized();
        if (n.isEmpty()) {
            if (fx) {
                // Punctuation, blanks and quoted text exactly as the model has them.
                if (in.mid(p, e.literal.size()).compare(e.literal, Qt::CaseInsensitive) != 0)
                    throw Err(1861, "literal does not match format string");
                p += e.literal.size();
                continue;
            }
            const QString lit = e.literal.trimmed();
            if (lit.isEmpty())
                continue;
            if (lit.size() > 1 || lit[0].isLetterOrNumber()) {
                if (in.mid(p, lit.size()).compare(lit, Qt::CaseInsensitive) != 0)
                    throw Err(1861, "literal does not match format string");
                p += lit.size();
                continue;
            }
            // Punctuation matches any punctuation the text has there; a zone keeps its sign.
            const bool zoneNext = i + 1 < elements.size()
                                  && (elements[i + 1].name == QLatin1String("TZH") || elements[i + 1].name == QLatin1String("TZR"));
            while (p < in.size() && !in[p].isLetterOrNumber() && !in[p].isSpace()
                   && !(zoneNext && (in[p] == u'+' || in[p] == u'-')))
                ++p;
        } else if (n == QLatin1String("J")) {
            once(n, "J", 1810, "format code appears twice");
            julian = number(7).first.toInt();
            if (julian < 1 || julian > 5373484)
                throw Err(1854, "julian date must be between 1 and 5373484");
        } else if (n == QLatin1String("BC") || n == QLatin1String("AD") || n == QLatin1String("B.C.") || n == QLatin1String("A.D.")) {
            if (seen.contains(QStringLiteral("SYYYY")))
                throw Err(1819, "signed year precludes use of BC/AD");
            once(n, "era", 1815, "BC/AD conflicts with use of B.C./A.D.");
            const QString w = letters();
            if (w != QLatin1String("BC") && w != QLatin1String("AD") && w != QLatin1String("B.C.") && w != QLatin1String("A.D."))
                throw Err(1856, "BC/B.C. or AD/A.D. required");
            bc = w.startsWith(u'B');
        } else if (n == QLatin1String("SYYYY")) {
            if (seen.contains(QStringLiteral("era")))
                throw Err(1819, "signed year precludes use of BC/AD");
            once(n, "year", 1812, "year may only be specified once");
            const auto v = number(4, true);
            year = v.first.toInt();
            bc = v.second < 0;
        } else if (n == QLatin1String("Y,YYY")) {
            once(n, "year", 1812, "year may only be specified once");
            const QString thousands = number(1).first;
            if (p < in.size() && in[p] == u',')
                ++p;
            year = (thousands + number(3).first).toInt();
        } else if (!e.suffix.isEmpty() || n == QLatin1String("Q") || n == QLatin1String("WW") || n == QLatin1String("IW")
                   || n == QLatin1String("W") || n == QLatin1String("CC") || n == QLatin1String("SCC")
                   || n == QLatin1String("YEAR") || n == QLatin1String("SYEAR") || n.startsWith(u'I')) {
            throw Err(1820, "format code cannot appear in date input format");
        } else if (n == QLatin1String("X")) {
            if (p < in.size() && in[p] == u'.')
                ++p;
        } else if (n.startsWith(QLatin1String("FF"))) {
            if (p < in.size() && in[p] == u'.')
                ++p; // "SS.FF" with the dot written as punctuation
            const int width = n.size() == 3 ? n.at(2).digitValue() : 9;
            const QString digits = number(width, false, n.size() == 3 ? width : -1).first;
            nanos = (digits + QString(9 - digits.size(), u'0')).toLongLong();
        } else if (n == QLatin1String("TZD")) {
            if (code != 188)
                throw FormatNotRecognized();
            abbreviation = letters(); // tells a region's repeated hour apart
        } else if (n == QLatin1String("TZH")) {
            if (code != 188)
                throw FormatNotRecognized();
            const auto v = number(2, true);
            zoneHour = v.first.toInt();
            zoneSign = v.second;
            zoneGiven = true;
            if (zoneHour > 15)
                throw Err(1874, "time zone hour must be between -15 and 15");
        } else if (n == QLatin1String("TZM")) {
            if (code != 188)
                throw FormatNotRecognized();
            zoneMinute = number(2).first.toInt();
            if (zoneMinute > 59)
                throw Err(1875, "time zone minute must be between -59 and 59");
        } else if (n == QLatin1String("TZR")) {
            if (code != 188)
                throw FormatNotRecognized();
            const QString w = letters();
            if (w == QLatin1String("UTC") || w == QLatin1String("GMT")) {
                region = w; // regions too, shown by their names
                zoneGiven = true;
            } else if (w == QLatin1String("Z")) {
                zoneGiven = true;
            } else if (w.isEmpty()) {
                const auto v = number(2, true);
                zoneHour = v.first.toInt();
                zoneSign = v.second;
                if (p < in.size() && in[p] == u':')
                    ++p;
                zoneMinute = number(2).first.toInt();
                zoneGiven = true;
            } else {
                // A region of the tz database: "Europe/Paris", "America/New_York".
                const int start = p - w.size();
                while (p < in.size() && (in[p].isLetterOrNumber() || in[p] == u'/' || in[p] == u'_' || in[p] == u'-' || in[p] == u'+'))
                    ++p;
                region = EmbeddedTimeZone::Named(in.mid(start, p - start)).region;
                zoneGiven = true;
            }
        } else if (n == QLatin1String("YYYY") || n == QLatin1String("RRRR")) {
            once(n, "year", 1812, "year may only be specified once");
            const QString y = number(4).first;
            year = y.toInt();
            if (n == QLatin1String("RRRR") && y.size() <= 2)
                year += year < 50 ? 2000 : 1900;
        } else if (n == QLatin1String("RR")) {
            once(n, "year", 1812, "year may only be specified once");
            // Two digits by the RR rule; a year written out in full is taken as it stands.
            const QString y = number(4, false, 2).first;
            year = y.toInt();
            if (y.size() <= 2)
                year += year < 50 ? 2000 : 1900;
        } else if (n == QLatin1String("YY") || n == QLatin1String("YYY") || n == QLatin1String("Y")) {
            once(n, "year", 1812, "year may only be specified once");
            const int digits = n == QLatin1String("YYY") ? 3 : n == QLatin1String("Y") ? 1 : 2;
            const int y = number(digits).first.toInt();
            int base = today.year() - today.year() % (digits == 3 ? 1000 : digits == 1 ? 10 : 100);
            year = base + y;
        } else if (n == QLatin1String("MM") && !(p < in.size() && in[p].isLetter())) {
            once(n, "month", 1816, "month may only be specified once");
            month = number(2).first.toInt();
            if (month < 1 || month > 12)
                throw Err(1843, "not a valid month");
        } else if (n == QLatin1String("RM")) {
            once(n, "month", 1816, "month may only be specified once");
            const QString w = letters();
            month = 0;
            for (int k = 0; k < 12; ++k)
                if (w == QLatin1String(kRomanMonths[k]))
                    month = k + 1;
            if (month == 0)
                throw Err(1843, "not a valid month");
        } else if (n == QLatin1String("MON") || n == QLatin1String("MONTH") || n == QLatin1String("MM")) {
            once(n, "month", 1816, "month may only be specified once");
            // MM reads a month's name too, as the server's conversion rules allow.
            const QString w = letters();
            month = 0;
            for (int k = 0; k < 12; ++k) {
                const QString full = QLatin1String(kMonths[k]);
                if (w == full || (w.size() == 3 && full.startsWith(w)))
                    month = k + 1;
            }
            if (month == 0)
                throw Err(1843, "not a valid month");
        } else if (n == QLatin1String("DD")) {
            once(n, "dd", 1810, "format code appears twice");
            day = number(2).first.toInt();
            if (day < 1 || day > 31)
                throw Err(1847, "day of month must be between 1 and last day of month");
        } else if (n == QLatin1String("DDD")) {
            once(n, "ddd", 1810, "format code appears twice");
            dayOfYear = number(3).first.toInt();
            if (dayOfYear < 1 || dayOfYear > 366)
                throw Err(1848, "day of year must be between 1 and 365 (366 for leap year)");
        } else if (n == QLatin1String("DAY") || n == QLatin1String("DY")) {
            once(n, "weekday", 1817, "day of week may only be specified once");
            // The name is read, not checked against the date, as the server reads it.
            const QString w = letters();
            bool known = false;
            for (const char* name : kDays) {
                const QString full = QLatin1String(name);
                known = known || w == full || (w.size() == 3 && full.startsWith(w));
            }
            if (!known)
                throw Err(1846, "not a valid day of the week");
        } else if (n == QLatin1String("D")) {
            once(n, "weekday", 1817, "day of week may only be specified once");
            const int d = number(1).first.toInt();
            if (d < 1 || d > 7)
                throw Err(1846, "not a valid day of the week");
        } else if (n == QLatin1String("HH24")) {
            if (seen.contains(QStringLiteral("meridian")))
                throw Err(1818, "'HH24' precludes use of meridian indicator");
            once(n, "hour", 1813, "hour may only be specified once");
            hour = number(2).first.toInt();
            if (hour > 23)
                throw Err(1850, "hour must be between 0 and 23");
        } else if (n == QLatin1String("HH") || n == QLatin1String("HH12")) {
            once(n, "hour", 1813, "hour may only be specified once");
            hour = number(2).first.toInt();
            twelve = true;
            if (hour < 1 || hour > 12)
                throw Err(1849, "hour must be between 1 and 12");
        } else if (n == QLatin1String("MI")) {
            once(n, "mi", 1810, "format code appears twice");
            minute = number(2).first.toInt();
            if (minute > 59)
                throw Err(1851, "minutes must be between 0 and 59");
        } else if (n == QLatin1String("SS")) {
            once(n, "ss", 1810, "format code appears twice");
            second = number(2).first.toInt();
            if (second > 59)
                throw Err(1852, "seconds must be between 0 and 59");
        } else if (n == QLatin1String("SSSSS")) {
            once(n, "sssss", 1810, "format code appears twice");
            secondsOfDay = number(5).first.toInt();
            if (secondsOfDay > 86399)
                throw Err(1853, "seconds in day must be between 0 and 86399");
        } else {
            if (seen.contains(QStringLiteral("HH24")))
                throw Err(1818, "'HH24' precludes use of meridian indicator");
            once(n, "meridian", 1814, "AM/PM conflicts with use of A.M./P.M.");
            const QString w = letters();
            if (w != QLatin1String("AM") && w != QLatin1String("PM") && w != QLatin1String("A.M.") && w != QLatin1String("P.M."))
                throw Err(1855, "AM/A.M. or PM/P.M. required");
            pm = w.startsWith(u'P');
        }
    }
    skipBlanks();
    if (p < in.size())
        throw Err(1830, "date format picture ends before converting entire input string");
    if (twelve)
        hour = hour % 12 + (pm ? 12 : 0);
    // Seconds of the day and the hour, minute or second beside them must agree.
    if (secondsOfDay >= 0) {
        if (seen.contains(QStringLiteral("hour")) && hour != secondsOfDay / 3600)
            throw Err(1836, "hour conflicts with seconds in day");
        if (seen.contains(QStringLiteral("mi")) && minute != secondsOfDay / 60 % 60)
            throw Err(1837, "minutes of hour conflicts with seconds in day");
        if (seen.contains(QStringLiteral("ss")) && second != secondsOfDay % 60)
            throw Err(1838, "seconds of minute conflicts with seconds in day");
        hour = secondsOfDay / 3600;
        minute = secondsOfDay / 60 % 60;
        second = secondsOfDay % 60;
    }
    if (year == 0 || year > 9999 || year < -4713)
        throw Err(1841, "(full) year must be between -4713 and +9999, and not be 0");
    if (bc && year > 0)
        year = -year;
    QDate date(year, month, day);
    if (julian) {
        // The Julian day and the fields beside it must name one date.
        const QDate j = QDate::fromJulianDay(julian);
        if (seen.contains(QStringLiteral("year")) && j.year() != year)
            throw Err(1831, "year conflicts with Julian date");
        if (dayOfYear && j.dayOfYear() != dayOfYear)
            throw Err(1832, "day of year conflicts with Julian date");
        if (seen.contains(QStringLiteral("month")) && j.month() != month)
            throw Err(1833, "month conflicts with Julian date");
        if (seen.contains(QStringLiteral("dd")) && j.day() != day)
            throw Err(1834, "day of month conflicts with Julian date");
        date = j;
    } else if (dayOfYear) {
        if (dayOfYear > QDate(year, 1, 1).daysInYear())
            throw Err(1848, "day of year must be between 1 and 365 (366 for leap year)");
        const QDate fromDay = QDate(year, 1, 1).addDays(dayOfYear - 1);
        if ((seen.contains(QStringLiteral("month")) && fromDay.month() != month) || (seen.contains(QStringLiteral("dd")) && fromDay.day() != day))
            throw Err(1839, "date not valid for month specified");
        date = fromDay;
    }
    if (!date.isValid())
        throw Err(1839, "date not valid for month specified");
    // Only a TIMESTAMP WITH TIME ZONE written without its zone takes the local offset; every
    // other kind keeps the wall clock as written, without the time-zone lookup a local time costs.
    const bool local = code == 188 && !zoneGiven;
    const QDateTime wall = local ? QDateTime(date, QTime(hour, minute, second)) : QDateTime(date, QTime(hour, minute, second), QTimeZone::utc());
    int zone = zoneGiven ? zoneSign * (zoneHour * 3600 + zoneMinute * 60) : local ? wall.offsetFromUtc() : 0;
    if (!region.isEmpty()) {
        const EmbeddedTimeZone::Zone z{region, 0};
        const auto picked = abbreviation.isEmpty() ? std::nullopt : EmbeddedTimeZone::OffsetAtWall(z, wall, abbreviation);
        zone = picked ? *picked : EmbeddedTimeZone::OffsetAtWall(z, wall);
    }
    if (regionOut)
        *regionOut = region;
    if (zoneGivenOut)
        *zoneGivenOut = zoneGiven || !region.isEmpty();
    nanosOut = nanos;
    zoneOut = zone;
    return wall;
}

bool EmbeddedDateTime::LeadingFits(const QString& quoted, int precision)
{
    QString s = quoted.trimmed();
    if (s.startsWith(u'\''))
        s = s.mid(1).trimmed();
    int i = s.startsWith(u'-') || s.startsWith(u'+') ? 1 : 0;
    while (i < s.size() && s[i] == u'0')
        ++i;
    int digits = 0;
    while (i + digits < s.size() && s[i + digits].isDigit())
        ++digits;
    return digits <= precision;
}

OraDateTimeValue EmbeddedDateTime::IntervalLiteral(const QString& text, const QString& from, const QString& to)
{
    static const QStringList ds = {QStringLiteral("DAY"), QStringLiteral("HOUR"), QStringLiteral("MINUTE"),
                                   QStringLiteral("SECOND")};
    const QString f = from.toUpper();
    const QString t = to.isEmpty() ? f : to.toUpper();
    const OraError bad = Err(1867, "the interval is invalid");
    QString s = text.trimmed();
    int sign = 1;
    if (s.startsWith(u'-') || s.startsWith(u'+')) {
        sign = s.startsWith(u'-') ? -1 : 1;
        s = s.mid(1);
    }
    if (f == QLatin1String("YEAR") || f == QLatin1String("MONTH")) {
        static const QRegularExpression both(QStringLiteral("^(\\d+)-(\\d{1,2})$"));
        static const QRegularExpression one(QStringLiteral("^(\\d+)$"));
        qint64 months = 0;
        if (f == QLatin1String("YEAR") && t == QLatin1String("MONTH")) {
            const auto m = both.match(s);
            if (!m.hasMatch() || m.captured(2).toInt() > 11)
                throw bad;
            months = m.captured(1).toLongLong() * 12 + m.captured(2).toInt();
        } else if (f == t) {
            const auto m = one.match(s);
            if (!m.hasMatch())
                throw bad;
            months = m.captured(1).toLongLong() * (f == QLatin1String("YEAR") ? 12 : 1);
        } else {
            throw bad;
        }
        return OraDateTimeValue::Interval(189, sign * months);
    }
    const int a = ds.indexOf(f);
    const int b = ds.indexOf(t);
    if (a < 0 || b < a)
        throw bad;
    // The fields from the first to the last, separated as Oracle writes them.
    static const QRegularExpression parts(QStringLiteral("^(\\d+)(?:[ :](\\d+))?(?::(\\d+))?(?::(\\d+))?(?:\\.(\\d{1,9}))?$"));
    const auto m = parts.match(s);
    if (!m.hasMatch())
        throw bad;
    QList<qint64> values;
    for (int k = 1; k <= 4; ++k)
        if (!m.captured(k).isEmpty())
            values << m.captured(k).toLongLong();
    if (values.size() != b - a + 1 || (!m.captured(5).isEmpty() && b != 3))
        throw bad;
    static const qint64 kLimit[] = {0, 23, 59, 59};
    static const qint64 kSeconds[] = {86400, 3600, 60, 1};
    qint64 nanos = 0;
    for (int k = 0; k < values.size(); ++k) {
        if (k > 0 && values[k] > kLimit[a + k])
            throw bad;
        nanos += values[k] * kSeconds[a + k] * 1000000000LL;
    }
    const QString frac = m.captured(5);
    if (!frac.isEmpty())
        nanos += (frac + QString(9 - frac.size(), u'0')).toLongLong();
    return OraDateTimeValue::Interval(190, sign * nanos);
}

OraDateTimeValue EmbeddedDateTime::NumToInterval(double amount, const QString& unit, bool yearToMonth)
{
    const QString u = unit.trimmed().toUpper();
    if (yearToMonth) {
        if (u != QLatin1String("YEAR") && u != QLatin1String("MONTH"))
            throw Err(1760, "illegal argument for function");
        return OraDateTimeValue::Interval(189, std::llround(amount * (u == QLatin1String("YEAR") ? 12 : 1)));
    }
    static const QStringList units = {QStringLiteral("DAY"), QStringLiteral("HOUR"), QStringLiteral("MINUTE"),
                                      QStringLiteral("SECOND")};
    static const double kSeconds[] = {86400, 3600, 60, 1};
    const int k = units.indexOf(u);
    if (k < 0)
        throw Err(1760, "illegal argument for function");
    return OraDateTimeValue::Interval(190, std::llround(amount * kSeconds[k] * 1e9));
}

std::optional<QDateTime> EmbeddedDateTime::ReadDate(const QString& stored)
{
    const QByteArray b = stored.toLatin1();
    return ReadDate(b.constData(), int(b.size()));
}

std::optional<QDateTime> EmbeddedDateTime::ReadDate(const char* p, int n)
{
    const auto ms = ReadDateMs(p, n);
    if (!ms)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(*ms, Qt::UTC);
}

std::optional<qint64> EmbeddedDateTime::ReadDateMs(const char* p, int n)
{
    // "YYYY-MM-DD", then " HH:MI:SS" and a fraction: read by hand, as every fetched date is.
    // A year before 1 is written with its sign.
    const bool bc = n > 0 && p[0] == '-';
    if (bc)
        ++p, --n;
    if (n != 10 && n < 19)
        return std::nullopt;
    const auto digits = [p](int at, int count, int& out) {
        out = 0;
        for (int i = at; i < at + count; ++i) {
            if (p[i] < '0' || p[i] > '9')
                return false;
            out = out * 10 + (p[i] - '0');
        }
        return true;
    };
    int y, mo, d, h = 0, mi = 0, sec = 0;
    if (!digits(0, 4, y) || p[4] != '-' || !digits(5, 2, mo) || p[7] != '-' || !digits(8, 2, d))
        return std::nullopt;
    if (n > 10) {
        if (p[10] != ' ' || !digits(11, 2, h) || p[13] != ':' || !digits(14, 2, mi) || p[16] != ':' || !digits(17, 2, sec))
            return std::nullopt;
        if (n > 19) {
            int fraction;
            if (p[19] != '.' || n > 29 || n == 20 || !digits(20, n - 20, fraction))
                return std::nullopt;
        }
    }
    // The proleptic Gregorian calendar, as QDate keeps it, worked out by hand: through QDate
    // a fetched DATE cost more than the rest of its fetch. The years run ..., -1, 1, ...
    // without a year 0, so -1 is year 0 of the arithmetic.
    if (y == 0 || mo < 1 || mo > 12 || d < 1 || h > 23 || mi > 59 || sec > 59)
        return std::nullopt;
    const qint64 year = bc ? 1 - y : y;
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    static const int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (d > kMonthDays[mo - 1] + (mo == 2 && leap ? 1 : 0))
        return std::nullopt;
    // Days from 1970-01-01: the year taken from March on, so that February comes last, in
    // eras of 400 years.
    const qint64 ym = mo <= 2 ? year - 1 : year;
    const qint64 era = (ym >= 0 ? ym : ym - 399) / 400;
    const qint64 yearOfEra = ym - era * 400;
    const qint64 dayOfYear = (153 * (mo > 2 ? mo - 3 : mo + 9) + 2) / 5 + d - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    const qint64 days = era * 146097 + dayOfEra - 719468;
    return days * 86400000 + (h * 3600 + mi * 60 + sec) * 1000LL;
}

QString EmbeddedDateTime::StoredDate(const QDateTime& value)
{
    // Written by hand: every DATE a row stores passes here.
    const QDate d = value.date();
    const QTime t = value.time();
    if (!d.isValid() || !t.isValid())
        return QString();
    char16_t text[kStoredSize];
    const int n = StoredText(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), text);
    return QString(reinterpret_cast<const QChar*>(text), n);
}

QDateTime EmbeddedDateTime::CutDate(const QDateTime& value, const QString& format, bool round)
{
    const QString f = format.trimmed().toUpper();
    const QDate d = value.date();
    const QTime t = value.time();
    const auto at = [](const QDate& day, int hour = 0, int minute = 0) {
        return QDateTime(day, QTime(hour, minute), Qt::UTC);
    };
    const auto in = [&](const char* const* names) {
        for (; *names; ++names)
            if (f == QLatin1String(*names))
                return true;
        return false;
    };
    // Start of the unit and the start of the next one; ROUND takes the nearer (the later one
    // from the half on, as the server counts the half of each unit).
    QDateTime start, next, half;
    static const char* const year[] = {"SYYYY", "YYYY", "YEAR", "SYEAR", "YYY", "YY", "Y", nullptr};
    static const char* const isoYear[] = {"IYYY", "IYY", "IY", "I", nullptr};
    static const char* const month[] = {"MONTH", "MON", "MM", "RM", nullptr};
    static const char* const day[] = {"DDD", "DD", "J", nullptr};
    static const char* const week[] = {"DAY", "DY", "D", nullptr};
    static const char* const hour[] = {"HH", "HH12", "HH24", nullptr};
    if (f == QLatin1String("CC") || f == QLatin1String("SCC")) {
        const int first = (d.year() - 1) / 100 * 100 + 1;
        start = at(QDate(first, 1, 1));
        next = at(QDate(first + 100, 1, 1));
        half = at(QDate(first + 50, 1, 1));
    } else if (in(year)) {
        start = at(QDate(d.year(), 1, 1));
        next = at(QDate(d.year() + 1, 1, 1));
        half = at(QDate(d.year(), 7, 1));
    } else if (in(isoYear)) {
        // The Monday of ISO week 1.
        const auto isoStart = [](int y) {
            const QDate jan4(y, 1, 4);
            return jan4.addDays(1 - jan4.dayOfWeek());
        };
        int y = d.year();
        if (d < isoStart(y))
            --y;
        else if (d >= isoStart(y + 1))
            ++y;
        start = at(isoStart(y));
        next = at(isoStart(y + 1));
        half = at(QDate(y, 7, 1));
    } else if (f == QLatin1String("Q")) {
        const int first = (d.month() - 1) / 3 * 3 + 1;
        start = at(QDate(d.year(), first, 1));
        next = start.addMonths(3);
        half = at(QDate(d.year(), first + 1, 16));
    } else if (in(month)) {
        start = at(QDate(d.year(), d.month(), 1));
        next = start.addMonths(1);
        half = at(QDate(d.year(), d.month(), 16));
    } else if (f == QLatin1String("WW") || f == QLatin1String("W") || f == QLatin1String("IW") || in(week)) {
        // WW: the weekday of 1 January; W: of the month's first; IW: Monday; DAY: Sunday.
        const QDate anchor = f == QLatin1String("WW") ? QDate(d.year(), 1, 1) : f == QLatin1String("W") ? QDate(d.year(), d.month(), 1) : QDate();
        const int firstDay = anchor.isValid() ? anchor.dayOfWeek() : f == QLatin1String("IW") ? 1 : 7;
        const int back = (d.dayOfWeek() - firstDay + 7) % 7;
        start = at(d.addDays(-back));
        next = start.addDays(7);
        half = start.addSecs(7 * 86400 / 2);
    } else if (in(day)) {
        start = at(d);
        next = start.addDays(1);
        half = at(d, 12);
    } else if (in(hour)) {
        start = at(d, t.hour());
        next = start.addSecs(3600);
        half = start.addSecs(1800);
    } else if (f == QLatin1String("MI")) {
        start = at(d, t.hour(), t.minute());
        next = start.addSecs(60);
        half = start.addSecs(30);
    } else {
        throw Err(1899, "bad precision specifier");
    }
    return round && value >= half ? next : start;
}
