#pragma once

#include <QString>
#include <QStringList>

// The fifteen grantable object types and the privileges each offers. The Grant Object
// Privileges dialog and the role editor offer DEBUG on a table; the user manager's Object tab
// does not, so it has its own list for TABLE.
class ObjectPrivilegeTable {
public:
    // In the order the type lists show them.
    static const QStringList& Types();
    // The privileges offered for type, in list order; empty for a type not listed (matched
    // exactly: case and blanks count).
    static QStringList Privileges(const QString& type);
    // The Object tab's list: as Privileges, less DEBUG on TABLE.
    static QStringList TabPrivileges(const QString& type);
    // What follows ON in a GRANT or REVOKE: DIRECTORY "D" for a directory (a directory has
    // no schema in its name), "S"."O" for every other type.
    static QString Target(const QString& type, const QString& schema, const QString& object);
};
