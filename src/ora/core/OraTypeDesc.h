#pragma once

#include "ora/core/OraValue.h"

#include <QString>
#include <QVector>

#include <memory>

// What the server tells about a user-defined type: an object type's attributes, or a
// collection's kind, limit and element type. Descriptions are shared and never change once
// made; a nested type is resolved when the outer one is described.
struct OraTypeDesc {
    // One attribute of an object type, or the element of a collection type.
    struct Attr {
        QString name;      // empty for a collection's element
        int typeCode = 1;  // OraType: 1, 2, 12, 96, 112 ... 108 object, 110 REF, 122 collection
        int length = 0;    // characters of a VARCHAR2 or CHAR; 0 unlimited
        int precision = 0;
        int scale = 0;
        QString typeName;  // as ALL_TYPE_ATTRS names it ("VARCHAR2", "ADDRESS_T")
        // For 108 the object type, for 110 the referenced object type, for 122 the collection type.
        std::shared_ptr<const OraTypeDesc> type;

        // The value v as this attribute keeps it: a text becomes a number or a date, a
        // character value is checked against the length. Raises the server's error when v
        // cannot be kept (ORA-01722, ORA-06502, ORA-01861, ORA-00932).
        OraValue Coerce(const OraValue& v) const;
    };

    QString owner;
    QString name;
    int kind = 108; // 108 object, 247 VARRAY, 248 nested TABLE
    QVector<Attr> attributes; // an object type's, in order
    Attr element;             // a collection type's
    int maxSize = 0;          // a VARRAY's limit

    // "OWNER.NAME", or the name alone without an owner.
    QString FullName() const;
    bool IsCollection() const { return kind == 247 || kind == 248; }
    // 0-based index of the attribute (names compare without case), -1 when there is none.
    int AttributeIndex(const QString& attrName) const;
};

using OraTypeDescPtr = std::shared_ptr<const OraTypeDesc>;
