#pragma once

#include "ora/core/OraTypeDesc.h"
#include "ora/core/OraValue.h"

#include <QByteArray>

// How the demo instance keeps an object or collection in a column: one JSON text that
// names the type and holds the attribute values or elements in order (numbers and dates as
// their invariant text, a Null nested value as null). SQL NULL is the Null value itself.
class EmbeddedObjectCodec {
public:
    // The text kept for v; an empty array for a Null value (SQL NULL). Raises ORA-00932 for a
    // value the instance cannot keep (a REF: the demo has no object tables).
    static QByteArray Encode(const OraValue& v);
    // The value of type kept as text; a null text gives the Null value of the type. Raises
    // ORA-00932 when the text holds a value of another type.
    static OraValue Decode(const QByteArray& text, bool isNull, const OraTypeDescPtr& type);
    // A value given to a constructor or kept in a collection, as the attribute keeps it: a
    // nested object may come as its kept text.
    static OraValue FromArgument(const OraValue& v, const OraTypeDesc::Attr& attr);
};
