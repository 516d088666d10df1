#include "ora/embedded/EmbeddedObjectCodec.h"

#include "ora/core/OraCollection.h"
#include "ora/core/OraError.h"
#include "ora/core/OraLob.h"
#include "ora/core/OraObject.h"
#include "ora/core/OraTypes.h"
#include "ora/embedded/EmbeddedTypes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
OraError Inconsistent(const QString& expected)
{
    return OraError::Server(932, QStringLiteral("inconsistent datatypes: expected %1").arg(expected));
}

QJsonValue ToJson(const OraValue& v)
{
    if (v.IsNull())
        return QJsonValue::Null;
    if (const auto o = v.Object()) {
        QJsonArray a;
        for (int i = 1; i <= o->count(); ++i)
            a.append(ToJson(o->AttributeValue(i)));
        return a;
    }
    if (const auto c = v.Collection()) {
        QJsonArray a;
        for (int i = 1; i <= c->size(); ++i)
            a.append(ToJson(c->ElementValue(i)));
        return a;
    }
    if (v.Ref())
        throw Inconsistent(QStringLiteral("a value the demo instance can keep (it has no object tables for REF values)"));
    if (const auto lob = v.Lob())
        return lob->IsClob() ? QJsonValue(lob->ReadAllText()) : QJsonValue(QString::fromLatin1(lob->ReadAll().toHex()));
    return v.ToInvariantString();
}

OraValue FromJson(const QJsonValue& j, const OraTypeDesc::Attr& attr);

OraValue ObjectFromJson(const QJsonValue& j, const OraTypeDescPtr& type)
{
    auto o = OraObject::NullOf(type);
    if (j.isNull() || j.isUndefined())
        return OraValue::FromObject(o);
    const QJsonArray a = j.toArray();
    o->SetNull(false);
    for (int i = 0; i < type->attributes.size(); ++i)
        o->SetAttributeValue(i + 1, FromJson(a.at(i), type->attributes[i]));
    return OraValue::FromObject(o);
}

OraValue CollectionFromJson(const QJsonValue& j, const OraTypeDescPtr& type)
{
    auto c = OraCollection::NullOf(type);
    if (j.isNull() || j.isUndefined())
        return OraValue::FromCollection(c);
    c->SetNull(false);
    for (const QJsonValue& e : j.toArray())
        c->Append(FromJson(e, type->element));
    return OraValue::FromCollection(c);
}

OraValue FromJson(const QJsonValue& j, const OraTypeDesc::Attr& attr)
{
    switch (attr.typeCode) {
    case OraType::Object:
        return ObjectFromJson(j, attr.type);
    case OraType::Collection:
    case OraType::Varray:
    case OraType::Table:
        return CollectionFromJson(j, attr.type);
    default:
        break;
    }
    if (j.isNull() || j.isUndefined())
        return OraValue();
    const QString text = j.isString() ? j.toString() : j.toVariant().toString();
    if (attr.typeCode == OraType::Blob)
        return attr.Coerce(OraValue::FromRaw(QByteArray::fromHex(text.toLatin1())));
    return attr.Coerce(OraValue(text));
}

OraTypeDesc::Attr TopLevel(const OraTypeDescPtr& type)
{
    OraTypeDesc::Attr a;
    a.typeCode = type->IsCollection() ? type->kind : int(OraType::Object);
    a.type = type;
    return a;
}
} // namespace

QByteArray EmbeddedObjectCodec::Encode(const OraValue& v)
{
    if (v.Ref())
        ToJson(v); // raises
    if (v.IsNull())
        return QByteArray();
    QString type;
    if (const auto o = v.Object())
        type = o->TypeName();
    else if (const auto c = v.Collection())
        type = c->TypeName();
    QJsonObject top;
    top.insert(QStringLiteral("type"), type);
    top.insert(QStringLiteral("value"), ToJson(v));
    return QJsonDocument(top).toJson(QJsonDocument::Compact);
}

namespace {
thread_local sqlite3* t_catalogue = nullptr;
}

EmbeddedObjectCodec::Catalogue::Catalogue(sqlite3* db) : m_previous(t_catalogue)
{
    t_catalogue = db;
}

EmbeddedObjectCodec::Catalogue::~Catalogue()
{
    t_catalogue = m_previous;
}

sqlite3* EmbeddedObjectCodec::Catalogue::Current()
{
    return t_catalogue;
}

OraValue EmbeddedObjectCodec::Decode(const QByteArray& text, bool isNull, const OraTypeDescPtr& type, sqlite3* db)
{
    if (isNull || text.isEmpty())
        return FromJson(QJsonValue::Null, TopLevel(type));
    const QJsonDocument doc = QJsonDocument::fromJson(text);
    const QJsonObject top = doc.object();
    if (!doc.isObject())
        throw Inconsistent(type->FullName());
    const QString kept = top.value(QStringLiteral("type")).toString();
    if (kept == type->FullName())
        return FromJson(top.value(QStringLiteral("value")), TopLevel(type));
    // Only another type's text costs a look into the catalogue.
    const OraTypeDescPtr sub = type->IsCollection() ? nullptr : EmbeddedTypes::Subtype(db ? db : t_catalogue, kept, type);
    if (!sub)
        throw Inconsistent(type->FullName());
    return FromJson(top.value(QStringLiteral("value")), TopLevel(sub));
}

OraValue EmbeddedObjectCodec::FromArgument(const OraValue& v, const OraTypeDesc::Attr& attr)
{
    const bool structured = attr.typeCode == OraType::Object || attr.typeCode == OraType::Collection
                            || attr.typeCode == OraType::Varray || attr.typeCode == OraType::Table;
    if (structured && v.GetKind() == OraValue::Kind::Text)
        return Decode(v.ToString().toUtf8(), false, attr.type);
    if (structured && v.GetKind() == OraValue::Kind::Null)
        return Decode(QByteArray(), true, attr.type);
    return attr.Coerce(v);
}
