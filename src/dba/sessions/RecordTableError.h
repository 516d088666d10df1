#pragma once

#include <QString>

#include <stdexcept>

// A failure of a record table: its number (0x80040000 plus the code), the program's name
// with ".clsMyTable" as its source, and the description the user reads.
class RecordTableError : public std::runtime_error {
public:
    RecordTableError(quint32 number, const QString& source, const QString& description)
        : std::runtime_error(description.toStdString()), m_number(number), m_source(source), m_description(description)
    {
    }
    quint32 Number() const { return m_number; }
    quint32 Code() const { return m_number - 0x80040000u; }
    const QString& Source() const { return m_source; }
    const QString& Description() const { return m_description; }

private:
    quint32 m_number;
    QString m_source;
    QString m_description;
};
