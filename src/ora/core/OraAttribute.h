#pragma once

#include "ora/core/OraValue.h"

#include <QString>

#include <memory>

class OraObject;

// One attribute of an object value, as the windows address it: its name, its server type
// code and its value. Setting the value changes the object it belongs to.
class OraAttribute {
public:
    OraAttribute(std::shared_ptr<OraObject> owner, int index); // index from 1

    QString Name() const;
    int Type() const;       // server type code (108 object, 110 REF, 247, 248, 112 ...)
    QString TypeName() const; // the attribute's declared type name
    int Index() const { return m_index; }
    // A nested object, REF or collection comes as the value that holds it (changes to it
    // act on this object); a Null object's attributes read as Null.
    OraValue Value() const;
    // Kept as the attribute's type keeps it (read Value back to see); raises when the value
    // cannot be kept or the object is Null.
    void SetValue(const OraValue& v);

private:
    std::shared_ptr<OraObject> m_owner;
    int m_index;
};
