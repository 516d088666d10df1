#pragma once

#include "common/ChildWindow.h"
#include "companion/CompanionWorker.h"

#include <QString>
#include <QStringList>

#include <memory>

class CompanionCommandLine;
class QCloseEvent;
namespace companion {
class LoginForm;
}

// The session side of a companion window: its own session, opened on the window's worker
// from the command line or the companion logon window, and the connection members the main
// program reaches it by. The window gives the differences through the hooks below.
class CompanionConnection : public ChildWindow {
public:
    ~CompanionConnection() override;

    // Opens a new session; on success the window keeps it and the credentials. Raises the
    // program's error and keeps the old session.
    QString GetConnect(const QString& lServername, const QString& lUsername, const QString& lPassword);
    // The logon window under the window's logon caption, then a connection; true when
    // connected. A failure is shown.
    bool ReconnectAs();
    QString reConnect() override;
    QString ReLoaddb(const QString& server, const QString& user, const QString& pass) override;
    QString Loaddb(const QString& server, const QString& user, const QString& pass) override;
    OraDynasetPtr sqldynaset() const override { return m_dynaset; }

protected:
    explicit CompanionConnection(const QString& logonCaption);

    // The start-up's logon: without a command line the window maximized and the logon
    // window, else the command line's credentials. False when the program is to end: the
    // logon cancelled, or a connect failure that ConnectCurrent lets through (shown).
    bool LogOnAtStart(const CompanionCommandLine& commandLine);
    // GetConnect with the window's own credentials; raises on failure.
    virtual void ConnectCurrent();
    // Connects with what the logon window gave; raises on failure.
    virtual void ConnectLogon(const QString& server, const QString& user, const QString& pass);
    // After each new session, with the credentials already kept.
    virtual void SessionOpened() {}

    companion::LoginForm& Logon();
    // The first column of every row of sql, read on the worker; a failing query gives the
    // rows read so far.
    QStringList FirstColumn(const QString& sql);
    // While running, a close is ignored and the user told so; true when it was.
    bool RefuseClose(QCloseEvent* e, bool running);
    // Drops the session, its bound parameters, the rows and the logon window.
    void CloseConnection();

    CompanionWorker m_worker;
    OraDynasetPtr m_dynaset;

private:
    QString m_logonCaption;
    std::unique_ptr<companion::LoginForm> m_logon;
};
