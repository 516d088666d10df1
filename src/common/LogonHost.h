#pragma once

#include <QString>

#include "ora/OraPtr.h"

class ChildWindow;

// The members of the logon window that the main window and the child windows
// call. The logon registers itself at start-up; Get() is nullptr before that.
class LogonHost {
public:
    virtual ~LogonHost() = default;

    static LogonHost* Get();
    static void Set(LogonHost* host);

    // The broker's one entry: opens a window of kind lType, or reconnects lForm.
    virtual void Login(const QString& lType, const QString& lServername, const QString& lUsername,
                       const QString& lPassword, bool lReconnect, ChildWindow* lForm,
                       bool lAutoConnect) = 0;

    // The reConnect protocol: shows the logon window modally (rtn is reset to 0
    // first); true when the user connected. The boxes' texts are then the
    // server, the upper-case user and the password of the session just opened.
    virtual bool ShowModalForReconnect() = 0;
    virtual QString ServerText() const = 0;
    virtual QString UserText() const = 0;
    virtual QString PasswordText() const = 0;

    // Opens a session and database as a Connect would (connect string resolved,
    // expired password handled); raises OraError on failure.
    virtual void OpenConnection(const QString& server, const QString& user, const QString& password,
                                OraSessionPtr& session, OraDatabasePtr& database) = 0;

    // Connects lForm to user/password@server and rebinds it; "" when connected, else the
    // error text.
    virtual QString ConnectClick(ChildWindow* lForm, const QString& lServername, const QString& lUsername,
                                 const QString& lPassword)
    {
        (void)lForm;
        (void)lServername;
        (void)lUsername;
        (void)lPassword;
        return QStringLiteral("Connection Failed!");
    }

    // Saves the connection after a logon (the saved-connection list).
    virtual void AddConnection() {}

    // Set by the main window: the next SQL window reopens the last workspace files.
    bool gLoadLastSQLFiles = false;
    // The password of the last logon, memory only.
    QString gPassword;
    // 1 after a successful Connect, 0 after Cancel.
    int rtn = 0;
};
