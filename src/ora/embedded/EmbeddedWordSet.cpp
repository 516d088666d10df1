#include "ora/embedded/EmbeddedWordSet.h"

#include <algorithm>

EmbeddedWordSet::EmbeddedWordSet(std::initializer_list<const char*> words)
{
    for (const char* w : words)
        m_words.push_back(QString::fromLatin1(w));
    Index();
}

EmbeddedWordSet::EmbeddedWordSet(std::vector<QString> words)
    : m_words(std::move(words))
{
    Index();
}

void EmbeddedWordSet::Index()
{
    std::sort(m_words.begin(), m_words.end());
    m_words.erase(std::unique(m_words.begin(), m_words.end()), m_words.end());
    size_t size = 16;
    while (size < m_words.size() * 4)
        size *= 2;
    m_mask = size - 1;
    m_slots.assign(size, 0);
    for (size_t i = 0; i < m_words.size(); ++i) {
        size_t at = Hash(m_words[i]) & m_mask;
        while (m_slots[at])
            at = (at + 1) & m_mask;
        m_slots[at] = int(i) + 1;
    }
}
