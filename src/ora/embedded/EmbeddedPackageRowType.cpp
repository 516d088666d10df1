#include "ora/embedded/EmbeddedPackageRowType.h"

#include "ora/core/OraCollection.h"
#include "ora/core/OraObject.h"
#include "ora/core/OraTypes.h"
#include "ora/embedded/EmbeddedObjectCodec.h"
#include "ora/embedded/plsql/PlsqlCollection.h"
#include "ora/embedded/plsql/PlsqlConvert.h"
#include "ora/embedded/plsql/PlsqlObjectType.h"
#include "ora/embedded/plsql/PlsqlType.h"
#include "ora/embedded/plsql/PlsqlValue.h"

#include <QHash>
#include <QMutex>

#include <sqlite3.h>

namespace {
using PK = PlsqlType::Kind;

// A scalar field or element as an object attribute declares it; false for one SQL cannot hold.
bool Attribute(const PlsqlType& t, OraTypeDesc::Attr& a)
{
    a.typeName = t.Declared().section(u'(', 0, 0);
    switch (t.kind) {
    case PK::Number:
    case PK::Integer:
        a.typeCode = OraType::Number;
        a.typeName = QStringLiteral("NUMBER");
        a.precision = qMax(0, t.kind == PK::Number ? t.precision : 0);
        a.scale = qMax(0, t.kind == PK::Number ? t.scale : 0);
        return true;
    case PK::Varchar2:
    case PK::Char:
        a.typeCode = t.kind == PK::Char ? OraType::Char : OraType::Varchar2;
        a.typeName = t.kind == PK::Char ? QStringLiteral("CHAR") : QStringLiteral("VARCHAR2");
        a.length = qMax(0, t.length);
        return true;
    case PK::Raw:
        a.typeCode = OraType::Raw;
        a.length = qMax(0, t.length);
        return true;
    case PK::Date:
        a.typeCode = OraType::Date;
        return true;
    case PK::Clob:
        a.typeCode = OraType::Clob;
        return true;
    case PK::Blob:
        a.typeCode = OraType::Blob;
        return true;
    case PK::Timestamp:
        a.typeCode = t.zone == 1 ? OraType::TimeStampTZ : t.zone == 2 ? OraType::TimeStampLTZ : OraType::TimeStamp;
        a.typeName = t.Declared();
        return true;
    case PK::IntervalYM:
    case PK::IntervalDS:
        a.typeCode = t.kind == PK::IntervalYM ? OraType::IntervalYM : OraType::IntervalDS;
        a.typeName = t.Declared();
        return true;
    case PK::Object:
    case PK::Collection:
        // A schema type inside the row is SQL's already.
        if (!t.IsSchemaType() || !t.desc)
            return false;
        a.typeCode = t.desc->IsCollection() ? OraType::Collection : OraType::Object;
        a.typeName = t.desc->name;
        a.type = t.desc;
        return true;
    default:
        return false;
    }
}

QMutex& Lock()
{
    static QMutex m;
    return m;
}

QHash<sqlite3*, QHash<QString, OraTypeDescPtr>>& Kept()
{
    static QHash<sqlite3*, QHash<QString, OraTypeDescPtr>> kept;
    return kept;
}
} // namespace

OraTypeDescPtr EmbeddedPackageRowType::Of(const PlsqlType& collection, const QString& owner, const QString& package)
{
    if (collection.kind != PK::Collection || collection.IsSchemaType() || collection.form == PlsqlType::Form::Associative
        || !collection.element || collection.name.isEmpty())
        return nullptr;
    auto d = std::make_shared<OraTypeDesc>();
    d->owner = owner;
    d->name = package + u'.' + collection.name;
    d->kind = collection.form == PlsqlType::Form::Varray ? OraType::Varray : OraType::Table;
    d->maxSize = int(collection.limit);
    const PlsqlType& element = *collection.element;
    if (element.kind == PK::Record) {
        auto row = std::make_shared<OraTypeDesc>();
        row->owner = owner;
        row->name = package + u'.' + (element.name.isEmpty() ? collection.name + QStringLiteral("%ROW") : element.name);
        for (const PlsqlType::Field& f : element.fields) {
            OraTypeDesc::Attr a;
            a.name = f.name;
            if (!f.type || !Attribute(*f.type, a))
                return nullptr;
            row->attributes << a;
        }
        d->element.typeCode = OraType::Object;
        d->element.typeName = row->name;
        d->element.type = row;
    } else if (!Attribute(element, d->element)) {
        return nullptr;
    }
    return d;
}

void EmbeddedPackageRowType::Keep(sqlite3* db, const OraTypeDescPtr& type)
{
    bool first = false;
    {
        QMutexLocker held(&Lock());
        first = !Kept().contains(db);
        Kept()[db].insert(type->FullName(), type);
    }
    // The connection's close drops what it kept: SQLite destroys its functions' data then.
    if (first)
        sqlite3_create_function_v2(
            db, "tvk_package_rows", 0, SQLITE_UTF8, db, [](sqlite3_context* c, int, sqlite3_value**) { sqlite3_result_null(c); }, nullptr,
            nullptr, [](void* p) { Forget(static_cast<sqlite3*>(p)); });
}

OraTypeDescPtr EmbeddedPackageRowType::Find(sqlite3* db, const QString& fullName)
{
    QMutexLocker held(&Lock());
    const auto it = Kept().constFind(db);
    return it == Kept().constEnd() ? nullptr : it->value(fullName);
}

void EmbeddedPackageRowType::Forget(sqlite3* db)
{
    QMutexLocker held(&Lock());
    Kept().remove(db);
}

QByteArray EmbeddedPackageRowType::Encode(const PlsqlValue& v, const OraTypeDescPtr& type)
{
    if (v.IsNull() || v.GetKind() != PlsqlValue::Kind::Collection)
        return QByteArray();
    const auto element = [](const PlsqlValue& e) {
        return PlsqlObjectType::IsStructured(e) ? PlsqlObjectType::ToOra(e) : PlsqlConvert::ToOra(e);
    };
    const PlsqlCollection& c = v.CollectionValue();
    auto out = OraCollection::New(type);
    const OraTypeDescPtr& row = type->element.typeCode == OraType::Object ? type->element.type : nullptr;
    for (PlsqlValue k = c.First(); !k.IsNull(); k = c.Next(k)) {
        const PlsqlValue& e = c.At(k);
        if (!row) {
            out->Append(element(e));
        } else if (e.IsNull() || e.GetKind() != PlsqlValue::Kind::Record) {
            out->Append(OraValue::FromObject(OraObject::NullOf(row)));
        } else {
            auto o = OraObject::New(row);
            const PlsqlRecord& r = e.RecordValue();
            for (int i = 0; i < r.fields.size() && i < o->count(); ++i)
                o->SetAttributeValue(i + 1, element(r.fields[i]));
            out->Append(OraValue::FromObject(o));
        }
    }
    return EmbeddedObjectCodec::Encode(OraValue::FromCollection(out));
}
