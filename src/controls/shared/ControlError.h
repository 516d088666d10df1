#pragma once

#include <QString>

#include <stdexcept>

// An error a control raises to its caller, with the number, source and description the
// callers test for.
class ControlError : public std::runtime_error {
public:
    // Object-defined errors are numbered from this base.
    static constexpr qint64 ObjectErrorBase = 0x80040000LL;

    ControlError(qint64 number, const QString& description, const QString& source = QString());

    qint64 Number() const { return m_number; }
    QString Description() const { return m_description; }
    QString Source() const { return m_source; }

private:
    qint64 m_number;
    QString m_description;
    QString m_source;
};
