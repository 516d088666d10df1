#include "ora/embedded/EmbeddedWordSet.h"

#include <algorithm>

EmbeddedWordSet::EmbeddedWordSet(std::initializer_list<const char*> words)
{
    for (const char* w : words)
        m_words.push_back(QString::fromLatin1(w));
    std::sort(m_words.begin(), m_words.end());
    m_words.erase(std::unique(m_words.begin(), m_words.end()), m_words.end());
}

EmbeddedWordSet::EmbeddedWordSet(std::vector<QString> words)
    : m_words(std::move(words))
{
    std::sort(m_words.begin(), m_words.end());
    m_words.erase(std::unique(m_words.begin(), m_words.end()), m_words.end());
}

bool EmbeddedWordSet::contains(const QString& word) const
{
    const auto it = std::lower_bound(m_words.begin(), m_words.end(), word);
    return it != m_words.end() && *it == word;
}
