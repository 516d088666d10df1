#include "ora/core/OraError.h"

#include <QRegularExpression>

OraError::OraError(qint64 number, QString description, QString source, int position)
    : m_number(number), m_description(std::move(description)), m_source(std::move(source)),
      m_position(position), m_what(m_description.toUtf8())
{
}

QString OraError::ServerText(int code, const QString& message)
{
    return QStringLiteral("ORA-%1: %2").arg(code, 5, 10, QLatin1Char('0')).arg(message);
}

OraError OraError::Server(int code, const QString& message, int position)
{
    return OraError(code, ServerText(code, message), QStringLiteral("Trelvic"), position);
}

OraError OraError::Program(const QString& description)
{
    return OraError(kProgramError, description);
}

int OraError::ServerCode() const
{
    static const QRegularExpression re(QStringLiteral("ORA-(\\d{5})"));
    const auto m = re.match(m_description);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

const char* OraError::what() const noexcept
{
    return m_what.constData();
}

QString OraError::TextOf(const std::exception& e)
{
    if (const auto* ora = dynamic_cast<const OraError*>(&e))
        return ora->Description();
    return QString::fromUtf8(e.what());
}
