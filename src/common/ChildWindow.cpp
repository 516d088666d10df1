#include "common/ChildWindow.h"

#include <QList>
#include <QWidget>

#include "common/LogonHost.h"
#include "common/MainWindowHost.h"
#include "ora/core/OraError.h"
#include "ora/OraDatabase.h"
#include "ora/OraSession.h"

namespace {
// Every window alive, to tell which of them share a connection.
QList<const ChildWindow*>& Windows()
{
    static QList<const ChildWindow*> windows;
    return windows;
}
} // namespace

ChildWindow::ChildWindow() { Windows().append(this); }

ChildWindow::~ChildWindow() { Windows().removeOne(this); }

bool ChildWindow::SharesDatabase() const
{
    if (!oraDatabase)
        return false;
    for (const ChildWindow* w : Windows())
        if (w != this && w->oraDatabase == oraDatabase)
            return true;
    return false;
}

bool ChildWindow::SharesSession() const
{
    if (!oraSession)
        return false;
    for (const ChildWindow* w : Windows())
        if (w != this && w->oraSession == oraSession)
            return true;
    return false;
}

void ChildWindow::Show()
{
    QWidget* form = Form();
    if (!form)
        return;
    if (MainWindowHost* host = MainWindowHost::Get())
        host->ShowChild(form);
    else
        form->show();
}

QString ChildWindow::Loaddb(const QString& server, const QString& user, const QString& pass)
{
    return ReLoaddb(server, user, pass);
}

void ChildWindow::OpenSession(const QString& server, const QString& user, const QString& pass, OraSessionPtr& session,
                              OraDatabasePtr& database)
{
    if (LogonHost* logon = LogonHost::Get()) {
        logon->OpenConnection(server, user, pass, session, database);
        return;
    }
    session = OraSession::Create();
    database = session->OpenDatabase(server, user, pass);
}

QString ChildWindow::PromptReconnect()
{
    LogonHost* logon = LogonHost::Get();
    if (!logon || !logon->ShowModalForReconnect())
        return QStringLiteral("CANCEL");
    return ReLoaddb(logon->ServerText(), logon->UserText(), logon->PasswordText());
}

QString ChildWindow::ReLoaddb(const QString& server, const QString& user, const QString& pass)
{
    try {
        OraSessionPtr session;
        OraDatabasePtr db;
        OpenSession(server, user, pass, session, db);
        if (oraDatabase && !SharesDatabase())
            oraDatabase->Parameters().Clear();
        oraSession = session;
        oraDatabase = db;
        username = user.toUpper();
        servername = server;
        password = pass;
        return {};
    } catch (const OraError& e) {
        return QStringLiteral("Action Failed due to : ") + e.Description();
    } catch (const std::exception& e) {
        return QStringLiteral("Action Failed due to : ") + QString::fromUtf8(e.what());
    }
}

QString ChildWindow::OpenOwnSession(const QString& server, const QString& user, const QString& pass,
                                    const std::function<void()>& opened)
{
    servername = server;
    username = user;
    password = pass;
    try {
        OpenSession(server, user, pass, oraSession, oraDatabase);
        if (opened)
            opened();
        return QString();
    } catch (const std::exception& e) {
        if (QWidget* form = Form())
            form->hide();
        return QStringLiteral("Action Failed due to : ") + OraError::TextOf(e);
    }
}

QString ChildWindow::ReplaceSession(const QString& server, const QString& user, const QString& pass,
                                    const std::function<void()>& beforeSwap)
{
    try {
        OraSessionPtr session;
        OraDatabasePtr db;
        OpenSession(server, user, pass, session, db);
        if (beforeSwap)
            beforeSwap();
        oraSession = session;
        oraDatabase = db;
        servername = server;
        username = user;
        password = pass;
        return QString();
    } catch (const std::exception& e) {
        return QStringLiteral("Action Failed due to : ") + OraError::TextOf(e);
    }
}

QString ChildWindow::FormType() const
{
    QWidget* form = const_cast<ChildWindow*>(this)->Form();
    return form ? QString::fromLatin1(form->metaObject()->className()) : QString();
}

ChildWindow* ChildWindow::Of(QWidget* form)
{
    // Child windows derive from QWidget and ChildWindow both, so a cross-cast finds them.
    for (QWidget* w = form; w; w = w->parentWidget()) {
        if (auto* child = dynamic_cast<ChildWindow*>(w))
            return child;
    }
    return nullptr;
}
