#pragma once

#include "ora/core/OraTypeDesc.h"

#include <QVector>

#include <memory>

// A VARRAY or nested TABLE value, shared like an object (changes reach every holder).
// Elements count from 1. A Null collection has no elements; Append makes it non-Null.
class OraCollection {
public:
    static std::shared_ptr<OraCollection> New(OraTypeDescPtr type); // empty, not Null
    static std::shared_ptr<OraCollection> NullOf(OraTypeDescPtr type);

    bool IsNull() const { return m_null; }
    void SetNull(bool null); // false: empty
    QString TypeName() const { return m_type->FullName(); }
    const OraTypeDescPtr& TypeDesc() const { return m_type; }
    int CollectionType() const { return m_type->kind; } // 247 VARRAY, 248 TABLE

    // The declared limit of a VARRAY (0 for a nested table), the current element count.
    int maxSize() const { return m_type->maxSize; }
    int size() const { return int(m_elements.size()); }
    // The element's type code: 108 object, 110 REF, 122 collection, else the scalar's code.
    int ElementType() const { return m_type->element.typeCode; }
    // The element's description: for objects and REFs its type's attribute list, which
    // gives a grid its columns even while the collection is Null or empty.
    const OraTypeDesc::Attr& Element() const { return m_type->element; }

    // Raises ORA-06533 for an index past the end (ORA-06531 on a Null collection).
    OraValue ElementValue(int index) const;
    void SetElementValue(int index, const OraValue& v);
    // Adds v at the end (a Null collection becomes non-Null); a full VARRAY raises ORA-06532.
    void Append(const OraValue& v = OraValue());
    // Removes element index of a nested TABLE; the later ones move up. A VARRAY raises.
    void Delete(int index);
    // Keeps the first count elements; more than there are raises ORA-06533.
    void Trim(int count);

    std::shared_ptr<OraCollection> Clone() const;

private:
    explicit OraCollection(OraTypeDescPtr type) : m_type(std::move(type)) {}
    void CheckIndex(int index) const;

    OraTypeDescPtr m_type;
    bool m_null = true;
    QVector<OraValue> m_elements;
};

using OraCollectionPtr = std::shared_ptr<OraCollection>;
