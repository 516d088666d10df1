#include "ora/core/OraFetchedLob.h"

OraFetchedLob::OraFetchedLob(QByteArray data, bool clob) : m_data(std::move(data)), m_clob(clob)
{
    if (m_clob) {
        m_text = QString::fromUtf8(m_data);
        m_data.clear();
    }
}

qint64 OraFetchedLob::Size()
{
    return m_clob ? m_text.size() : m_data.size();
}

QByteArray OraFetchedLob::Read(qint64 offset, qint64 amount)
{
    if (m_clob) {
        // A surrogate pair goes whole with the piece it starts in.
        if (offset > 0 && offset < m_text.size() && m_text[offset].isLowSurrogate() && m_text[offset - 1].isHighSurrogate()) {
            ++offset;
            --amount;
        }
        if (offset + amount < m_text.size() && offset + amount > 0 && m_text[offset + amount - 1].isHighSurrogate())
            ++amount;
        return m_text.mid(offset, amount).toUtf8();
    }
    return m_data.mid(offset, amount);
}
