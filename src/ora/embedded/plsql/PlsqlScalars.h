#pragma once

#include "ora/embedded/plsql/PlsqlTree.h"
#include "ora/embedded/plsql/PlsqlValue.h"

#include <optional>

class EmbeddedNumber;

// The operations the runtime works out on values itself, with the SQL front end's semantics
// (its NUMBER, DATE and text conversions, the same rounding and errors): arithmetic, ||,
// comparisons, MOD and NVL, the conversions between the families, and assignment to a
// declared type with PL/SQL's rules (NUMBER(p, s) rounded to its scale and ORA-06502 past its
// precision, VARCHAR2(n) and CHAR(n) ORA-06502 when too long, CHAR padded, PLS_INTEGER ORA-01426
// outside its range). Errors are PlsqlException.
class PlsqlScalars {
public:
    // The session's NLS_DATE_FORMAT and NLS_TIMESTAMP_FORMAT, which texts and dates convert by.
    struct Formats {
        QString date;
        QString timestamp;
    };

    static EmbeddedNumber ToNumber(const PlsqlValue& v);
    static QString ToText(const PlsqlValue& v, const Formats& f);
    // A CLOB's text (ORA-22275 for a freed or binary locator); a text value's own.
    static const QString& LobText(const PlsqlValue& v);
    static qint64 ToDateSeconds(const PlsqlValue& v, const Formats& f);
    static bool IsTrue(const PlsqlValue& v) { return v.GetKind() == PlsqlValue::Kind::Boolean && v.BoolValue(); }

    static PlsqlValue Add(const PlsqlValue& a, const PlsqlValue& b);
    static PlsqlValue Sub(const PlsqlValue& a, const PlsqlValue& b);
    static PlsqlValue Mul(const PlsqlValue& a, const PlsqlValue& b);
    static PlsqlValue Div(const PlsqlValue& a, const PlsqlValue& b);
    static PlsqlValue Neg(const PlsqlValue& a);
    static PlsqlValue Mod(const PlsqlValue& a, const PlsqlValue& b);
    // Both PLS_INTEGER: a result past its range is ORA-01426, whatever it is assigned to.
    static PlsqlValue IntOp(PlsqlTree::Op op, const PlsqlValue& a, const PlsqlValue& b);
    static PlsqlValue Concat(const PlsqlValue& a, const PlsqlValue& b, const Formats& f);
    // -1, 0, 1; null when either is NULL (SQL's third value).
    static std::optional<int> Compare(const PlsqlValue& a, const PlsqlValue& b, PlsqlTree::Cmp how, const Formats& f);

    // The value as a variable of the type holds it.
    static PlsqlValue Assign(const PlsqlTypePtr& to, const PlsqlValue& v, const Formats& f);
    // The initial value of a variable of the type: NULL, or a record of NULL fields.
    static PlsqlValue Initial(const PlsqlTypePtr& type);
};
