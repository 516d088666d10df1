#pragma once

#include "dba/security/UserList.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The users who hold one role or one profile: the query and columns by mode, the rows with
// each account's state icon, and the statements that take the role or profile from users
// (a profile's users get "DEFAULT" again). Role mode is the mode "ROLE" exactly.
class AssignedUsers {
public:
    static bool IsRole(const QString& mode) { return mode == QLatin1String("ROLE"); }
    static QString Query(bool role);
    // The bind the query takes the name under.
    static QString BindName(bool role);
    // The grid's columns, "Tag" (the user name every statement reads) last.
    static QStringList Columns(bool role);
    static QVector<UserList::Row> Rows(bool role, const QStringList& fields, const QVector<QStringList>& values);
    // One statement per user, each ended by ";" CR LF; "" for none.
    static QString RemovalScript(bool role, const QString& name, const QStringList& users);
    static QString RemovalLabel(const QString& name);
    static QString AssignTip(bool role);
    static QString RemoveTip(bool role);
};
