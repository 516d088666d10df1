#include "ora/core/OraLob.h"

#include "ora/core/OraError.h"
#include "platform/TextCodec.h"

#include <QFile>
#include <QSaveFile>

OraLob::OraLob(int typeCode, std::shared_ptr<OraLobLocator> locator)
    : m_type(typeCode), m_locator(std::move(locator))
{
}

bool OraLob::IsClob() const
{
    return m_type == 112;
}

bool OraLob::IsNull() const
{
    return !m_locator || m_locator->IsNull();
}

qint64 OraLob::Size() const
{
    return IsNull() ? 0 : m_locator->Size();
}

QByteArray OraLob::Read(qint64 offset, qint64 amount) const
{
    if (IsNull() || offset < 0 || amount <= 0)
        return QByteArray();
    return m_locator->Read(offset, amount);
}

QString OraLob::ReadText(qint64 offset, qint64 amount) const
{
    return QString::fromUtf8(Read(offset, amount));
}

QByteArray OraLob::ReadAll() const
{
    QByteArray all;
    const qint64 size = Size();
    for (qint64 off = 0; off < size; off += kChunk) {
        const QByteArray piece = Read(off, kChunk);
        if (piece.isEmpty())
            break;
        all += piece;
    }
    return all;
}

QString OraLob::ReadAllText() const
{
    return QString::fromUtf8(ReadAll());
}

void OraLob::Write(qint64 offset, const QByteArray& data)
{
    if (IsNull())
        throw OraError::Server(22275, QStringLiteral("invalid LOB locator specified"));
    m_locator->Write(offset, data);
}

void OraLob::WriteText(qint64 offset, const QString& text)
{
    Write(offset, text.toUtf8());
}

void OraLob::Trim(qint64 newSize)
{
    if (IsNull())
        throw OraError::Server(22275, QStringLiteral("invalid LOB locator specified"));
    m_locator->Trim(newSize);
}

void OraLob::SetContent(const QByteArray& data)
{
    Trim(0);
    if (!data.isEmpty())
        Write(0, data);
}

void OraLob::CopyToFile(const QString& fileName) const
{
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly))
        throw OraError::Program(QStringLiteral("Cannot write the file %1: %2").arg(fileName, f.errorString()));
    const qint64 size = Size();
    for (qint64 off = 0; off < size; off += kChunk) {
        const QByteArray piece = Read(off, kChunk);
        if (piece.isEmpty())
            break;
        f.write(piece);
    }
    if (!f.commit())
        throw OraError::Program(QStringLiteral("Cannot write the file %1: %2").arg(fileName, f.errorString()));
}

void OraLob::CopyFromFile(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw OraError::Program(QStringLiteral("Cannot read the file %1: %2").arg(fileName, f.errorString()));
    QByteArray data = f.readAll();
    if (IsClob())
        data = TextCodec::Decode(data).toUtf8();
    SetContent(data);
}
