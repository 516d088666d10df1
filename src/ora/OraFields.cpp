#include "ora/OraFields.h"

#include "ora/core/OraError.h"

void OraFields::Reset(OraDynaset* owner, const QVector<OraColumnInfo>& columns)
{
    m_fields.clear();
    m_fields.reserve(size_t(columns.size()));
    for (int i = 0; i < columns.size(); ++i)
        m_fields.emplace_back(owner, i, columns[i]);
}

void OraFields::BadIndex(int index)
{
    throw OraError::Program(QStringLiteral("Invalid field index: %1").arg(index));
}

OraField& OraFields::operator[](const QString& name)
{
    const int i = IndexOf(name);
    if (i < 0)
        throw OraError::Program(QStringLiteral("Field not found: %1").arg(name));
    return m_fields[size_t(i)];
}

int OraFields::IndexOf(const QString& name) const
{
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].Name().compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}
