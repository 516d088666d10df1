#pragma once

#include "ora/core/OraTypeDesc.h"
#include "ora/core/OraValue.h"
#include "ora/embedded/plsql/PlsqlType.h"
#include "ora/embedded/plsql/PlsqlValue.h"

#include <QByteArray>

struct sqlite3;

// The schema's object and collection types (CREATE TYPE) as PL/SQL holds them: an object as
// a record of its attributes (an atomically NULL object is the NULL value), a nested table or
// VARRAY as a collection; and their values to and from the text SQL keeps them in.
class PlsqlObjectType {
public:
    // The type owner.name as the catalogue describes it now; a bare one when it has none.
    static PlsqlTypePtr Resolve(sqlite3* db, const QString& owner, const QString& name);
    static PlsqlTypePtr OfDesc(const OraTypeDescPtr& desc);

private:
    static PlsqlTypePtr Resolve(sqlite3* db, const QString& owner, const QString& name, int depth);

public:

    // Whether the value is one SQL keeps as a structured value.
    static bool IsStructured(const PlsqlValue& v);
    static OraValue ToOra(const PlsqlValue& v);
    static PlsqlValue FromOra(const OraValue& v, const PlsqlTypePtr& type);
    // The text a column keeps; empty for NULL.
    static QByteArray Encode(const PlsqlValue& v);
    static PlsqlValue Decode(const QByteArray& text, const PlsqlTypePtr& type);
};
