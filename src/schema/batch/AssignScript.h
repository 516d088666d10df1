#pragma once

#include <QString>
#include <QStringList>

// The Assign dialog's statements and lists: a profile given to each chosen user, or a role
// granted to each.
class AssignScript {
public:
    // One statement per user, in the given order, each followed by ";" and CR LF; mode is
    // "PROFILE" or "ROLE" (exact), any other gives nothing.
    static QString Build(const QString& mode, const QString& choice, const QStringList& users);
    // The profiles or roles to choose from; "" for another mode.
    static QString Choices(const QString& mode);
    // User name, profile and account status of every user.
    static QString Users();
};
