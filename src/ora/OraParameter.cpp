#include "ora/OraParameter.h"

OraParameter::OraParameter(QString name, OraValue value, int direction, int serverType)
    : m_name(std::move(name)), m_value(std::move(value)), m_direction(direction), m_serverType(serverType)
{
}

OraValue OraParameter::ElementValue(int index) const
{
    return index >= 0 && index < m_elements.size() ? m_elements[index] : OraValue();
}

void OraParameter::SetElementValue(int index, const OraValue& v)
{
    if (index < 0)
        return;
    if (index >= m_elements.size())
        m_elements.resize(index + 1);
    m_elements[index] = v;
}

void OraParameter::MakeTable(int arraySize, int elementSize)
{
    m_isTable = true;
    m_arraySize = arraySize;
    m_elementSize = elementSize;
    m_elements.clear();
}
