#pragma once

#include <QString>

#include <initializer_list>
#include <vector>

// A fixed set of words looked up by binary search: the front end tests each word of every
// statement against a few of these, and a sorted search is much cheaper than hashing.
class EmbeddedWordSet {
public:
    EmbeddedWordSet(std::initializer_list<const char*> words);
    explicit EmbeddedWordSet(std::vector<QString> words);
    bool contains(const QString& word) const;
    const std::vector<QString>& Words() const { return m_words; }

private:
    std::vector<QString> m_words;
};
