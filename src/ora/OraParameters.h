#pragma once

#include "ora/OraParameter.h"

#include <QString>

#include <memory>
#include <vector>

// The bind-parameter collection of a database object. Names compare without regard to
// case, as the server's placeholders do.
class OraParameters {
public:
    // Replaces nothing: adding a name that exists raises, as the client library does;
    // callers remove first.
    OraParameter& Add(const QString& name, const OraValue& value, int direction, int serverType = 1);
    OraParameter& AddTable(const QString& name, int direction, int serverType, int arraySize, int elementSize = 0);
    // Removing a name that is not there does nothing.
    void Remove(const QString& name);
    void Remove(int index);
    void Clear();
    int Count() const { return int(m_items.size()); }

    // Index from 0. Raises OraError for an index or name that is not there.
    OraParameter& operator[](int index);
    OraParameter& operator[](const QString& name);
    OraParameter& Item(int index) { return (*this)[index]; }
    OraParameter& Item(const QString& name) { return (*this)[name]; }
    OraParameter* Find(const QString& name);
    const OraParameter* Find(const QString& name) const;

private:
    std::vector<std::unique_ptr<OraParameter>> m_items;
};
