#pragma once

#include "common/DisplayValue.h"
#include "ora/core/OraValue.h"

// What the display-text routines read of a value in hand: an object's attribute or a
// collection's element. The database NULL is IsNull; a Null object, REF, collection or LOB
// is a value of its own (IsObjectNull, IsRefNull) and shows its marker.
class OraValueDisplay : public DisplayValue {
public:
    explicit OraValueDisplay(OraValue v) : m_value(std::move(v)) {}

    bool IsNull() const override;
    bool IsObjectNull() const override;
    bool IsRefNull() const override;
    qint64 Size() const override;
    QByteArray FirstBytes(qint64 n) const override;
    QString DateTimeText() const override;
    QString Text() const override;

private:
    OraValue m_value;
};
