#pragma once

#include "ora/embedded/plsql/PlsqlType.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <memory>

class EmbeddedNumber;
class OraDateTimeValue;
class PlsqlCollection;
class PlsqlCursor;
class PlsqlValue;

// The fields of a record value, in the order of its type's fields.
struct PlsqlRecord {
    PlsqlTypePtr type;
    QVector<PlsqlValue> fields;
};

// The LOB a CLOB or BLOB locator points to: its text or bytes (an empty LOB has none, and is
// no NULL), and where it lives. Held by values that share it unchanged: a write makes a new one.
struct PlsqlLob {
    bool binary = false;      // a BLOB's bytes; else a CLOB's text
    QString text;
    QByteArray bytes;
    bool temporary = false;   // CREATETEMPORARY's, or made of a value in PL/SQL
    bool persistent = false;  // a table's, read by a query
    bool locked = false;      // read by a query that locked its row (FOR UPDATE)
    bool freed = false;       // FREETEMPORARY's: the locator is invalid now
};

// One PL/SQL value, held in the forms the SQL front end keeps them in: a NUMBER as a whole
// number of 64 bits, a double of at most 15 significant digits (as the engine keeps a REAL)
// or a decimal of up to 38 digits; a DATE as the seconds of its wall clock; texts (the empty
// text is NULL); TIMESTAMP and INTERVAL values; RAW bytes; and what only PL/SQL has:
// BOOLEAN, records, cursors; and LOB locators. Copies are cheap: a record or cursor is shared until one
// holder changes it (see MutableRecord).
class PlsqlValue {
public:
    enum class Kind : quint8 { Null, Integer, Real, Number, Text, Date, Boolean, Raw, DateTime, Record, Cursor, Array, Lob, Collection };

    PlsqlValue() = default;
    static PlsqlValue Int(qint64 v)
    {
        PlsqlValue x;
        x.m_kind = Kind::Integer;
        x.m_n.i = v;
        return x;
    }
    static PlsqlValue Real(double v);
    // A NUMBER: whole numbers that fit in 64 bits become Int.
    static PlsqlValue Number(const EmbeddedNumber& v);
    static PlsqlValue Text(const QString& v); // the empty text is NULL
    static PlsqlValue Text(QString&& v);
    static PlsqlValue Date(qint64 seconds);   // of the wall clock counted as UTC
    static PlsqlValue Bool(bool v)
    {
        PlsqlValue x;
        x.m_kind = Kind::Boolean;
        x.m_n.b = v;
        return x;
    }
    static PlsqlValue Raw(const QByteArray& v);
    static PlsqlValue DateTime(const OraDateTimeValue& v);
    static PlsqlValue Record(const PlsqlTypePtr& type); // every field NULL
    static PlsqlValue Record(std::shared_ptr<PlsqlRecord> record);
    static PlsqlValue Cursor(std::shared_ptr<PlsqlCursor> cursor);
    static PlsqlValue Array(QVector<PlsqlValue> elements);
    // An initialised collection (an uninitialised nested table or VARRAY is NULL).
    static PlsqlValue Collection(std::shared_ptr<PlsqlCollection> collection);
    static PlsqlValue Lob(std::shared_ptr<const PlsqlLob> lob);
    // A temporary CLOB of the text, or BLOB of the bytes, that PL/SQL makes of a value.
    static PlsqlValue Clob(const QString& text);
    static PlsqlValue Blob(const QByteArray& bytes);

    Kind GetKind() const { return m_kind; }
    // A record is NULL when it holds none; a record value is never NULL itself.
    bool IsNull() const { return m_kind == Kind::Null; }
    bool IsNumber() const { return m_kind == Kind::Integer || m_kind == Kind::Real || m_kind == Kind::Number; }

    qint64 IntValue() const { return m_n.i; }     // Integer; Date's seconds
    double RealValue() const { return m_n.d; }    // Real
    bool BoolValue() const { return m_n.b; }      // Boolean
    const QString& TextValue() const { return m_text; } // Text
    const EmbeddedNumber& NumberValue() const;    // Number
    const QByteArray& RawValue() const;           // Raw
    const OraDateTimeValue& DateTimeValue() const; // DateTime
    // A number of any of the three forms as a decimal.
    EmbeddedNumber Decimal() const;
    const PlsqlRecord& RecordValue() const { return *static_cast<const PlsqlRecord*>(m_p.get()); }
    // The record to change in place: made this value's own first when it is shared.
    PlsqlRecord& MutableRecord();
    std::shared_ptr<PlsqlCursor> CursorValue() const { return std::static_pointer_cast<PlsqlCursor>(m_p); }
    const PlsqlCollection& CollectionValue() const { return *static_cast<const PlsqlCollection*>(m_p.get()); }
    // The collection to change in place: made this value's own first when it is shared.
    PlsqlCollection& MutableCollection();
    const PlsqlLob& LobValue() const { return *static_cast<const PlsqlLob*>(m_p.get()); }
    const QVector<PlsqlValue>& ArrayValue() const { return *static_cast<const QVector<PlsqlValue>*>(m_p.get()); }
    // A copy that shares no record with this one.
    PlsqlValue DeepCopy() const;

private:
    Kind m_kind = Kind::Null;
    union {
        qint64 i;
        double d;
        bool b;
    } m_n{0};
    QString m_text;
    std::shared_ptr<void> m_p;
};

Q_DECLARE_TYPEINFO(PlsqlValue, Q_RELOCATABLE_TYPE);
