#include "ora/embedded/EmbeddedNames.h"

#include "ora/embedded/EmbeddedLexer.h"

#include <sqlite3.h>

#include <algorithm>

namespace {
constexpr char16_t kShift = 0xE000;
// Lower-case letters of U+0080 to U+17FF (Latin, Greek, Cyrillic, ...) as U+E100 to U+F87F.
constexpr char16_t kWideFrom = 0x80, kWideTo = 0x1800, kWideShift = 0xE100 - kWideFrom;

inline bool IsEngineLetter(char16_t c)
{
    return (c >= kShift + u'a' && c <= kShift + u'z') || (c >= kWideFrom + kWideShift && c < kWideTo + kWideShift);
}

// A letter of a quoted name in the engine's form: one that a folding of case would change.
inline char16_t Encoded(char16_t c)
{
    if (c >= u'a' && c <= u'z')
        return char16_t(c + kShift);
    if (c >= kWideFrom && c < kWideTo && QChar(c).toUpper().unicode() != c)
        return char16_t(c + kWideShift);
    return c;
}

inline char16_t Letter(char16_t c)
{
    if (c >= kShift + u'a' && c <= kShift + u'z')
        return char16_t(c - kShift);
    return IsEngineLetter(c) ? char16_t(c - kWideShift) : c;
}

void Result(sqlite3_context* c, const QString& s)
{
    const QByteArray b = s.toUtf8();
    sqlite3_result_text(c, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

// tvk_engine(Oracle's name): the engine's.
void EngineFunction(sqlite3_context* c, int, sqlite3_value** v)
{
    if (sqlite3_value_type(v[0]) == SQLITE_NULL)
        sqlite3_result_null(c);
    else
        Result(c, EmbeddedNames::Engine(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v[0])),
                                                          sqlite3_value_bytes(v[0]))));
}

// Both functions pass a NULL on, and a text without the engine's letters at the cost of a
// scan of its bytes: they run for every row of the dictionary.
template <bool Upper>
void NameFunction(sqlite3_context* c, int, sqlite3_value** v)
{
    const int type = sqlite3_value_type(v[0]);
    if (type == SQLITE_NULL) {
        sqlite3_result_null(c);
        return;
    }
    const auto* p = sqlite3_value_text(v[0]);
    const int n = sqlite3_value_bytes(v[0]);
    bool plain = true;
    bool lower = false;
    for (int i = 0; i < n; ++i) {
        // The engine's letters, U+E061 to U+F87F, start with EE or EF in UTF-8.
        if (p[i] == 0xEE || p[i] == 0xEF)
            plain = false;
        else if ((p[i] >= 'a' && p[i] <= 'z') || p[i] >= 0x80)
            lower = true;
    }
    if (plain && !(Upper && lower)) {
        // A text is copied into the result's own buffer, which the engine keeps from row to
        // row; passing the value on would allocate a copy for every row.
        if (type == SQLITE_TEXT)
            sqlite3_result_text(c, reinterpret_cast<const char*>(p), n, SQLITE_TRANSIENT);
        else
            sqlite3_result_value(c, v[0]);
        return;
    }
    const QString s = QString::fromUtf8(reinterpret_cast<const char*>(p), n);
    Result(c, Upper ? EmbeddedNames::Oracle(s) : EmbeddedNames::Decoded(s));
}
} // namespace

QString EmbeddedNames::Statement(const QString& sql)
{
    // An unquoted name is Oracle's in capitals, the letters beyond ASCII too.
    const bool wide = std::any_of(sql.begin(), sql.end(), [](QChar c) { return c.unicode() >= kWideFrom; });
    if (!wide && !sql.contains(u'"'))
        return sql;
    QString out = sql;
    const QVector<EmbeddedLexer::Token> t = EmbeddedLexer::Tokens(sql);
    for (int i = 0; i < t.size(); ++i) {
        if (t[i].kind == EmbeddedLexer::Kind::Word && t[i].text == QLatin1String("IDENTIFIED"))
            break; // a password, and whatever follows it, as typed
        const bool word = t[i].kind == EmbeddedLexer::Kind::Word;
        if (!word && t[i].kind != EmbeddedLexer::Kind::Quoted)
            continue;
        if (i > 0 && t[i - 1].kind == EmbeddedLexer::Kind::Punct && t[i - 1].text == QLatin1String(":")
            && t[i - 1].pos + 1 == t[i].pos)
            continue; // a bind's name
        if (word) {
            // The lexer's text of a word is in capitals, which may be longer (ß): the word as written.
            for (qsizetype k = t[i].pos; k < out.size() && (out[k].isLetterOrNumber() || out[k] == u'_' || out[k] == u'$' || out[k] == u'#'); ++k)
                if (out[k].unicode() >= kWideFrom)
                    out[k] = out[k].toUpper();
            continue;
        }
        QChar* d = out.data() + t[i].pos + 1;
        for (qsizetype k = 0; k < t[i].text.size(); ++k)
            d[k] = QChar(Encoded(d[k].unicode()));
    }
    return out;
}

QString EmbeddedNames::Engine(const QString& oracleName)
{
    QString out = oracleName;
    for (QChar& c : out)
        c = QChar(Encoded(c.unicode()));
    return out;
}

QString EmbeddedNames::Oracle(const QString& engineName)
{
    QString out = engineName;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (u >= u'a' && u <= u'z')
            c = QChar(char16_t(u - 32));
        else if (IsEngineLetter(u))
            c = QChar(Letter(u));
        else if (u >= kWideFrom)
            c = c.toUpper();
    }
    return out;
}

QString EmbeddedNames::Decoded(const QString& text)
{
    if (!HoldsEngineLetters(text))
        return text;
    QString out = text;
    for (QChar& c : out)
        c = QChar(Letter(c.unicode()));
    return out;
}

bool EmbeddedNames::HoldsEngineLetters(const QString& text)
{
    for (const QChar c : text)
        if (IsEngineLetter(c.unicode()))
            return true;
    return false;
}

QString EmbeddedNames::Pattern(const QString& pattern)
{
    static const QString letters = QStringLiteral("\\w\\x{E061}-\\x{E07A}\\x{E100}-\\x{F87F}");
    static const QString word = u'[' + letters + u']';
    static const QString boundary = QStringLiteral("(?:(?<=%1)(?!%1)|(?<!%1)(?=%1))").arg(word);
    QString out;
    out.reserve(pattern.size() + 16);
    bool inClass = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'\\' && i + 1 < pattern.size()) {
            const QChar e = pattern[++i];
            if (e == u'w')
                out += inClass ? letters : word;
            else if (e == u'b' && !inClass)
                out += boundary;
            else
                out.append(c).append(e);
            continue;
        }
        if (c == u'[' && !inClass) {
            inClass = true;
            out += c;
            // A ] right after [ or [^ is one of the class's characters.
            if (i + 1 < pattern.size() && pattern[i + 1] == u'^')
                out += pattern[++i];
            if (i + 1 < pattern.size() && pattern[i + 1] == u']')
                out += pattern[++i];
            continue;
        }
        if (c == u']' && inClass)
            inClass = false;
        out += c;
    }
    return out;
}

void EmbeddedNames::Register(sqlite3* db)
{
    sqlite3_create_function_v2(db, "tvk_name", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, NameFunction<true>, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(db, "tvk_engine", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, EngineFunction, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(db, "tvk_text", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, NameFunction<false>, nullptr,
                               nullptr, nullptr);
}
