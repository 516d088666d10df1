#pragma once

#include <QString>
#include <QStringList>

// The Grant Object Privileges dialog's script: one GRANT per grantee and privilege on one
// object, grouped by grantee in list order, each ended by ";" and CR LF.
class GrantScript {
public:
    // "" when the object or the schema is empty. PUBLIC is quoted like any grantee.
    static QString Build(const QString& type, const QString& schema, const QString& object, const QStringList& grantees,
                         const QStringList& privileges, bool grantOption);
};
