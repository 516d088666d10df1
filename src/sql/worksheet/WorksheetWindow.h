#pragma once

#include "ora/OraPtr.h"

#include <QString>
#include <QStringList>

class QWidget;
class VariableList;

// What a worksheet asks of the SQL window that holds it: the wait indicator, the status
// panels, the server-output switch and the session that commit and rollback act on.
// Status keys are "ROW", "DURATION", "RUN", "POSITION", "SAVETIME", "LOG"; the text "*"
// leaves a panel's text, the icon "" leaves its icon, "-1" removes it, a number selects
// that image and any other text the status image of that key ("RED", "GREEN").
class WorksheetWindow {
public:
    virtual ~WorksheetWindow() = default;

    virtual void InitLoading() = 0;
    virtual void Loading(float seconds) = 0;
    virtual void HideLoading() = 0;

    virtual void UpdatePanel(const QString& key, const QString& text, const QString& icon) = 0;
    virtual QString GetPanelText(const QString& key) const = 0;
    virtual int GetPanelIcon(const QString& key) const = 0;
    virtual void SavePanelState(QStringList& texts) = 0;
    virtual void RestorePanelState(const QStringList& texts) = 0;

    virtual bool isDBMSOutputOn() const = 0;
    virtual void SetOutput(bool on, const QString& buffer) = 0;

    // The window's own session: the transaction of every worksheet on it.
    virtual OraSessionPtr WindowSession() const = 0;
    // Owner of the dialogs the worksheet opens.
    virtual QWidget* WindowWidget() = 0;
    // Moves the window and its worksheets to a session of user/password@server (a CONNECT
    // statement); "" when connected, else the error text.
    virtual QString ConnectClick(const QString& server, const QString& user, const QString& password)
    {
        (void)server;
        (void)user;
        (void)password;
        return QStringLiteral("Connection Failed!");
    }
    // The program's variables dialog over the list's named rows; true for Run.
    virtual bool ShowVariablesDialog(VariableList& list)
    {
        (void)list;
        return false;
    }
};
