#pragma once

#include <QByteArray>
#include <QString>

// What the display-text routines read of one database value (a field, an object attribute
// or a collection element). Members that a kind of value does not have raise OraError.
class DisplayValue {
public:
    virtual ~DisplayValue() = default;
    // The database NULL.
    virtual bool IsNull() const = 0;
    // An atomically null object, collection or LOB (the value itself is not NULL).
    virtual bool IsObjectNull() const = 0;
    virtual bool IsRefNull() const = 0;
    // LOB length, collection element count, RAW length.
    virtual qint64 Size() const = 0;
    // The first n bytes of a RAW value.
    virtual QByteArray FirstBytes(qint64 n) const = 0;
    // A date-time or interval value's own text.
    virtual QString DateTimeText() const = 0;
    // The default conversion of the value to text.
    virtual QString Text() const = 0;
};
