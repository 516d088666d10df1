#include "ora/core/OraFetchedLob.h"

#include "ora/core/OraError.h"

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
    if (m_clob)
        return m_text.mid(offset, amount).toUtf8();
    return m_data.mid(offset, amount);
}

void OraFetchedLob::Write(qint64, const QByteArray&)
{
    throw OraError::Server(22920, QStringLiteral("row containing the LOB value is not locked"));
}

void OraFetchedLob::Trim(qint64)
{
    throw OraError::Server(22920, QStringLiteral("row containing the LOB value is not locked"));
}
