#pragma once

#include "common/ListViewSortIcon.h"
#include "dba/security/RoleScript.h"
#include "dba/security/SecurityEditorRun.h"
#include "ora/OraPtr.h"

#include <QWidget>

#include <memory>

class BrowserSplitter;
class FlexGrid;
class KeyedToolbar;
class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class RoleGrantGrid;
class RoleObjectTree;
class rtCM;
class ScriptPane;
class TabbedScriptArea;
class WorkerThread;
class ucRoleDetails;
struct PanelFetch;

// The role editor: the roles under a small toolbar, beside or above the tabs of the chosen
// role (its identification, the roles, system and object privileges granted to it, the users
// who hold it). The grids keep what was loaded, so Show SQL and Apply write only the REVOKE
// and GRANT statements that turn the loaded role into the edited one; after Apply the role is
// read again. Every query and statement runs on the worker, the editor disabled meanwhile.
class ucRole : public QWidget {
    Q_OBJECT
public:
    explicit ucRole(QWidget* parent = nullptr);
    ~ucRole() override;

    void SetDatabase(const OraDatabasePtr& db) { m_db = db; }
    // The host's worker; without one the editor keeps its own.
    void SetWorker(WorkerThread* worker) { m_worker = worker; }
    WorkerThread& Worker();
    // The one-time set-up: the role list, the object tree, the available lists, the grids.
    void InitObject();
    QList<QWidget*> GetControls();
    // An Apply, a list or the chosen role is on its way.
    bool Busy() const;
    // A close asked for meanwhile: an Apply ends after its running statement.
    void RequestStop() { m_run.RequestStop(); }

    void LoadRoleList(const QString& filter = QString());
    // The selected role loaded, the script emptied (a click in the list, Refresh).
    void RoleClick();
    // Makes that role the current one of the list, which loads it; false when none shows it.
    bool SelectRole(const QString& name);
    void LoadRoleDetails(const QString& name);
    QString LoadedRole() const { return m_loaded; }
    QStringList RoleNames() const;
    QStringList SelectedRoles() const;
    bool DetailedList() const { return bDetailedList; }

    void ToolbarClick(const QString& key);
    void UsersToolbarClick(const QString& key);
    void SelectTab(const QString& key);
    QString CurrentTab() const;
    void SortRoles(int column);
    void SortUsers(int column);

    // The grids' handlers, by grid: 0 roles, 1 system privileges, 2 object privileges.
    void AddAvailable(int grid);
    void GridClick(int grid);
    void RemoveRow(int grid);
    RoleGrantGrid& GrantGrid(int grid) const;
    void NodeClick(QTreeWidgetItem* node);
    void AddObjectPrivilege(const QString& privilege);
    RoleObjectTree& ObjectTree() const { return *m_tree; }

    RoleEdits Edits() const;
    void ShowSQL();
    void Apply();
    QString ScriptCaption() const;
    QString ScriptText() const;
    bool ScriptShown() const;

    KeyedToolbar* tbRoles = nullptr;
    QTreeWidget* lvRoles = nullptr;
    QTabBar* TabStrip1 = nullptr;
    ucRoleDetails* General = nullptr;
    QTreeWidget *lvRole = nullptr, *lvSystem = nullptr;
    FlexGrid *flexRole = nullptr, *flexSystem = nullptr, *flexObject = nullptr;
    QToolButton *cmdDelRole = nullptr, *cmdDelSystem = nullptr, *cmdDelObject = nullptr;
    QTreeWidget* TreeObject = nullptr;
    QListWidget* listPriv = nullptr;
    QLabel* lbObject = nullptr;
    KeyedToolbar* Toolbar2 = nullptr;
    QTreeWidget* lvUsers = nullptr;
    QPushButton *cmdShowSQL = nullptr, *cmdRefresh = nullptr, *cmdCreate = nullptr, *cmdHelp = nullptr, *cmdCancel = nullptr;
    ScriptPane* frmScript = nullptr;
    int ColorIndex = -1;

signals:
    // A load or an Apply has ended.
    void Idle();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    using BusyScope = SecurityEditorRun::Scope;
    QWidget* BuildRolePage(int grid, const QString& header, const QString& granted);
    QWidget* BuildObjectPage();
    QWidget* BuildUsersPage();
    void PrepareGrid(int grid, const QStringList& headers);
    void FitColumns(int grid);
    void PlaceButton(int grid);
    QToolButton* RowButtonOf(int grid) const;
    void HideRowDeleteButtons();
    void FillAvailable(QTreeWidget* list, const QString& sql);
    void FillRoleList(const PanelFetch& f);
    void ShowRole(const QString& name, const QVector<PanelFetch>& fetches);
    void FillGrantees(const PanelFetch& f);
    void ReloadGrantees();
    void SetLoading(bool& flag, bool on);
    void ClearRole();
    void OpenAssignRoleDialog(const QString& role);
    rtCM* ShowPane(const QString& caption, const QString& text);
    void SetEnabledAll(bool on);
    void Say(const QString& text);
    void Layout();

    OraDatabasePtr m_db;
    WorkerThread* m_worker = nullptr;
    std::unique_ptr<WorkerThread> m_ownWorker;
    std::unique_ptr<RoleGrantGrid> m_grids[3];
    std::unique_ptr<RoleObjectTree> m_tree;
    QString m_loaded;
    bool bInitialized = false;
    bool m_roleLoading = false, m_granteesLoading = false;
    bool bDetailedList = false;
    SecurityEditorRun m_run;
    ListViewSort m_roleSort, m_userSort;
    BrowserSplitter* m_split = nullptr;
    QWidget* m_listBox = nullptr;
    TabbedScriptArea* m_top = nullptr; // the tabs, or the script pane over them
    QStackedWidget* m_pages = nullptr;
    QWidget* m_tabArea = nullptr;
    QWidget* m_buttons = nullptr;
    QList<int> m_splitSizes;
};
