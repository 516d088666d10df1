#pragma once

#include "ora/core/OraRef.h"
#include "ora/core/OraRefStore.h"

#include <QHash>

#include <memory>

// Objects kept in memory and the REF values that point to them: the stand-in for an object
// table where no server has one (tests, and windows tried without a server).
class OraMemoryObjects : public OraRefStore, public std::enable_shared_from_this<OraMemoryObjects> {
public:
    // Keeps a copy of object; the REF value that points to it.
    OraValue Add(const OraObject& object);
    // A Null REF of the object type.
    static OraValue NullRef(OraTypeDescPtr type);
    // The object as stored now (a copy), nullptr when there is none.
    OraObjectPtr Stored(const QString& refId) const;
    // Drops the object: REFs to it dangle.
    void Remove(const QString& refId);

    OraObjectPtr Pin(const QString& refId) override;
    void Write(const QString& refId, const OraObject& object) override;

private:
    QHash<QString, OraObjectPtr> m_objects;
    int m_next = 1;
};
