#pragma once

#include <QString>

// One cell, row tag or column tag of a record table: a value tagged with the type code the
// table file stores (the OLE Automation variant codes).
class RecordValue {
public:
    enum Type : quint16 {
        Empty = 0,
        Null = 1,
        Int16 = 2,
        Int32 = 3,
        Single = 4,
        Double = 5,
        Currency = 6, // 64-bit integer, the value times 10,000
        Date = 7,     // days since 30 December 1899, the fraction the time of day
        Text = 8,
        Bool = 11,
        Byte = 17,
    };

    RecordValue() = default;
    RecordValue(qint32 v); // NOLINT: a column number or a number cell
    RecordValue(double v); // NOLINT
    RecordValue(const QString& text); // NOLINT: a column key or a text cell
    RecordValue(const char* text);    // NOLINT

    static RecordValue MakeNull();
    static RecordValue FromInt16(qint16 v);
    static RecordValue FromSingle(float v);
    static RecordValue FromCurrency(qint64 scaled);
    static RecordValue FromDate(double days);
    static RecordValue FromBool(bool v);
    static RecordValue FromByte(quint8 v);

    Type type() const { return m_type; }
    bool IsEmpty() const { return m_type == Empty; }
    bool IsNull() const { return m_type == Null; }
    // Empty reads as 0, a boolean true as -1, a text when it parses as a number under the
    // user's locale; null, dates and other texts do not read as numbers.
    bool ReadsAsNumber(double* value) const;
    // The value as text: a number in its shortest form, a date as its day count.
    QString ToText() const;
    // The raw storage, for the table file.
    qint64 IntegerPart() const { return m_int; }
    double RealPart() const { return m_real; }

    bool operator==(const RecordValue& other) const;
    bool operator!=(const RecordValue& other) const { return !(*this == other); }

private:
    Type m_type = Empty;
    qint64 m_int = 0;   // Int16, Int32, Currency, Bool, Byte
    double m_real = 0;  // Single, Double, Date
    QString m_text;
};
