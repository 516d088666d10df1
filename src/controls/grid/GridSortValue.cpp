#include "controls/grid/GridSortValue.h"

#include <cstdlib>
#include <cstring>

namespace {

bool IsBlank(const QString& s)
{
    for (QChar c : s)
        if (c.unicode() > 32)
            return false;
    return true;
}

int MonthOf(const QString& word)
{
    static const char* names[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                  "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    if (word.size() < 3)
        return 0;
    const QString w = word.left(3).toUpper();
    for (int i = 0; i < 12; ++i)
        if (w == QLatin1String(names[i]))
            return i + 1;
    return 0;
}

bool ValidDate(int y, int m, int d, int hh, int mi, int ss)
{
    static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return y >= 0 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= days[m - 1] && hh >= 0 && hh < 24
        && mi >= 0 && mi < 60 && ss >= 0 && ss < 62;
}

void SetPrefix(GridSortValue& v)
{
    const int n = int(std::min<qsizetype>(v.text.size(), 24));
    const QChar* d = v.text.constData();
    for (int i = 0; i < n; ++i) {
        const char32_t u = QChar::toCaseFolded(char32_t(d[i].unicode()));
        if (u > 0xFF || u == 0)
            return; // compared through the strings
        v.prefix[i / 8] |= quint64(u) << (56 - 8 * (i % 8));
    }
    v.packed = true;
}

} // namespace

bool GridSortValue::ParseNumber(const QString& text, double* out)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 64)
        return false;
    char buf[72];
    int n = 0;
    for (QChar c : t) {
        const ushort u = c.unicode();
        if (u > 127)
            return false;
        buf[n++] = char(u);
    }
    buf[n] = 0;
    // Oracle shows fractions below one as ".5" and "-.5"; strtod takes those as they are.
    char* end = nullptr;
    const double v = std::strtod(buf, &end);
    if (end == buf || *end != 0)
        return false;
    // Reject what strtod accepts but a number column never shows.
    for (int i = 0; i < n; ++i) {
        const char c = buf[i];
        if (!(std::strchr("0123456789+-.eE", c)))
            return false;
    }
    *out = v;
    return true;
}

// Reads the date shapes Oracle sessions and the program show: 2026-12-16[ 20:57:54],
// 16-DEC-26, 16-DEC-2026, 16.12.2026, 12/16/2026, each with an optional time and AM/PM.
bool GridSortValue::ParseDate(const QString& text, double* out)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 40)
        return false;
    int nums[8];
    int numLen[8];
    int nNums = 0;
    int month = 0;
    int monthPos = -1;
    int pm = -1; // -1 none, 0 AM, 1 PM
    QChar firstSep;
    int i = 0;
    const int len = int(t.size());
    while (i < len) {
        const QChar c = t[i];
        if (c.isDigit()) {
            int v = 0, l = 0;
            while (i < len && t[i].isDigit() && l < 9) {
                v = v * 10 + t[i].digitValue();
                ++i, ++l;
            }
            if (nNums == 8)
                return false;
            nums[nNums] = v;
            numLen[nNums] = l;
            ++nNums;
        } else if (c.isLetter()) {
            int s = i;
            while (i < len && t[i].isLetter())
                ++i;
            const QString w = t.mid(s, i - s).toUpper();
            if (w == QLatin1String("AM") || w == QLatin1String("PM")) {
                pm = (w == QLatin1String("PM"));
            } else if (monthPos < 0 && (month = MonthOf(w)) > 0) {
                monthPos = nNums;
            } else {
                return false;
            }
        } else {
            if (firstSep.isNull() && nNums == 1 && monthPos < 0)
                firstSep = c;
            ++i;
        }
    }
    int y = 0, m = 0, d = 0, k = 0;
    if (monthPos >= 0) {
        // 16-DEC-26 or 16-DEC-2026
        if (monthPos != 1 || nNums < 2)
            return false;
        d = nums[0];
        m = month;
        y = nums[1];
        if (numLen[1] <= 2)
            y += y < 50 ? 2000 : 1900;
        k = 2;
    } else {
        if (nNums < 3)
            return false;
        if (numLen[0] == 4) {
            y = nums[0], m = nums[1], d = nums[2];
        } else if (firstSep == QLatin1Char('/')) {
            m = nums[0], d = nums[1], y = nums[2];
        } else {
            d = nums[0], m = nums[1], y = nums[2];
        }
        if (numLen[0] != 4 && numLen[2] <= 2)
            y += y < 50 ? 2000 : 1900;
        k = 3;
    }
    int hh = k < nNums ? nums[k] : 0;
    int mi = k + 1 < nNums ? nums[k + 1] : 0;
    int ss = k + 2 < nNums ? nums[k + 2] : 0;
    if (nNums > k + 4) // a fraction of seconds is allowed, nothing more
        return false;
    if (pm >= 0) {
        if (hh < 1 || hh > 12)
            return false;
        hh = (hh % 12) + (pm ? 12 : 0);
    }
    if (!ValidDate(y, m, d, hh, mi, ss))
        return false;
    double v = ((((double(y) * 100 + m) * 100 + d) * 100 + hh) * 100 + mi) * 100 + ss;
    if (nNums == k + 4) {
        const int frac = nums[k + 3];
        double scale = 1;
        for (int l = 0; l < numLen[k + 3]; ++l)
            scale *= 10;
        v += frac / scale;
    }
    *out = v;
    return true;
}

GridSortValue GridSortValue::Make(int sortType, const QString& cellText, bool checked)
{
    GridSortValue v;
    if (sortType == GridSortType::Check) {
        v.cls = Value;
        v.number = checked ? 1 : 0;
        return v;
    }
    if (IsBlank(cellText))
        return v;
    if (sortType == GridSortType::Numeric || sortType == GridSortType::Date) {
        const bool ok = sortType == GridSortType::Numeric ? ParseNumber(cellText, &v.number)
                                                          : ParseDate(cellText, &v.number);
        if (ok) {
            v.cls = Value;
            return v;
        }
        v.cls = Other;
        v.text = cellText;
        SetPrefix(v);
        return v;
    }
    v.cls = Value;
    v.text = cellText; // shared, not copied: compared without regard to case
    SetPrefix(v);
    return v;
}

int GridSortValue::Compare(const GridSortValue& a, const GridSortValue& b)
{
    if (a.cls != b.cls)
        return a.cls < b.cls ? -1 : 1;
    if (a.cls == Empty)
        return 0;
    if (a.number != b.number)
        return a.number < b.number ? -1 : 1;
    if (a.packed && b.packed) {
        for (int i = 0; i < 3; ++i)
            if (a.prefix[i] != b.prefix[i])
                return a.prefix[i] < b.prefix[i] ? -1 : 1;
        if (a.text.size() <= 24 && b.text.size() <= 24)
            return 0;
    }
    const int c = a.text.compare(b.text, Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}
