#pragma once

#include <QString>
#include <QStringList>

// How a role is identified.
enum class RoleMethod { None, Password, External, Global };

struct RolePage {
    QString name;
    RoleMethod method = RoleMethod::None;
    QString password, confirm;
};

// The method the last load found; nothing before the first load.
struct RoleRecord {
    bool loaded = false;
    RoleMethod method = RoleMethod::None;
};

// A role's identification page: the check before Apply and its CREATE ROLE or ALTER ROLE.
class RoleStatements {
public:
    // DBA_ROLES.PASSWORD_REQUIRED to a method; false for a value that names none.
    static bool MethodOf(const QString& passwordRequired, RoleMethod& method);

    struct Check {
        enum Focus { None, Name, Password };
        QString message;
        Focus focus = None;
        bool Ok() const { return message.isEmpty(); }
    };
    static Check Validate(const RolePage& page, const RoleRecord& record, bool newRole);
    static QString Refusal(const RolePage& page);
    // The statements without their ";": a CREATE ROLE, or the one ALTER ROLE of a changed
    // identification (before the first load nothing counts as changed).
    static QStringList Compose(const RolePage& page, const RoleRecord& record, bool newRole);
};
