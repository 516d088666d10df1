/*
 * Builds a long text in a buffer kept larger than its content, with m_used marking where the
 * content ends and the next piece goes.
 */
#include "common/clsConcat.h"

#include <limits>
#include <stdexcept>

namespace {
constexpr qsizetype kStep = 15000;
}

void clsConcat::ReInit()
{
    m_buffer = QString();
    m_used = 0;
}

QString clsConcat::GetString()
{
    // Only the used part is copied out; the spare characters stay behind.
    QString out = m_buffer.left(m_used);
    m_buffer = QString();
    m_used = 0;
    return out;
}

void clsConcat::SetString(const QString& text)
{
    if (text.size() > std::numeric_limits<qint32>::max())
        throw std::overflow_error("Overflow");
    m_buffer = text + QString(kStep, QChar(0));
    m_used = qint32(text.size());
}

void clsConcat::SConcat(const QString& text)
{
    const qsizetype n = text.size();
    if (qsizetype(m_used) + n > std::numeric_limits<qint32>::max())
        throw std::overflow_error("Overflow");
    if (m_used + n >= m_buffer.size()) {
        // Growing by at least n always makes room. A first piece of 5 grows the buffer by 5; a
        // following piece of 3 grows it by 15000.
        const qsizetype grow = n > m_used ? n : qMax(kStep, n);
        m_buffer.resize(m_buffer.size() + grow, QChar(0));
    }
    std::copy(text.constBegin(), text.constEnd(), m_buffer.begin() + m_used);
    m_used += qint32(n);
}
