#pragma once

#include "ora/core/OraTypeDesc.h"
#include "ora/core/OraValue.h"

#include <QByteArray>

struct sqlite3;

// How the demo instance keeps an object or collection in a column: one JSON text that
// names the type and holds the attribute values or elements in order (numbers and dates as
// their invariant text, a Null nested value as null). SQL NULL is the Null value itself.
class EmbeddedObjectCodec {
public:
    // The text kept for v; an empty array for a Null value (SQL NULL). Raises ORA-00932 for a
    // value the instance cannot keep (a REF: the demo has no object tables).
    static QByteArray Encode(const OraValue& v);
    // The value of type kept as text; a null text gives the Null value of the type. An
    // instance of a subtype comes back as the subtype, found in db's catalogue (or, without
    // db, the one of the statement running on this thread). Raises ORA-00932 when the text
    // holds a value of another type.
    static OraValue Decode(const QByteArray& text, bool isNull, const OraTypeDescPtr& type, sqlite3* db = nullptr);

    // While it lives, the catalogue Decode finds subtypes in on this thread.
    class Catalogue {
    public:
        explicit Catalogue(sqlite3* db);
        ~Catalogue();
        Catalogue(const Catalogue&) = delete;
        Catalogue& operator=(const Catalogue&) = delete;
        static sqlite3* Current();

    private:
        sqlite3* m_previous;
    };
    // A value given to a constructor or kept in a collection, as the attribute keeps it: a
    // nested object may come as its kept text.
    static OraValue FromArgument(const OraValue& v, const OraTypeDesc::Attr& attr);
};
