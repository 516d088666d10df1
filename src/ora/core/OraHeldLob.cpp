#include "ora/core/OraHeldLob.h"

OraHeldLob::OraHeldLob(QByteArray data, bool clob) : m_clob(clob)
{
    if (m_clob)
        m_text = QString::fromUtf8(data);
    else
        m_data = std::move(data);
}

qint64 OraHeldLob::Size()
{
    return m_clob ? m_text.size() : m_data.size();
}

QByteArray OraHeldLob::Read(qint64 offset, qint64 amount)
{
    return m_clob ? m_text.mid(offset, amount).toUtf8() : m_data.mid(offset, amount);
}

void OraHeldLob::Write(qint64 offset, const QByteArray& data)
{
    if (m_clob) {
        const QString piece = QString::fromUtf8(data);
        if (m_text.size() < offset)
            m_text.resize(offset, QLatin1Char(' '));
        m_text.replace(offset, piece.size(), piece);
    } else {
        if (m_data.size() < offset)
            m_data.resize(offset, '\0');
        m_data.replace(offset, data.size(), data);
    }
}

void OraHeldLob::Trim(qint64 newSize)
{
    if (m_clob)
        m_text.truncate(newSize);
    else
        m_data.truncate(newSize);
}
