#pragma once

#include "ora/embedded/plsql/PlsqlType.h"
#include "ora/embedded/plsql/PlsqlValue.h"
#include "platform/BlockAllocator.h"

#include <QList>
#include <QString>

#include <map>
#include <vector>

// The elements of one collection value: an associative array (by PLS_INTEGER or VARCHAR2
// key, sparse), a nested table (dense until DELETE leaves gaps) or a VARRAY (dense, at most
// its limit), with the methods PL/SQL gives them and the server's errors for a subscript
// beyond the count (ORA-06533), outside the limit (ORA-06532), or of a missing element
// (NO_DATA_FOUND). An uninitialised nested table or VARRAY is the NULL value, never one of these.
class PlsqlCollection {
public:
    explicit PlsqlCollection(PlsqlTypePtr type);
    // A copy owns its elements at once: a reference into the original's stays the original's.
    PlsqlCollection(const PlsqlCollection& other);
    PlsqlCollection& operator=(const PlsqlCollection& other);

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
    void Append(PlsqlValue&& v);
    void Extend(qint64 n, const PlsqlValue* copyOf);
    void Trim(qint64 n);
    void DeleteAll();
    void Delete(const PlsqlValue& from, const PlsqlValue& to);

private:
    bool Texts() const;
    bool Dense() const { return m_type->form != PlsqlType::Form::Associative; }
    qint64 IntKey(const PlsqlValue& index) const;
    QString TextKey(const PlsqlValue& index) const;
    PlsqlValue KeyValue(qint64 k) const;
    // A nested table's or VARRAY's place k (from 1), checked against its limit and count.
    qint64 Place(const PlsqlValue& index) const;

    PlsqlTypePtr m_type;
    std::map<qint64, PlsqlValue> m_ints;   // an associative array's by PLS_INTEGER
    std::map<QString, PlsqlValue> m_texts; // an associative array's by VARCHAR2
    // A nested table's or VARRAY's: every place EXTEND made, deleted ones too (marked gone).
    // A large one lives in huge pages: a BULK COLLECT of a million rows fills fresh memory,
    // where 4 KB pages would cost a fault each.
    std::vector<PlsqlValue, BlockAllocator<PlsqlValue>> m_items;
    std::vector<bool> m_gone;
    qint64 m_deleted = 0;
};
