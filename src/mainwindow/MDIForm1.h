#pragma once

#include "common/MainWindowHost.h"
#include "mainwindow/CommandLine.h"
#include "mainwindow/MenuEnabling.h"
#include "mainwindow/WindowList.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

class cNoStatusBar;
class frmSplash;
class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

// The workbench frame: menus, window list, status bar, the first logon, and the commands
// that act on the active child window.
class MDIForm1 : public QMainWindow, public MainWindowHost {
    Q_OBJECT
public:
    explicit MDIForm1(QWidget* parent = nullptr);
    ~MDIForm1() override;

    // The load step: status bar, window list, menus, options, command line and SQL*Plus
    // words, each stage reported on the splash window (which may be null).
    void Load(frmSplash* splash = nullptr);
    // Checks the client layer, then logs on from the command line or opens the logon
    // window for a first SQL window.
    void StartMDI();

    // MainWindowHost
    void AddMenu(ChildWindow* window, const QString& text) override;
    void DelTab(const QString& number) override;
    void UpdateChildCaption(const QString& number, const QString& caption) override;
    void UpdateMenu(int fidx, const QString& caption) override;
    void SetButtons(QWidget* form) override;
    void ResetButtons() override;
    void AddFileMenu(const QString& path) override;
    void MouseMove(QToolBar* toolbar, int x, int y) override;
    void ShowChild(QWidget* form) override;
    ChildWindow* ActiveForm() const override;
    QWidget* Frame() override { return this; }
    int ShowCloseDialog(const QString& caption) override;
    void mnuOptions_Click();
    void mnuCopy_Click() override;
    void mnuCut_Click() override;

    // The tip line (status panel 3).
    void UpdateTips(const QString& text);

    // A menu item by its name, a toolbar button by its key; null when there is none.
    QAction* Item(const QString& name) const;
    QAction* Button(const QString& key) const;
    // Toolbars register their buttons here, so enabling finds them by key.
    void AddButton(const QString& key, QAction* action);

    cNoStatusBar* StatusBar() const { return m_status; }
    QWidget* StatusHost() const { return picStatus; }
    QToolBar* WindowToolbar() const { return cTBOpen; }
    QMdiArea* Area() const { return m_area; }
    const WindowList& Windows() const { return m_windows; }
    const CommandLine& Command() const { return m_cmd; }

    // Edit, Search and file commands go to an SQL window, procedure editor or debugger;
    // debugger commands to the debugger only. Other windows ignore them.
    void ForwardEditorCommand(const QString& member);
    void ForwardDebugCommand(const QString& member);
    // A new window of that kind: on the current connection, or asking for one.
    void OpenWindow(const QString& kind, bool ask);
    void StartSQLWindow(bool loadLast);
    void ReconnectAs();
    void CloseActiveWindow();
    void CloseAllWindows();
    // A click on a window-list button, by its key.
    void WindowButtonClick(const QString& key);
    void ShowWindowListMenu(const QPoint& at);
    // A click on the status bar at x (pixels of the bar).
    void StatusClick(int x);

public slots:
    void mnuPaste_Click();
    void mnuUndo_Click();
    void mnuRedo_Click();
    void mnuFind_Click();
    void mnuReplace_Click();
    void mnuGoto_Click();
    void mnuSelectionIndent_Click();
    void mnuSelectionUnindent_Click();

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenus();
    void ConnectCommands();
    void MenuStep();
    void BuildStatusBar();
    void BuildWindowToolbar();
    void SetSplashStatus(const QString& text);
    void CheckOO4O();
    void StartApp();
    void SelectActiveWindowButton();
    void RefreshWindowButtons();
    void SetItemEnabled(const QString& name, bool enabled);
    void SetButtonEnabled(const QString& key, bool enabled);
    void Arrange(const QString& how);
    QMdiSubWindow* SubWindowOf(const QString& key) const;
    void EmptyLobTemp();

    class Switches;

    QMdiArea* m_area = nullptr;
    QWidget* picStatus = nullptr;
    cNoStatusBar* m_status = nullptr;
    QToolBar* cTBOpen = nullptr;
    QPointer<QMenu> listMenus;
    QPointer<frmSplash> m_splash;
    QHash<QString, QAction*> m_items;
    QHash<QString, QPointer<QAction>> m_buttons;
    QList<QAction*> m_windowButtons;
    WindowList m_windows;
    CommandLine m_cmd;
    bool m_loaded = false;
};
