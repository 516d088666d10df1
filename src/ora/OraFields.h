#pragma once

#include "ora/OraField.h"

#include <vector>

// The columns of a dynaset, by position from 0 or by name (case-insensitive).
class OraFields {
public:
    void Reset(OraDynaset* owner, const QVector<OraColumnInfo>& columns);
    int Count() const { return int(m_fields.size()); }
    int count() const { return Count(); }
    // Raise OraError for a position or name that is not there.
    // By position inline: a fetch loop reads every value through here.
    OraField& operator[](int index)
    {
        if (index < 0 || index >= Count())
            BadIndex(index);
        return m_fields[size_t(index)];
    }
    OraField& operator[](const QString& name);
    const OraField& operator[](int index) const { return const_cast<OraFields&>(*this)[index]; }
    OraField& Item(int index) { return (*this)[index]; }
    OraField& Item(const QString& name) { return (*this)[name]; }
    // -1 when absent.
    int IndexOf(const QString& name) const;

private:
    [[noreturn]] static void BadIndex(int index);
    std::vector<OraField> m_fields;
};
