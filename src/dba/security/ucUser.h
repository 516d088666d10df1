#pragma once

#include <functional>

#include "dba/security/ChangeScript.h"
#include "dba/security/PanelHost.h"
#include "dba/security/SecurityEditorRun.h"
#include "objects/BrowserSplitter.h"
#include "schema/SecurityEditorPanels.h"

#include <QWidget>

#include <memory>

class KeyedToolbar;
class QPushButton;
class QStackedWidget;
class QTabBar;
class rtCM;
class ScriptPane;
class TabbedScriptArea;
class ucMyGrid3;
class ucRoleDetails;
class UserGeneralPage;
class WorkerThread;
struct PanelFetch;

// The manager of database users or of roles. In "EDIT" mode (the security window) a list of
// them with a toolbar beside or above the detail tabs; in "NEW" mode (the Create User and
// Create Role windows) only the tabs of a new one. Show SQL shows the change script; Apply
// runs it, and afterwards the manager reloads what it ran on, so nothing is sent twice.
// Every query and statement runs on the worker, the manager disabled meanwhile.
class ucUser : public QWidget, public UserEditorPanel {
    Q_OBJECT
public:
    explicit ucUser(QWidget* parent = nullptr);
    ~ucUser() override;

    QWidget* Widget() override { return this; }
    void SetDatabase(const OraDatabasePtr& db) override;
    // The first call prepares the kind and mode; later ones only change them.
    void InitObject(const QString& kind = QStringLiteral("USER"), const QString& mode = QStringLiteral("EDIT")) override;
    void CopyUser(const QString& name) override;
    // The window's worker; without one the manager keeps its own.
    void SetWorker(WorkerThread* worker);
    WorkerThread& Worker();
    // True while a load or an Apply runs.
    bool Busy() const;
    // A close asked for meanwhile: an Apply ends after its running statement.
    void RequestStop() { m_run.RequestStop(); }

    // Queued: the list fills once the query is back, then then runs.
    void LoadUserList(const QString& filter = QString(), std::function<void()> then = nullptr);
    void LoadSelectedRow();
    void LoadDetails(const QString& name);
    void ToolbarClick(const QString& key);
    void SelectTab(const QString& key);
    void ShowSQL();
    void Apply();
    void RefreshClick();
    // The change script, or false with why it cannot be composed (already said when shown).
    bool BuildScript(ChangeScript& script, QString& refusal);
    // The selected rows' names ("Tag"), in list order; the current row's name.
    QStringList SelectedNames() const;
    QString CurrentName() const;
    // Selects the row of that name (as a click would), false when none shows it.
    bool SelectName(const QString& name);
    QString ScriptCaption() const;
    QString ScriptText() const;
    bool ScriptShown() const;
    QString Kind() const { return m_kind; }
    QString Mode() const { return m_mode; }
    QString Selected() const { return m_panels ? m_panels->Selected() : QString(); }
    PanelHost* Panels() const { return m_panels.get(); }
    QStringList TabKeys() const;
    bool DetailedList() const { return bDetailedList; }
    // The detailed list's rows grouped by that column (0: none), as its header menu does.
    void GroupBy(int col);

    KeyedToolbar* tbUsers = nullptr;
    ucMyGrid3* lvUsers = nullptr;
    QTabBar* TabStrip1 = nullptr;
    QPushButton *cmdShowSQL = nullptr, *cmdRefresh = nullptr, *cmdHelp = nullptr, *cmdCreate = nullptr;
    ScriptPane* frmScript = nullptr;
    UserGeneralPage* General = nullptr;
    ucRoleDetails* ucRoleDetails1 = nullptr;
    // the Script tab's DDL of the selected users or roles; made at the tab's first visit
    rtCM* rtScript = nullptr;
    int ColorIndex = -1;

signals:
    // A load or an Apply has ended.
    void Idle();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FillUserList(bool role, const PanelFetch& f);
    using BusyScope = SecurityEditorRun::Scope;
    bool IsUser() const { return m_kind == QLatin1String("USER"); }
    bool Editing() const { return m_mode == QLatin1String("EDIT"); }
    bool CheckDefinition();
    rtCM* ShowPane(const QString& caption, const QString& text);
    // The list beside the tabs takes at most 80 % of the manager's width.
    void LimitListWidth();
    void BuildTabs();
    void ShowTab(const QString& key);
    void PanelCreated(const QString& key, TabPanel* panel);
    void AfterRun(bool anyRan);
    void ResetDefinition();
    // The Script tab's DDL, built again when it was built for another selection.
    void LoadScriptTab();
    void HeaderMenu();
    void SetBusy(bool busy);
    // The General page and the buttons wait for a load of the chosen one.
    void ShowLoading();
    void ShowGeneral(const PanelFetch& f, const QString& name);
    int RowOf(const QString& name) const;
    // The name-only list's one column as wide as the list.
    void FitNameColumn();

    OraDatabasePtr m_db;
    WorkerThread* m_worker = nullptr;
    std::unique_ptr<WorkerThread> m_ownWorker;
    std::unique_ptr<PanelHost> m_panels;
    QString m_kind = QStringLiteral("USER");
    QString m_mode = QStringLiteral("EDIT");
    bool bInitialized = false;
    bool bDetailedList = false;
    bool bKeyHeld = false;
    bool m_closePending = false;
    bool m_generalLoading = false, m_scriptLoading = false;
    QString m_generalName; // the one whose General page is on its way
    SecurityEditorRun m_run;
    BrowserSplitter* m_split = nullptr;
    QWidget* m_listBox = nullptr;
    TabbedScriptArea* m_top = nullptr; // the tabs, or the script pane over them
    QStackedWidget* m_pages = nullptr; // a page per tab
    QWidget* m_tabArea = nullptr;
    QWidget* m_buttons = nullptr;
    QList<int> m_splitSizes;
    QString m_scriptMarker;
};
