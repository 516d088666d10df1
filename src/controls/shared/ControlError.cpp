#include "controls/shared/ControlError.h"

ControlError::ControlError(qint64 number, const QString& description, const QString& source)
    : std::runtime_error(description.toStdString()), m_number(number), m_description(description), m_source(source)
{
}
