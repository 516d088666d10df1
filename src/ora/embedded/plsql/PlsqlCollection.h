#pragma once

#include "ora/embedded/plsql/PlsqlType.h"
#include "ora/embedded/plsql/PlsqlValue.h"

#include <QString>

#include <map>

// The elements of one collection value: an associative array (by PLS_INTEGER or VARCHAR2
// key, sparse), a nested table (dense until DELETE leaves gaps) or a VARRAY (dense, at most
// its limit), with the methods PL/SQL gives them and the server's errors for a subscript
// beyond the count (ORA-06533), outside the limit (ORA-06532), or of a missing element
// (NO_DATA_FOUND). An uninitialised nested table or VARRAY is the NULL value, never one of these.
class PlsqlCollection {
public:
    explicit PlsqlCollection(PlsqlTypePtr type);

    const PlsqlTypePtr& Type() const { return m_type; }
    qint64 Count() const;
    // NULL when empty or at an end.
    PlsqlValue First() const;
    PlsqlValue Last() const;
    PlsqlValue Next(const PlsqlValue& index) const;
    PlsqlValue Prior(const PlsqlValue& index) const;
    bool Exists(const PlsqlValue& index) const;
    PlsqlValue Limit() const; // a VARRAY's limit, NULL for the others

    // The element to read; raises for a missing one.
    const PlsqlValue& At(const PlsqlValue& index) const;
    // The element to write: an associative array makes it; the others only have those EXTEND made.
    PlsqlValue& Element(const PlsqlValue& index);
    // At the end: a constructor's elements, a fetched row.
    void Append(const PlsqlValue& v);
    void Extend(qint64 n, const PlsqlValue* copyOf);
    void Trim(qint64 n);
    void DeleteAll();
    void Delete(const PlsqlValue& from, const PlsqlValue& to);

private:
    bool Texts() const;
    qint64 IntKey(const PlsqlValue& index) const;
    QString TextKey(const PlsqlValue& index) const;
    PlsqlValue KeyValue(qint64 k) const;

    PlsqlTypePtr m_type;
    std::map<qint64, PlsqlValue> m_ints;
    std::map<QString, PlsqlValue> m_texts;
    qint64 m_size = 0; // a nested table's or VARRAY's: the places EXTEND made, deleted ones too
};
