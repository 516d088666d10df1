#pragma once

#include <QString>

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
    int Find(QStringView word) const { return Find(word, Hash(word)); }
    // The same with the word's Hash already known.
    int Find(QStringView word, size_t hash) const;
    const std::vector<QString>& Words() const { return m_words; }
    static size_t Hash(QStringView word);
    // Hash a character at a time, for a reader that walks the word anyway: start with the
    // length, add each character, then finish.
    static size_t HashAdd(size_t h, char16_t c) { return h * 31 + c; }
    static size_t HashEnd(size_t h) { return h ^ (h >> 7); }

private:
    void Index();

    std::vector<QString> m_words; // sorted, unique
    std::vector<int> m_slots;     // index into m_words plus one; 0 for an empty slot
    size_t m_mask = 0;
};
