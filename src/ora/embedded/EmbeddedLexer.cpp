#include "ora/embedded/EmbeddedLexer.h"

#include "ora/embedded/EmbeddedWordSet.h"

#include <vector>

namespace {
// constData, not utf16, which would copy text that is only borrowed.
const char16_t* Units(const QString& s)
{
    return reinterpret_cast<const char16_t*>(s.constData());
}

// What each ASCII character can be; the rest ask QChar.
enum : uchar { kSpace = 1, kWordStart = 2, kWordPart = 4, kNumberPart = 8, kDigit = 16, kLower = 32 };

struct AsciiClasses {
    uchar of[128] = {};
    constexpr AsciiClasses()
    {
        for (int c = 0; c < 128; ++c) {
            const bool upper = c >= 'A' && c <= 'Z', lower = c >= 'a' && c <= 'z', digit = c >= '0' && c <= '9';
            uchar k = 0;
            if (c == ' ' || (c >= 0x09 && c <= 0x0d))
                k |= kSpace;
            if (upper || lower || c == '_')
                k |= kWordStart;
            if (upper || lower || digit || c == '_' || c == '$' || c == '#')
                k |= kWordPart;
            if (upper || lower || digit || c == '.')
                k |= kNumberPart;
            if (digit)
                k |= kDigit;
            if (lower)
                k |= kLower;
            of[c] = k;
        }
    }
};
constexpr AsciiClasses kClasses;

// Each ASCII character that continues a word, upper-cased; 0 for the rest.
struct WordUpper {
    char16_t of[128] = {};
    constexpr WordUpper()
    {
        for (int c = 0; c < 128; ++c)
            if (kClasses.of[c] & kWordPart)
                of[c] = char16_t(kClasses.of[c] & kLower ? c - 32 : c);
    }
};
constexpr WordUpper kWordUpper;

Q_NEVER_INLINE uchar WideStartClass(QChar c)
{
    return c.isSpace() ? kSpace : c.isLetter() ? kWordStart : c.isDigit() ? kDigit : 0;
}

// What a character can start: white space, a word, a number; 0 for anything else.
uchar StartClass(char16_t u)
{
    return u < 128 ? kClasses.of[u] : WideStartClass(QChar(u));
}

bool IsNumberPart(char16_t u)
{
    return u < 128 ? (kClasses.of[u] & kNumberPart) != 0 : QChar(u).isLetterOrNumber();
}

bool IsDigit(char16_t u)
{
    return u < 128 ? (kClasses.of[u] & kDigit) != 0 : QChar(u).isDigit();
}

// An ASCII word as written, four units to a group, and the EmbeddedWordSet::Hash of its
// capitals, which is that of the word as written.
struct Groups {
    const char16_t* p;
    int length;
    size_t hash;

    Groups(const char16_t* word, int n)
        : p(word)
        , length(n)
        , hash(EmbeddedWordSet::Hash(QStringView(word, n)))
    {
    }
    // Whether w, a word of the same length in capitals, is this one.
    bool Spell(const QString& w) const
    {
        const char16_t* u = Units(w);
        int k = 0;
        for (; k + 4 <= length; k += 4)
            if (!EmbeddedWordSet::SameButCase(EmbeddedWordSet::Four(u + k), EmbeddedWordSet::Four(p + k)))
                return false;
        if (k == length)
            return true;
        if (length >= 4)
            return EmbeddedWordSet::SameButCase(EmbeddedWordSet::Four(u + length - 4), EmbeddedWordSet::Four(p + length - 4));
        return EmbeddedWordSet::SameButCase(EmbeddedWordSet::Tail(u, length), EmbeddedWordSet::Tail(p, length));
    }
};

// The words a thread has read before, upper-cased: statements repeat the same keywords and
// names, so a word is mostly a shared copy instead of a new string. Bounded; past the bound
// new words are simply made anew.
class WordCache {
public:
    static constexpr int kLongest = 40;

    const QString* Find(const Groups& word) const
    {
        for (size_t at = word.hash & kMask;; at = (at + 1) & kMask) {
            const Slot& slot = m_slots[at];
            if (slot.word.isNull())
                return nullptr;
            if (slot.hash == word.hash && slot.word.size() == word.length && word.Spell(slot.word))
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

WordCache& Cache()
{
    thread_local WordCache cache;
    return cache;
}

// Where the ASCII part of a word that goes on at d[k] ends.
Q_ALWAYS_INLINE int ScanAscii(const char16_t* d, int k, int n)
{
    const auto part = [](char16_t u) { return u < 128 && kWordUpper.of[u]; };
    for (; k + 4 <= n; k += 4) {
        if (!part(d[k]))
            return k;
        if (!part(d[k + 1]))
            return k + 1;
        if (!part(d[k + 2]))
            return k + 2;
        if (!part(d[k + 3]))
            return k + 3;
    }
    while (k < n && part(d[k]))
        ++k;
    return k;
}

// The word at [from, to) upper-cased; hash gets its EmbeddedWordSet::Hash when it is ASCII
// throughout, else 0.
QString Word(WordCache& cache, const QString& s, int from, int to, bool ascii, size_t* hash)
{
    const int length = to - from;
    if (!ascii) {
        *hash = 0;
        return s.mid(from, length).toUpper();
    }
    const Groups word(Units(s) + from, length);
    *hash = word.hash;
    const bool cached = length <= WordCache::kLongest;
    if (cached)
        if (const QString* known = cache.Find(word))
            return *known;
    QString out(length, Qt::Uninitialized);
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    for (int k = 0; k < length; ++k)
        o[k] = kWordUpper.of[word.p[k]];
    if (cached)
        cache.Add(out, word.hash);
    return out;
}

// A sign as text: the ASCII ones stand in static text, which copies without counting.
QString Sign(char16_t u)
{
    static constexpr struct Chars {
        char16_t of[128] = {};
        constexpr Chars()
        {
            for (int c = 0; c < 128; ++c)
                of[c] = char16_t(c);
        }
    } chars;
    return u < 128 ? QString(QStringPrivate(nullptr, const_cast<char16_t*>(chars.of + u), 1)) : QString(QChar(u));
}

// Where the two characters a, b first stand together at or after from; -1 when nowhere.
int Find2(const char16_t* d, int n, int from, char16_t a, char16_t b)
{
    for (int k = from; k + 1 < n; ++k)
        if (d[k] == a && d[k + 1] == b)
            return k;
    return -1;
}

// Fills the token list in place: the tokens it holds already are written over, and when
// they run out it grows a few default ones at a time; those left over go at the end.
// Cheaper than an append per token.
class TokenSink {
public:
    explicit TokenSink(QVector<EmbeddedLexer::Token>& out)
        : m_out(out)
    {
        if (!m_out.isDetached())
            m_out.clear(); // shared: not worth copying to write over
        m_size = m_out.size();
        m_tokens = m_size ? m_out.data() : nullptr;
    }
    ~TokenSink()
    {
        if (m_count != m_size)
            m_out.resize(m_count);
    }
    void Add(EmbeddedLexer::Kind kind, QString&& text, int pos, int line, int col, size_t hash = 0)
    {
        if (m_count == m_size) {
            m_size = m_count + kGrowth;
            m_out.resize(m_size);
            m_tokens = m_out.data();
        }
        EmbeddedLexer::Token& t = m_tokens[m_count++];
        t.kind = kind;
        t.text = std::move(text);
        t.pos = pos;
        t.line = line;
        t.col = col;
        t.hash = hash;
    }

private:
    static constexpr int kGrowth = 16;
    QVector<EmbeddedLexer::Token>& m_out;
    EmbeddedLexer::Token* m_tokens = nullptr;
    qsizetype m_size = 0;
    qsizetype m_count = 0;
};

// One reading of a text into tokens. The loop keeps to words, numbers, signs and blanks;
// quotes and comments are read apart.
class Reader {
public:
    using Kind = EmbeddedLexer::Kind;

    Reader(const QString& s, QVector<EmbeddedLexer::Token>& out, EmbeddedLexer::Open* open)
        : m_s(s)
        , m_d(Units(s))
        , m_n(int(s.size()))
        , m_sink(out)
        , m_open(open)
        , m_cache(Cache())
    {
    }

    void Run()
    {
        const char16_t* const d = m_d;
        const int n = m_n;
        int i = 0;
        while (i < n) {
            const char16_t c = d[i];
            if (c == u' ') {
                ++i;
                continue;
            }
            const uchar cls = StartClass(c);
            if (cls & kWordStart) {
                if ((c | 0x20) == u'q' && i + 2 < n && d[i + 1] == u'\'') {
                    i = Quoted(i);
                    if (i < 0)
                        return;
                    continue;
                }
                i = ReadWord(i);
                continue;
            }
            if (cls & kSpace) {
                if (c == u'\n') {
                    ++m_line;
                    m_lineStart = i + 1;
                }
                ++i;
                continue;
            }
            if (cls & kDigit) {
                i = ReadNumber(i);
                continue;
            }
            if (c == u'-' || c == u'/' || c == u'\'' || c == u'"') {
                const int next = Quoted(i);
                if (next < 0)
                    return;
                if (next > i) {
                    i = next;
                    continue;
                }
            }
            m_sink.Add(Kind::Punct, Sign(c), i, m_line, Col(i));
            ++i;
        }
    }

private:
    int Col(int at) const { return at - m_lineStart + 1; }

    int ReadWord(int i)
    {
        const char16_t* const d = m_d;
        const int n = m_n;
        bool ascii = true;
        int k = ScanAscii(d, i, n);
        while (k < n && d[k] >= 128 && QChar(d[k]).isLetterOrNumber()) {
            ascii = false;
            k = ScanAscii(d, k + 1, n);
        }
        size_t hash = 0;
        QString word = Word(m_cache, m_s, i, k, ascii, &hash);
        m_sink.Add(Kind::Word, std::move(word), i, m_line, Col(i), hash);
        return k;
    }

    int ReadNumber(int i)
    {
        const char16_t* const d = m_d;
        const int n = m_n;
        int k = i;
        while (k < n && IsNumberPart(d[k]))
            ++k;
        // A signed exponent belongs to the number: 1e-5.
        if (k + 1 < n && (d[k - 1] == u'e' || d[k - 1] == u'E') && (d[k] == u'-' || d[k] == u'+') && IsDigit(d[k + 1])) {
            k += 2;
            while (k < n && IsDigit(d[k]))
                ++k;
        }
        m_sink.Add(Kind::Number, QString(reinterpret_cast<const QChar*>(d + i), k - i), i, m_line, Col(i));
        return k;
    }

    // Comments, quoted text and quoted names, from d[i]: where reading goes on, i itself when
    // d[i] starts none of them, -1 when one is left open.
    Q_NEVER_INLINE int Quoted(int i)
    {
        const char16_t* const d = m_d;
        const int n = m_n;
        const char16_t c = d[i];
        const int line = m_line, col = Col(i);
        switch (c) {
        case u'-':
            if (i + 1 < n && d[i + 1] == u'-') {
                while (i < n && d[i] != u'\n')
                    ++i;
            }
            return i;
        case u'/':
            if (i + 1 < n && d[i + 1] == u'*') {
                const int end = Find2(d, n, i + 2, u'*', u'/');
                if (end < 0)
                    return Unclosed(line, col, QStringLiteral("*/ (the comment is not closed)"));
                Newlines(i, end);
                return end + 2;
            }
            return i;
        case u'\'': {
            int k = i + 1;
            for (;;) {
                if (k >= n)
                    return Unclosed(line, col, QStringLiteral("' (the quoted text is not closed)"));
                if (d[k] == u'\'') {
                    if (k + 1 < n && d[k + 1] == u'\'') {
                        k += 2;
                        continue;
                    }
                    break;
                }
                ++k;
            }
            m_sink.Add(Kind::String, m_s.mid(i, k + 1 - i), i, line, col);
            Newlines(i, k);
            return k + 1;
        }
        case u'"': {
            int end = i + 1;
            while (end < n && d[end] != u'"')
                ++end;
            if (end >= n)
                return Unclosed(line, col, QStringLiteral("\" (the quoted name is not closed)"));
            m_sink.Add(Kind::Quoted, m_s.mid(i + 1, end - i - 1), i, line, col);
            Newlines(i, end);
            return end + 1;
        }
        default: {
            // q'[...]' and its kin: the closing quote follows the partner of the opening one.
            const char16_t first = d[i + 2];
            const char16_t close = first == u'[' ? u']'
                                   : first == u'(' ? u')'
                                   : first == u'{' ? u'}'
                                   : first == u'<' ? u'>'
                                                   : first;
            const int end = Find2(d, n, i + 3, close, u'\'');
            if (end < 0)
                return Unclosed(line, col, QStringLiteral("%1' (the quoted text is not closed)").arg(QChar(close)));
            m_sink.Add(Kind::String, m_s.mid(i, end + 2 - i), i, line, col);
            Newlines(i, end);
            return end + 2;
        }
        }
    }

    void Newlines(int from, int to)
    {
        for (int k = from; k < to; ++k)
            if (m_d[k] == u'\n') {
                ++m_line;
                m_lineStart = k + 1;
            }
    }

    int Unclosed(int line, int col, const QString& what)
    {
        if (m_open)
            *m_open = {line, col, what};
        return -1;
    }

    const QString& m_s;
    const char16_t* const m_d;
    const int m_n;
    int m_line = 1;
    int m_lineStart = 0;
    TokenSink m_sink;
    EmbeddedLexer::Open* const m_open;
    WordCache& m_cache;
};
} // namespace

QVector<EmbeddedLexer::Token> EmbeddedLexer::Tokens(const QString& text, Open* open)
{
    QVector<Token> out;
    Tokens(text, out, open);
    return out;
}

void EmbeddedLexer::Tokens(const QString& s, QVector<Token>& out, Open* open)
{
    Reader(s, out, open).Run();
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

int EmbeddedLexer::Nesting(const QString& text)
{
    if (text == QLatin1String("("))
        return 1;
    return text == QLatin1String(")") ? -1 : 0;
}
