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
    int Find(QStringView word) const;
    const std::vector<QString>& Words() const { return m_words; }

private:
    void Index();
    static size_t Hash(QStringView word);

    std::vector<QString> m_words; // sorted, unique
    std::vector<int> m_slots;     // index into m_words plus one; 0 for an empty slot
    size_t m_mask = 0;
};
