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
    OraField& operator[](int index);
    OraField& operator[](const QString& name);
    const OraField& operator[](int index) const;
    OraField& Item(int index) { return (*this)[index]; }
    OraField& Item(const QString& name) { return (*this)[name]; }
    // -1 when absent.
    int IndexOf(const QString& name) const;

private:
    std::vector<OraField> m_fields;
};
