#pragma once

#include <QString>
#include <QStringList>

// One row of the object list as the list shows it, made from one result row (name, status,
// created, last DDL and, for tables, indexes and synonyms, a fifth column).
struct ObjectListRow {
    QString name;
    int icon = 0;        // picture number in the object list's image list
    QString tag;         // created TAB last DDL time, read by the status line
    bool ghosted = false; // invalid or disabled
    QString targetType;  // a synonym's target type, as the server gave it

    // Pictures of the object list's image list that the rows use by number.
    static constexpr int kPartitioned = 13;
    static constexpr int kInvalid = 14;
    static constexpr int kGenericObject = 11;

    // The picture of a kind index: 0-9 to 1-10, 10 to 18, 11 to 19, 12 to 21, else 0.
    static int GetKindIcon(int kind);
    // The picture of a synonym's target type; a type without one gets the generic picture,
    // so an unusual target never stops a load.
    static int SynonymIcon(const QString& targetType);
    static ObjectListRow Map(int kind, const QStringList& columns);
};
Q_DECLARE_TYPEINFO(ObjectListRow, Q_RELOCATABLE_TYPE);
