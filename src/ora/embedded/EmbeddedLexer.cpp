#include "ora/embedded/EmbeddedLexer.h"

#include <algorithm>
#include <vector>

namespace {
// The words a thread has read before, upper-cased: statements repeat the same keywords and
// names, so a word is mostly a shared copy instead of a new string. Bounded; past the bound
// new words are simply made anew.
class WordCache {
public:
    static constexpr int kLongest = 40;

    const QString* Find(const char16_t* upper, int length, size_t hash) const
    {
        for (size_t at = hash & kMask;; at = (at + 1) & kMask) {
            const Slot& slot = m_slots[at];
            if (slot.word.isNull())
                return nullptr;
            if (slot.hash == hash && slot.word.size() == length
                && std::equal(upper, upper + length, reinterpret_cast<const char16_t*>(slot.word.constData())))
                return &slot.word;
        }
    }
    void Add(const QString& word, size_t hash)
    {
        if (m_used >= kSize / 2)
            return;
        size_t at = hash & kMask;
        while (!m_slots[at].word.isNull())
            at = (at + 1) & kMask;
        m_slots[at] = {word, hash};
        ++m_used;
    }

private:
    static constexpr size_t kSize = 4096, kMask = kSize - 1;
    struct Slot {
        QString word;
        size_t hash = 0;
    };
    std::vector<Slot> m_slots = std::vector<Slot>(kSize);
    size_t m_used = 0;
};

// A word upper-cased in one pass; only text beyond ASCII takes Qt's full case mapping.
QString Upper(const QString& s, int from, int length)
{
    const QChar* p = s.constData() + from;
    if (length <= WordCache::kLongest) {
        char16_t up[WordCache::kLongest];
        size_t h = size_t(length);
        for (int k = 0; k < length; ++k) {
            const char16_t u = p[k].unicode();
            if (u >= 0x80)
                return s.mid(from, length).toUpper();
            up[k] = u >= u'a' && u <= u'z' ? char16_t(u - 32) : u;
            h = h * 31 + up[k];
        }
        h ^= h >> 7;
        thread_local WordCache cache;
        if (const QString* known = cache.Find(up, length, h))
            return *known;
        QString out(reinterpret_cast<const QChar*>(up), length);
        cache.Add(out, h);
        return out;
    }
    QString out(length, Qt::Uninitialized);
    QChar* d = out.data();
    for (int k = 0; k < length; ++k) {
        const char16_t u = p[k].unicode();
        if (u >= 0x80)
            return s.mid(from, length).toUpper();
        d[k] = QChar(u >= u'a' && u <= u'z' ? char16_t(u - 32) : u);
    }
    return out;
}

// A sign as text: the ASCII ones stand in static text, which copies without counting.
QString Sign(QChar c)
{
    static const char16_t chars[128] = {
        0,   1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  14,  15,  16,  17,  18,  19,  20,  21,
        22,  23,  24,  25,  26,  27,  28,  29,  30,  31,  32,  33,  34,  35,  36,  37,  38,  39,  40,  41,  42,  43,
        44,  45,  46,  47,  48,  49,  50,  51,  52,  53,  54,  55,  56,  57,  58,  59,  60,  61,  62,  63,  64,  65,
        66,  67,  68,  69,  70,  71,  72,  73,  74,  75,  76,  77,  78,  79,  80,  81,  82,  83,  84,  85,  86,  87,
        88,  89,  90,  91,  92,  93,  94,  95,  96,  97,  98,  99,  100, 101, 102, 103, 104, 105, 106, 107, 108, 109,
        110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127};
    const char16_t u = c.unicode();
    return u < 128 ? QString::fromRawData(reinterpret_cast<const QChar*>(chars + u), 1) : QString(c);
}
} // namespace

QVector<EmbeddedLexer::Token> EmbeddedLexer::Tokens(const QString& text, Open* open)
{
    QVector<Token> out;
    Tokens(text, out, open);
    return out;
}

void EmbeddedLexer::Tokens(const QString& s, QVector<Token>& out, Open* open)
{
    out.clear();
    out.reserve(s.size() / 4 + 8);
    int line = 1, lineStart = 0;
    const int n = int(s.size());
    auto newlines = [&](int from, int to) {
        for (int k = from; k < to; ++k)
            if (s[k] == QLatin1Char('\n')) {
                ++line;
                lineStart = k + 1;
            }
    };
    auto unclosed = [&](int atLine, int atCol, const QString& what) {
        if (open)
            *open = {atLine, atCol, what};
    };
    int i = 0;
    while (i < n) {
        const QChar c = s[i];
        const int col = i - lineStart + 1;
        if (c == QLatin1Char('\n')) {
            ++line;
            lineStart = ++i;
            continue;
        }
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
            while (i < n && s[i] != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
            const int end = int(s.indexOf(QLatin1String("*/"), i + 2));
            if (end < 0)
                return unclosed(line, col, QStringLiteral("*/ (the comment is not closed)"));
            newlines(i, end);
            i = end + 2;
            continue;
        }
        // q'[...]' and its kin: the closing quote follows the partner of the opening one.
        if ((c == QLatin1Char('q') || c == QLatin1Char('Q')) && i + 2 < n && s[i + 1] == QLatin1Char('\'')) {
            const QChar first = s[i + 2];
            const QChar close = first == QLatin1Char('[') ? QLatin1Char(']')
                                : first == QLatin1Char('(') ? QLatin1Char(')')
                                : first == QLatin1Char('{') ? QLatin1Char('}')
                                : first == QLatin1Char('<') ? QLatin1Char('>')
                                                            : first;
            const int end = int(s.indexOf(QString(close) + QLatin1Char('\''), i + 3));
            if (end < 0)
                return unclosed(line, col, QStringLiteral("%1' (the quoted text is not closed)").arg(close));
            out.push_back({Kind::String, s.mid(i, end + 2 - i), i, line, col});
            newlines(i, end);
            i = end + 2;
            continue;
        }
        if (c == QLatin1Char('\'')) {
            int k = i + 1;
            for (;;) {
                if (k >= n)
                    return unclosed(line, col, QStringLiteral("' (the quoted text is not closed)"));
                if (s[k] == QLatin1Char('\'')) {
                    if (k + 1 < n && s[k + 1] == QLatin1Char('\'')) {
                        k += 2;
                        continue;
                    }
                    break;
                }
                ++k;
            }
            out.push_back({Kind::String, s.mid(i, k + 1 - i), i, line, col});
            newlines(i, k);
            i = k + 1;
            continue;
        }
        if (c == QLatin1Char('"')) {
            const int end = int(s.indexOf(QLatin1Char('"'), i + 1));
            if (end < 0)
                return unclosed(line, col, QStringLiteral("\" (the quoted name is not closed)"));
            out.push_back({Kind::Quoted, s.mid(i + 1, end - i - 1), i, line, col});
            newlines(i, end);
            i = end + 1;
            continue;
        }
        if (c.isLetter() || c == QLatin1Char('_')) {
            int k = i;
            while (k < n && (s[k].isLetterOrNumber() || s[k] == QLatin1Char('_') || s[k] == QLatin1Char('$')
                             || s[k] == QLatin1Char('#')))
                ++k;
            out.push_back({Kind::Word, Upper(s, i, k - i), i, line, col});
            i = k;
            continue;
        }
        if (c.isDigit()) {
            int k = i;
            while (k < n && (s[k].isLetterOrNumber() || s[k] == QLatin1Char('.')))
                ++k;
            // A signed exponent belongs to the number: 1e-5.
            if (k + 1 < n && (s[k - 1] == QLatin1Char('e') || s[k - 1] == QLatin1Char('E'))
                && (s[k] == QLatin1Char('-') || s[k] == QLatin1Char('+')) && s[k + 1].isDigit()) {
                k += 2;
                while (k < n && s[k].isDigit())
                    ++k;
            }
            out.push_back({Kind::Number, s.mid(i, k - i), i, line, col});
            i = k;
            continue;
        }
        out.push_back({Kind::Punct, Sign(c), i, line, col});
        ++i;
    }
}

bool EmbeddedLexer::Is(const Token& t, const char* word)
{
    return t.kind == Kind::Word && t.text == QLatin1String(word);
}

bool EmbeddedLexer::IsWordAt(const QVector<Token>& t, int i, const char* word)
{
    return i >= 0 && i < t.size() && Is(t[i], word);
}

bool EmbeddedLexer::IsPunctAt(const QVector<Token>& t, int i, const char* sign)
{
    return i >= 0 && i < t.size() && t[i].kind == Kind::Punct && t[i].text == QLatin1String(sign);
}

int EmbeddedLexer::Closing(const QVector<Token>& t, int open)
{
    int depth = 0;
    for (int i = open; i < t.size(); ++i) {
        depth += Nesting(t[i].text);
        if (depth == 0)
            return i;
    }
    return int(t.size());
}

bool EmbeddedLexer::IsName(const Token& t)
{
    return t.kind == Kind::Word || t.kind == Kind::Quoted;
}

int EmbeddedLexer::Nesting(const QString& text)
{
    if (text == QLatin1String("("))
        return 1;
    return text == QLatin1String(")") ? -1 : 0;
}
