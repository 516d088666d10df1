#include "ora/embedded/EmbeddedRegexp.h"

#include "ora/core/OraError.h"
#include "ora/embedded/EmbeddedOracleOps.h"

#include <QRegularExpression>

#include <optional>

#include <sqlite3.h>

namespace {
// Arguments by name: each function's own order maps onto these.
struct Call {
    sqlite3_value* source = nullptr;
    sqlite3_value* pattern = nullptr;
    sqlite3_value* replacement = nullptr;
    sqlite3_value* position = nullptr;
    sqlite3_value* occurrence = nullptr;
    sqlite3_value* returnOption = nullptr;
    sqlite3_value* matchParameter = nullptr;
    sqlite3_value* subexpression = nullptr;
};

bool IsNull(sqlite3_value* v)
{
    return v && sqlite3_value_type(v) == SQLITE_NULL;
}

OraError OutOfRange(const QString& value)
{
    return OraError::Server(1428, QStringLiteral("argument '%1' is out of range").arg(value));
}

// A whole-number argument at least `least`; the default where it is not given.
qint64 Whole(sqlite3_value* v, qint64 fallback, qint64 least)
{
    if (!v)
        return fallback;
    const auto n = EmbeddedOracleOps::NumberOf(v);
    if (!n)
        return fallback;
    const auto i = n->Trunc(0).ToInt64();
    if (!i || *i < least)
        throw OutOfRange(n->ToString());
    return *i;
}

QRegularExpression Pattern(const Call& a)
{
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (a.matchParameter && !IsNull(a.matchParameter)) {
        for (const QChar c : EmbeddedOracleOps::TextOf(a.matchParameter)) {
            switch (c.unicode()) {
            case 'i': options |= QRegularExpression::CaseInsensitiveOption; break;
            case 'c': options &= ~QRegularExpression::CaseInsensitiveOption; break;
            case 'n': options |= QRegularExpression::DotMatchesEverythingOption; break;
            case 'm': options |= QRegularExpression::MultilineOption; break;
            case 'x': options |= QRegularExpression::ExtendedPatternSyntaxOption; break;
            default: throw OraError::Server(1760, QStringLiteral("illegal argument for function"));
            }
        }
    }
    const QString text = EmbeddedOracleOps::TextOf(a.pattern);
    QRegularExpression re(text, options);
    if (!re.isValid()) {
        const QString why = re.errorString();
        if (why.contains(QLatin1String("parenthes")))
            throw OraError::Server(12725, QStringLiteral("unmatched parentheses in regular expression"));
        if (why.contains(QLatin1String("terminating ]")) || why.contains(QLatin1String("bracket")))
            throw OraError::Server(12726, QStringLiteral("unmatched bracket in regular expression"));
        if (why.contains(QLatin1String("range out of order")))
            throw OraError::Server(12728, QStringLiteral("invalid range in regular expression"));
        if (why.contains(QLatin1String("subpattern")) || why.contains(QLatin1String("reference")))
            throw OraError::Server(12727, QStringLiteral("invalid back reference in regular expression"));
        throw OraError::Server(12729, QStringLiteral("invalid character class in regular expression"));
    }
    return re;
}

// The occurrence-th match at or after position (both from 1); an invalid match when none.
QRegularExpressionMatch Find(const QRegularExpression& re, const QString& source, qint64 position, qint64 occurrence)
{
    if (position > source.size())
        return QRegularExpressionMatch();
    auto it = re.globalMatch(source, int(position - 1));
    QRegularExpressionMatch m;
    for (qint64 i = 0; i < occurrence; ++i) {
        if (!it.hasNext())
            return QRegularExpressionMatch();
        m = it.next();
    }
    return m;
}

int Subexpression(const Call& a)
{
    const qint64 n = Whole(a.subexpression, 0, 0);
    if (n > 9)
        throw OutOfRange(QString::number(n));
    return int(n);
}

void ResultText(sqlite3_context* c, const QString& s)
{
    if (s.isEmpty()) {
        sqlite3_result_null(c); // the empty text is NULL
        return;
    }
    const QByteArray b = s.toUtf8();
    sqlite3_result_text(c, b.constData(), b.size(), SQLITE_TRANSIENT);
}

template <typename F> void Run(sqlite3_context* c, F f)
{
    try {
        f();
    } catch (const OraError& e) {
        const QByteArray b = e.Description().toUtf8();
        sqlite3_result_error(c, b.constData(), b.size());
    }
}

void Like(sqlite3_context* c, int n, sqlite3_value** v)
{
    Run(c, [&] {
        const Call a{v[0], v[1], nullptr, nullptr, nullptr, nullptr, n > 2 ? v[2] : nullptr};
        if (IsNull(a.source) || IsNull(a.pattern)) {
            sqlite3_result_null(c);
            return;
        }
        sqlite3_result_int(c, Pattern(a).match(EmbeddedOracleOps::TextOf(a.source)).hasMatch() ? 1 : 0);
    });
}

// The match REGEXP_SUBSTR and REGEXP_INSTR read, with the subexpression they take of it: an
// invalid match where none fits; nothing where the source or pattern is NULL.
std::optional<std::pair<QRegularExpressionMatch, int>> Located(const Call& a)
{
    const qint64 position = Whole(a.position, 1, 1), occurrence = Whole(a.occurrence, 1, 1);
    const int sub = Subexpression(a);
    if (IsNull(a.source) || IsNull(a.pattern))
        return std::nullopt;
    const QRegularExpression re = Pattern(a);
    QRegularExpressionMatch m = Find(re, EmbeddedOracleOps::TextOf(a.source), position, occurrence);
    if (sub > re.captureCount() || (m.hasMatch() && m.capturedStart(sub) < 0))
        m = QRegularExpressionMatch();
    return std::make_pair(m, sub);
}

void Substr(sqlite3_context* c, int n, sqlite3_value** v)
{
    Run(c, [&] {
        const auto found = Located({v[0], v[1], nullptr, n > 2 ? v[2] : nullptr, n > 3 ? v[3] : nullptr, nullptr,
                                    n > 4 ? v[4] : nullptr, n > 5 ? v[5] : nullptr});
        if (!found || !found->first.hasMatch())
            sqlite3_result_null(c);
        else
            ResultText(c, found->first.captured(found->second));
    });
}

void Instr(sqlite3_context* c, int n, sqlite3_value** v)
{
    Run(c, [&] {
        const Call a{v[0], v[1], nullptr, n > 2 ? v[2] : nullptr, n > 3 ? v[3] : nullptr, n > 4 ? v[4] : nullptr,
                     n > 5 ? v[5] : nullptr, n > 6 ? v[6] : nullptr};
        const qint64 after = Whole(a.returnOption, 0, 0);
        const auto found = Located(a);
        if (!found)
            sqlite3_result_null(c);
        else if (!found->first.hasMatch())
            sqlite3_result_int(c, 0);
        else
            sqlite3_result_int64(c, (after ? found->first.capturedEnd(found->second) : found->first.capturedStart(found->second)) + 1);
    });
}

// \1 to \9 stand for the match's groups, \\ for a backslash.
QString Expand(const QString& replacement, const QRegularExpressionMatch& m)
{
    QString out;
    for (int i = 0; i < replacement.size(); ++i) {
        const QChar ch = replacement[i];
        if (ch == QLatin1Char('\\') && i + 1 < replacement.size()) {
            const QChar next = replacement[i + 1];
            if (next.isDigit() && next != QLatin1Char('0')) {
                out += m.captured(next.digitValue());
                ++i;
                continue;
            }
            if (next == QLatin1Char('\\')) {
                out += next;
                ++i;
                continue;
            }
        }
        out += ch;
    }
    return out;
}

void Replace(sqlite3_context* c, int n, sqlite3_value** v)
{
    Run(c, [&] {
        const Call a{v[0], v[1], n > 2 ? v[2] : nullptr, n > 3 ? v[3] : nullptr, n > 4 ? v[4] : nullptr, nullptr,
                     n > 5 ? v[5] : nullptr};
        const qint64 position = Whole(a.position, 1, 1), occurrence = Whole(a.occurrence, 0, 0);
        if (IsNull(a.source)) {
            sqlite3_result_null(c);
            return;
        }
        const QString source = EmbeddedOracleOps::TextOf(a.source);
        if (IsNull(a.pattern)) {
            ResultText(c, source);
            return;
        }
        const QRegularExpression re = Pattern(a);
        const QString with = a.replacement ? EmbeddedOracleOps::TextOf(a.replacement) : QString();
        QString out;
        int done = 0; // of source, copied to out
        qint64 seen = 0;
        if (position <= source.size()) {
            for (auto it = re.globalMatch(source, int(position - 1)); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                ++seen;
                if (occurrence && seen != occurrence)
                    continue;
                out += source.mid(done, m.capturedStart() - done) + Expand(with, m);
                done = m.capturedEnd();
                if (occurrence)
                    break;
            }
        }
        ResultText(c, out + source.mid(done));
    });
}

void Count(sqlite3_context* c, int n, sqlite3_value** v)
{
    Run(c, [&] {
        const Call a{v[0], v[1], nullptr, n > 2 ? v[2] : nullptr, nullptr, nullptr, n > 3 ? v[3] : nullptr};
        const qint64 position = Whole(a.position, 1, 1);
        if (IsNull(a.source) || IsNull(a.pattern)) {
            sqlite3_result_null(c);
            return;
        }
        const QString source = EmbeddedOracleOps::TextOf(a.source);
        qint64 count = 0;
        if (position <= source.size())
            for (auto it = Pattern(a).globalMatch(source, int(position - 1)); it.hasNext(); it.next())
                ++count;
        sqlite3_result_int64(c, count);
    });
}
} // namespace

void EmbeddedRegexp::Register(sqlite3* db)
{
    const struct {
        const char* name;
        int least, most;
        void (*f)(sqlite3_context*, int, sqlite3_value**);
    } functions[] = {
        {"regexp_like", 2, 3, Like},       {"regexp_substr", 2, 6, Substr}, {"regexp_instr", 2, 7, Instr},
        {"regexp_replace", 2, 6, Replace}, {"regexp_count", 2, 4, Count},
    };
    for (const auto& f : functions)
        for (int n = f.least; n <= f.most; ++n)
            sqlite3_create_function_v2(db, f.name, n, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, f.f, nullptr, nullptr, nullptr);
}
