#pragma once

#include "ora/OraPtr.h"

#include <QString>

#include <functional>
#include <memory>

class WorkerThread;

// Opens the database of a logon: resolves the server text, opens on the worker thread
// while the event loop runs (directly in debug mode or with multithreading off), and
// changes an expired password (ORA-28001) when the prompt gives a new one. The user name
// and the password always travel apart, so any password logs on.
class SessionOpener {
public:
    // Asks for a new password after ORA-28001; false when the user cancelled.
    using NewPasswordPrompt = std::function<bool(QString& newPassword)>;
    // Called with true before the wait for the worker and with false after it.
    using WaitHook = std::function<void(bool waiting)>;

    struct Opened {
        OraSessionPtr session;
        OraDatabasePtr database;
        QString password; // the new one after a password change
    };

    SessionOpener();
    ~SessionOpener();

    // Raises OraError (the program's error, the failure's text as description).
    Opened Open(const QString& serverText, const QString& user, const QString& password,
                const NewPasswordPrompt& prompt = {});

    // The success tail: names the session to the server and begins the transaction
    // unless auto-commit is on.
    static void Finish(const Opened& opened, const QString& action);

    // True while an opening runs on the worker.
    bool IsRunning() const;
    // True from the start of Open until it returns (its wait runs the event loop).
    bool IsOpening() const { return m_opening; }
    // Whether the next opening would use the worker.
    static bool UsesWorker();

    WaitHook waitHook;
    // Error text of the last opening; empty after success.
    QString rtnError;
    // The password the last opening tried last (a new one after a password change).
    QString lastPassword;

private:
    // Empty on success, else the text to report.
    QString ChangeExpiredPassword(const OraSessionPtr& session, const QString& connect, const QString& user,
                                  QString& password, const NewPasswordPrompt& prompt, OraDatabasePtr& db);

    std::unique_ptr<WorkerThread> pThread;
    bool m_opening = false;
};
