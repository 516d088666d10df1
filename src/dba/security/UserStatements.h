#pragma once

#include <QString>
#include <QStringList>

// A user's General page as the user left it.
struct UserPage {
    QString name, profile, defaultTablespace, temporaryTablespace;
    bool passwordMethod = true; // "Password", else "External"
    QString password, confirm;
    bool expire = false;
    bool locked = false;
};

// What the last load of a user put on the page; nothing before the first load.
struct UserRecord {
    bool loaded = false;
    QString profile, defaultTablespace, temporaryTablespace;
    bool passwordMethod = true;
    bool expired = false;
    bool locked = false;
};

// The check before Apply and the statements of a user's General page: CREATE USER for a new
// user, one ALTER USER per changed attribute for a loaded one. Before the first load nothing
// counts as changed.
class UserStatements {
public:
    // The tablespace text that writes no tablespace clause.
    static const QString& SystemAssigned();

    struct Check {
        enum Focus { None, Name, Password };
        QString message; // empty: Apply may go on
        Focus focus = None;
        bool Ok() const { return message.isEmpty(); }
    };
    static Check Validate(const UserPage& page, const UserRecord& record, bool newUser);
    // A name or password Oracle cannot take quoted, or "".
    static QString Refusal(const UserPage& page);
    // The statements without their ";".
    static QStringList Compose(const UserPage& page, const UserRecord& record, bool newUser);
};
