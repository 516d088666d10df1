#pragma once

#include "ora/core/OraObject.h"

#include <QString>

// Where the objects that REF values point to live: an object table of a server, or the
// memory of a test.
class OraRefStore {
public:
    virtual ~OraRefStore() = default;
    // A copy of the object the reference names; raises when it no longer exists.
    virtual OraObjectPtr Pin(const QString& refId) = 0;
    // Stores the object under the reference.
    virtual void Write(const QString& refId, const OraObject& object) = 0;
};
