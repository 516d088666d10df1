#pragma once

#include "common/ChildWindow.h"
#include "common/LogonHost.h"

#include <QStringList>

#include <QWidget>

#include <functional>
#include <memory>

class MDIForm1;

// A child window that records the commands it is given and may refuse to close.
class TestChild : public QWidget, public ChildWindow {
public:
    explicit TestChild(const QString& kind, const QString& user = QStringLiteral("SCOTT"),
                       const QString& server = QStringLiteral("DEMO"));
    QWidget* Form() override { return this; }
    // The form type a real window of the kind has.
    QString FormType() const override { return formType; }
    bool Invoke(const QString& name, const QVariantList& args = {}) override;
    QVariant Property(const QString& name) const override;

    QString formType;
    QStringList invoked;
    QList<QVariantList> invokedArgs;
    QString currentFile; // what "GetCurrentFile" answers
    QVariant editorMode; // invalid: the window does not answer
    bool refuseClose = false;
    int closeAsked = 0;

protected:
    void closeEvent(QCloseEvent* e) override;
};

// The logon window as far as the main window calls it.
class FakeLogon : public LogonHost {
public:
    struct Call {
        QString type, server, user, password;
        bool reconnect = false;
        ChildWindow* form = nullptr;
        bool autoConnect = false;
        bool loadLast = false;
    };
    FakeLogon() { LogonHost::Set(this); }
    ~FakeLogon() override { LogonHost::Set(nullptr); }

    void Login(const QString& lType, const QString& lServername, const QString& lUsername, const QString& lPassword,
               bool lReconnect, ChildWindow* lForm, bool lAutoConnect) override
    {
        calls.append({lType, lServername, lUsername, lPassword, lReconnect, lForm, lAutoConnect, gLoadLastSQLFiles});
        gPassword = passwordAfterLogin;
        if (onLogin)
            onLogin();
    }
    bool ShowModalForReconnect() override { return false; }
    QString ServerText() const override { return {}; }
    QString UserText() const override { return {}; }
    QString PasswordText() const override { return {}; }
    void OpenConnection(const QString&, const QString&, const QString&, OraSessionPtr&, OraDatabasePtr&) override {}

    QList<Call> calls;
    QString passwordAfterLogin;
    std::function<void()> onLogin; // runs inside each Login, as the real one runs the event loop
};

// Registers window kinds that make TestChild windows, for its lifetime; kinds that were
// registered before stay.
class KindsRegistered {
public:
    explicit KindsRegistered(const QStringList& codes);
    ~KindsRegistered();

private:
    QStringList m_added;
};

// Runs what is queued, deferred deletions included.
void Pump();
// A loaded frame of that size, shown and active.
std::unique_ptr<MDIForm1> LoadedFrame(int width, int height);
// A child window of the kind, shown in the frame with its entry in the window list.
TestChild* OpenChild(MDIForm1& form, const QString& kind, const QString& user = QStringLiteral("SCOTT"));
