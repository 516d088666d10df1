#pragma once

#include "objects/ObjectListQuery.h"
#include "objects/SchemaCombo.h"
#include "ora/OraPtr.h"

#include <QComboBox>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class ObjectBrowserHost;
class ObjectListModel;
class QAction;
class QLabel;
class QSplitter;
class QTabBar;
class QToolBar;
class QToolButton;
class QTreeView;
class QTreeWidget;
class WorkerThread;

// The object browser panel: one kind's objects in one schema, in four tabs (all, recent,
// search, favourites). Hosts set the public members, then call InitObjects once. As a
// compact selector (SQL, procedure and debugger windows) it carries a kind chooser and a
// field list; in the object window it lists one fixed kind.
class ucObjFm : public QWidget {
    Q_OBJECT
public:
    explicit ucObjFm(QWidget* parent = nullptr);
    ~ucObjFm() override;

    // --- members the hosts set ------------------------------------------------------------
    OraDatabasePtr oraDatabase;
    OraSessionPtr oraSession;
    OraDynasetPtr sqldynaset;
    QString username;
    QString password; // memory only, handed on to dialogs
    QString servername;
    int ColorIndex = -1;
    bool isSelectAnyTable = false;
    ObjectBrowserHost* gParent = nullptr; // the object window, or none
    QString gParentType;                  // "SQLWIN", "PROWIN", "DEBWIN" or empty
    bool gShowSelectorOnly = false;
    bool gShowDetail = false;
    QString sUser;   // the schema of the last list load
    QString sObject; // the object shown in the detail panel
    bool isInitObjects = false;
    int lastDragMode = 1;
    void SetMyDragMode(bool on);
    int OLEDropMode() const;
    void SetOLEDropMode(int mode);

    // --- set-up and connection ----------------------------------------------------------------
    void InitObjects(int kindIndex);
    void SetDynaset(const OraDatabasePtr& db, const OraSessionPtr& session, const QString& user, const QString& pass);
    void Reset();
    QList<QWidget*> GetControls() const;

    // --- lists ------------------------------------------------------------------------------------------
    void LoadObjectList(int kindIndex);
    void LoadUserN(QComboBox* cmbS, const QString& cUser, int kindIndex);
    void LoadRecentList();
    void LoadFavoritesList();
    void ClearObjectList();
    void SearchByName();
    void AddToFavorites();
    void RemoveFromFavorites();
    static int GetKindIcon(int kindIndex);
    // A load runs on the session's worker; true until it has been shown.
    bool IsLoading() const { return m_loading; }

    // --- schema -----------------------------------------------------------------------------------------
    QString ShareSchema() const { return m_shareTag; }
    void ToggleShareSchema();
    void ChangeSchemaTo(const QString& pUser);
    void SchemaChanged(bool notifyHost);
    void FilterSchemaList();
    void SetListFileNames();
    void UpdateDesc();
    // The text UpdateDesc writes.
    QString StatusText() const;

    // --- tabs and commands ------------------------------------------------------------------------
    // Selecting a tab (1 All, 2 Recent, 3 Search, 4 Favorites) runs the tab switch.
    void SelectTab(int position);
    QString SelectedTabKey() const;
    void RunToolbarCommand(const QString& key);
    void LvOpen();
    void LvClose();
    void OpenObjects();

    // --- state read by hosts and tests ------------------------------------------------------------------
    int Kind() const { return m_kind; }
    QString RecentFile() const { return m_recentFile; }
    QString SearchFile() const { return m_searchFile; }
    QString FavoriteFile() const { return m_favoriteFile; }
    ObjectListModel* Model() const { return m_model; }
    QStringList SelectedNames() const;
    QString sFilterOp;
    QString sFilterText;

    // --- controls ---------------------------------------------------------------------------------------
    QComboBox* ucObjectType = nullptr;
    SchemaCombo* cmbSchemaN = nullptr;
    QComboBox* cmbSearch = nullptr;
    QTreeView* lvObjects = nullptr;
    QToolBar* TBObj = nullptr;
    QTabBar* tabObject = nullptr;
    QToolButton* imgSchOpt = nullptr;
    QTreeWidget* ListView2 = nullptr; // compact layout only
    QLabel* imgObjectType = nullptr;  // compact layout only

signals:
    void Resize();
    void ButtonAction(const QString& key, bool* pCancelDefault);
    void CopyScript();
    void OLEStartDrag(int dragFrom);
    void OLECompleteDrag(int* effect);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildToolbar();
    void FillKindSelector();
    void KindSelectorChanged(int position);
    void CreateDetailList();
    void OnTabSwitch();
    void OnSchemaEnter();
    void OnSchemaPicked();
    void OnSchemaDrop();
    void OnRowActivated();
    void FillFromScratch(QTreeWidget& scratch, bool sorted);
    WorkerThread& Worker();
    // Runs work on the worker; false when another statement of the session runs.
    bool RunOnWorker(const std::function<void()>& work);
    int MajorVersion();

    int m_kind = 0;
    QString m_recentFile, m_searchFile, m_favoriteFile;
    QString m_shareTag = QStringLiteral("0");
    bool m_loading = false;
    bool m_searchLoaded = false;
    ObjectListModel* m_model = nullptr;
    std::unique_ptr<WorkerThread> m_ownWorker;
    OraDatabasePtr m_versionFor;
    int m_version = 0;
    QWidget* m_column = nullptr;
    QSplitter* m_fieldSplit = nullptr;
    QAction* m_refresh = nullptr;
    QAction* m_filter = nullptr;
    QAction* m_field = nullptr;
    QAction* m_favadd = nullptr;
};
