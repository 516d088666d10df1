#pragma once

// Type descriptions and values kept in memory for the object window's tests: a person with
// a home address that has a position, phones, items and lists of addresses.
#include "ora/core/OraCollection.h"
#include "ora/core/OraObject.h"
#include "ora/core/OraTypeDesc.h"
#include "ora/core/OraTypes.h"

#include <memory>

namespace ObjectTypes {

inline OraTypeDesc::Attr Scalar(const char* name, int code, int length = 0)
{
    OraTypeDesc::Attr a;
    a.name = QLatin1String(name);
    a.typeCode = code;
    a.length = length;
    a.typeName = code == OraType::Number ? QStringLiteral("NUMBER")
                 : code == OraType::Clob ? QStringLiteral("CLOB")
                 : code == OraType::Blob ? QStringLiteral("BLOB")
                                         : QStringLiteral("VARCHAR2");
    return a;
}

inline OraTypeDesc::Attr Nested(const char* name, int code, OraTypeDescPtr type)
{
    OraTypeDesc::Attr a;
    a.name = QLatin1String(name);
    a.typeCode = code;
    a.typeName = type->name;
    a.type = std::move(type);
    return a;
}

inline OraTypeDescPtr ObjectType(const char* name, QVector<OraTypeDesc::Attr> attributes)
{
    auto t = std::make_shared<OraTypeDesc>();
    t->owner = QStringLiteral("DEMO");
    t->name = QLatin1String(name);
    t->kind = OraType::Object;
    t->attributes = std::move(attributes);
    return t;
}

inline OraTypeDescPtr CollectionType(const char* name, int kind, OraTypeDesc::Attr element, int maxSize = 0)
{
    auto t = std::make_shared<OraTypeDesc>();
    t->owner = QStringLiteral("DEMO");
    t->name = QLatin1String(name);
    t->kind = kind;
    t->element = std::move(element);
    t->maxSize = maxSize;
    return t;
}

inline OraTypeDescPtr Geo() { return ObjectType("GEO_T", {Scalar("LAT", OraType::Number), Scalar("LON", OraType::Number)}); }

inline OraTypeDescPtr Address()
{
    static const OraTypeDescPtr geo = Geo();
    return ObjectType("ADDRESS_T", {Scalar("STREET", OraType::Varchar2, 30), Scalar("CITY", OraType::Varchar2, 20),
                                    Scalar("ZIP", OraType::Number), Nested("POS", OraType::Object, geo)});
}

inline OraTypeDescPtr Person()
{
    return ObjectType("PERSON_T", {Scalar("NAME", OraType::Varchar2, 30), Nested("HOME", OraType::Object, Address()),
                                   Scalar("NOTE", OraType::Clob)});
}

inline OraTypeDesc::Attr Element(int code, OraTypeDescPtr type = nullptr, int length = 0)
{
    OraTypeDesc::Attr a;
    a.typeCode = code;
    a.length = length;
    a.type = std::move(type);
    if (a.type)
        a.typeName = a.type->name;
    return a;
}

inline OraObjectPtr NewAddress(const QString& city)
{
    OraObjectPtr a = OraObject::New(Address());
    a->SetAttributeValue(1, OraValue(QStringLiteral("1 Main St")));
    a->SetAttributeValue(2, OraValue(city));
    a->SetAttributeValue(3, OraValue(75001));
    return a;
}

} // namespace ObjectTypes
