#pragma once

#include "ora/core/OraAttribute.h"
#include "ora/core/OraTypeDesc.h"

#include <QVector>

#include <memory>

// A value of an object type. It is shared, not copied: every holder of the value (a
// dynaset's row, a window, an enclosing object) sees the changes. A Null object has a type
// but no attributes to set.
class OraObject : public std::enable_shared_from_this<OraObject> {
public:
    // A new object whose attributes are Null (nested objects and collections Null of their types).
    static std::shared_ptr<OraObject> New(OraTypeDescPtr type);
    // The Null object of the type.
    static std::shared_ptr<OraObject> NullOf(OraTypeDescPtr type);

    bool IsNull() const { return m_null; }
    // Makes the object Null, or (false) a new object with Null attributes.
    void SetNull(bool null);
    QString TypeName() const { return m_type->FullName(); }
    const OraTypeDescPtr& TypeDesc() const { return m_type; }

    // Number of attributes, and one of them by position (from 1) or name; raises when there
    // is none.
    int count() const { return int(m_type->attributes.size()); }
    OraAttribute Attribute(int index);
    OraAttribute Attribute(const QString& name);

    // By position from 1. A Null object reads Null; setting raises ORA-06530 on it, and
    // raises the attribute's error when the value cannot be kept (the object is unchanged).
    OraValue AttributeValue(int index) const;
    void SetAttributeValue(int index, const OraValue& v);

    // A deep copy: nested objects and collections are copied too.
    std::shared_ptr<OraObject> Clone() const;

    // An object read through a REF is changed only between Edit and Update of the REF.
    void SetWritable(bool writable) { m_writable = writable; }
    bool Writable() const { return m_writable; }

private:
    explicit OraObject(OraTypeDescPtr type) : m_type(std::move(type)) {}
    void CheckIndex(int index) const;

    OraTypeDescPtr m_type;
    bool m_null = true;
    bool m_writable = true;
    QVector<OraValue> m_values;
};

using OraObjectPtr = std::shared_ptr<OraObject>;
