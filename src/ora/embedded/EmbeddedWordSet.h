#pragma once

#include <QString>

#include <cstring>
#include <initializer_list>
#include <vector>

// A fixed set of words: the front end tests each word of every statement against a few of
// these, so a look-up is a cheap hash into an open table and one comparison, no allocation.
class EmbeddedWordSet {
public:
    EmbeddedWordSet(std::initializer_list<const char*> words);
    explicit EmbeddedWordSet(std::vector<QString> words);
    bool contains(QStringView word) const { return Find(word) >= 0; }
    // The word's place in Words(); -1 when it is not in the set.
    Q_ALWAYS_INLINE int Find(QStringView word) const { return Find(word, Hash(word)); }
    // The same with the word's Hash already known.
    int Find(QStringView word, size_t hash) const
    {
        for (size_t at = hash & m_mask;; at = (at + 1) & m_mask) {
            const int slot = m_slots[at];
            if (!slot)
                return -1;
            const QString& w = m_words[size_t(slot - 1)];
            if (w.size() == word.size() && SameUnits(reinterpret_cast<const char16_t*>(w.constData()), word.utf16(), word.size()))
                return slot - 1;
        }
    }
    const std::vector<QString>& Words() const { return m_words; }
    // Four units at a time: start with the length, add each group of four, then finish. When
    // the length is not a multiple of four, the last group is the last four units (or, below
    // four, those there are padded with zeros). It does not tell a capital from a small letter
    // (nor some signs from others): a reader can hash a word as it is written. Inline, as the
    // lexer hashes every word it reads.
    static size_t Hash(QStringView word);
    // Whether two groups of word characters (letters, digits, _, $, #) match but for case.
    static bool SameButCase(quint64 a, quint64 b) { return (a | kCase) == (b | kCase); }
    // Four units as one group, as they stand in memory.
    static quint64 Four(const char16_t* p)
    {
        quint64 x;
        std::memcpy(&x, p, sizeof x);
        return x;
    }
    // n (1 to 3) units as a group, the rest zero.
    static quint64 Tail(const char16_t* p, qsizetype n)
    {
        quint64 x = 0;
        switch (n) {
        case 3:
            std::memcpy(&x, p, 6);
            break;
        case 2:
            std::memcpy(&x, p, 4);
            break;
        default:
            std::memcpy(&x, p, 2);
        }
        return x;
    }
    // Whether n UTF-16 units are the same, compared four at a time.
    static bool SameUnits(const char16_t* a, const char16_t* b, qsizetype n);

private:
    static constexpr size_t kMix = 0x9E3779B97F4A7C15ull;
    static constexpr quint64 kCase = 0x0020002000200020ull; // each unit's 0x20
    static size_t HashStart(qsizetype n) { return size_t(n) * kMix; }
    static size_t HashAdd(size_t h, quint64 four) { return (h ^ (four | kCase)) * kMix; }
    static size_t HashEnd(size_t h) { return h ^ (h >> 32); }
    void Index();

    std::vector<QString> m_words; // sorted, unique
    std::vector<int> m_slots;     // index into m_words plus one; 0 for an empty slot
    size_t m_mask = 0;
};

inline size_t EmbeddedWordSet::Hash(QStringView word)
{
    const char16_t* p = word.utf16();
    const qsizetype n = word.size();
    size_t h = HashStart(n);
    qsizetype k = 0;
    for (; k + 4 <= n; k += 4)
        h = HashAdd(h, Four(p + k));
    if (k < n)
        h = HashAdd(h, n >= 4 ? Four(p + n - 4) : Tail(p, n));
    return HashEnd(h);
}

inline bool EmbeddedWordSet::SameUnits(const char16_t* a, const char16_t* b, qsizetype n)
{
    if (n < 4)
        return n == 0 || Tail(a, n) == Tail(b, n);
    // The last group may overlap the one before it.
    for (qsizetype k = 0; k + 4 < n; k += 4)
        if (Four(a + k) != Four(b + k))
            return false;
    return Four(a + n - 4) == Four(b + n - 4);
}
