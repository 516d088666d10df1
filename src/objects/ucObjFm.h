#pragma once

#include "objects/ObjectListQuery.h"
#include "objects/SchemaCombo.h"
#include "ora/OraPtr.h"

#include <QComboBox>
#include <QPointer>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>

class BrowserSplitter;
class DetailPanel;
class ObjectBrowserHost;
class ObjectCommands;
class ObjectListEvents;
class ObjectListModel;
class PopupMenu;
class QAction;
class QLabel;
class QTabBar;
class QToolBar;
class QToolButton;
class QTreeView;
class QTreeWidget;
class WorkerThread;
class ucSynType;

// The object browser panel: one kind's objects in one schema, in four tabs (all, recent,
// search, favourites). Hosts set the public members, then call InitObjects once. As a
// compact selector (SQL, procedure and debugger windows) it carries a kind chooser and a
// field list; in the object window it lists one fixed kind beside its detail panel.
class ucObjFm : public QWidget {
    Q_OBJECT
    friend class ObjectCommands;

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
    int lastDragMode = 1; // the list last focused or dragged from: 1 objects, 2 fields
    bool isMultiSelClick = false;
    bool isNoAskRun = false;
    bool isSortMembers = false;
    bool isHideArgs = false;
    void SetMyDragMode(bool on);
    int OLEDropMode() const;
    void SetOLEDropMode(int mode);

    // --- set-up and connection ----------------------------------------------------------------
    // The host window's connection, and the panel shown as that window's object selector.
    void AttachToHost(const OraSessionPtr& session, const OraDatabasePtr& db, const QString& parentType,
                      bool selectAnyTable, const QString& user, const QString& server, const QString& pass,
                      bool showDetail, int colorIndex);
    void InitObjects(int kindIndex);
    void SetDynaset(const OraDatabasePtr& db, const OraSessionPtr& session, const QString& user, const QString& pass);
    void Reset();
    QList<QWidget*> GetControls() const;
    DetailPanel* DetailPanelShown() const { return ucObjOther1; }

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
    // A load or look-up runs on the session's worker; true until it has been shown.
    bool IsLoading() const { return m_loading > 0 || m_waiting > 0; }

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

    // --- tabs, selection, commands ----------------------------------------------------------------------
    // Selecting a tab (1 All, 2 Recent, 3 Search, 4 Favorites) runs the tab switch.
    void SelectTab(int position);
    QString SelectedTabKey() const;
    // Every command of the toolbar, the menus and the lists, by key (compared exactly).
    void DoObjectCommand(const QString& key);
    // The context menus' items, by key.
    void RunMenuCommand(const QString& key);
    // The context menu of a list ("ObjMenu" or "ObjMenuD" and the kind) at a point of the panel.
    void ShowContextMenu(const QPoint& at, const QString& menuName);
    // The object list's click: the detail panel (full layout) follows the selection.
    void OnListClick();
    void OnListDoubleClick();
    void OnFieldListDoubleClick();
    void ShowSelectedObject();
    // After a new list: the row of the object the panel shows, else the first.
    void SelectShownOrFirstRow();
    // The detail panel follows the current row (full layout).
    void FollowCurrentRow();
    // The selected names, each followed by a TAB; blank names skipped.
    QString GetSelectedObjectNames() const;
    // The selected names of a list joined by CR LF, put on the clipboard (2: the field list).
    void CopySelectedNames(int list);
    // A header click: sorts once by the column in the flipped order.
    void SortByColumn(int column);
    void LvOpen();
    void LvClose();
    void OpenObjects();
    // Widens the panel (compact) or the list column (full) until every toolbar button shows.
    void FitToolbarWidth();
    // The text a drag from the browser's lists carries to its drop: what GetSQL gives then.
    QString DropText() { return GetSQL(); }

    // --- text for the hosts ------------------------------------------------------------------------
    // Queries for the selected tables, views and synonyms, test blocks for stored code;
    // empty (after a message) while a statement of the session runs or a look-up fails.
    Q_INVOKABLE QString GetSQL();
    // The selected names joined by TAB, each recorded in the recent file.
    QString SelectedObjects();
    QString ObjectType() const;
    QString ObjectOwner() const;

    // --- state read by hosts and tests ------------------------------------------------------------------
    int Kind() const { return m_kind; }
    QString RecentFile() const { return m_recentFile; }
    QString SearchFile() const { return m_searchFile; }
    QString FavoriteFile() const { return m_favoriteFile; }
    ObjectListModel* Model() const { return m_model; }
    QStringList SelectedNames() const;
    // The objects the detail panel shows: the selected ones, or the current row alone while a
    // press has made it current and the selection has not followed yet.
    QString PanelObjectNames() const;
    QAction* ToolButton(const QString& key) const;
    QStringList ToolKeys() const; // visible and hidden, separators as "-"
    int ColumnWidth() const;      // the list column's width in the full layout
    Qt::SortOrder SortOrder() const { return m_sortOrder; }
    PopupMenu* ContextMenu() const { return oPopupMenu.get(); }
    // The object whose fields the field list shows; all empty while it shows none.
    struct FieldListOwner {
        QString schema, name, kind;
    };
    const FieldListOwner& FieldsOf() const { return m_fieldsOf; }
    QString sFilterOp;
    QString sFilterText;

    // --- controls ---------------------------------------------------------------------------------------
    QComboBox* ucObjectType = nullptr;
    SchemaCombo* cmbSchemaN = nullptr;
    QComboBox* cmbSearch = nullptr;
    QTreeView* lvObjects = nullptr;
    QToolBar* TBObj = nullptr;
    QToolButton* imgMore = nullptr;
    QTabBar* tabObject = nullptr;
    QToolButton* imgSchOpt = nullptr;
    QToolButton* cmdBrowse = nullptr;
    QTreeWidget* ListView2 = nullptr; // compact layout only
    QLabel* imgObjectType = nullptr;  // compact layout only
    ucSynType* ucSynType1 = nullptr;  // full layout, from the first synonym list on

signals:
    void Resize();
    void ButtonAction(const QString& key, bool* pCancelDefault);
    void CopyScript();
    void OLEStartDrag(int dragFrom);
    void OLECompleteDrag(int* effect);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void BuildToolbar();
    void FitToolbar();
    void FillKindSelector();
    void KindSelectorChanged(int position);
    void ShowKindPicture(const QString& kindWord);
    void BuildContextMenus();
    void CreateDetailList();
    void CreateDetailPanel(int kindIndex);
    void CreateSynonymFilter();
    // Shown under the list for synonyms in the full layout, except on the Recent tab.
    void PlaceSynonymFilter();
    // The compact layout's field list follows the object list's current row.
    void RefreshDetailList();
    void ClearDetailList();
    void LoadDetailList(const QString& owner, const QString& name, const QString& kind);
    void OnTabSwitch();
    void OnSchemaEnter();
    void OnSchemaPicked();
    void OnSchemaDrop();
    void PlaceBrowseButton();
    void FillFromScratch(QTreeWidget& scratch, bool sorted);
    bool RaiseButtonAction(const QString& key);
    WorkerThread& Worker();
    enum class WorkerRun { Done, Busy, Gone };
    // Runs work on the worker, after what the session was given before. Busy: the worker went
    // meanwhile. Gone: the panel was destroyed while it waited; the caller returns at once,
    // touching no member.
    WorkerRun RunOnWorker(const std::function<void()>& work);
    // What the user's input is held from while a statement of the panel runs.
    QWidget* HoldScope();
    int MajorVersion();

    int m_kind = 0;
    QString m_recentFile, m_searchFile, m_favoriteFile;
    QString m_shareTag = QStringLiteral("0");
    int m_loading = 0; // loads under way
    // The latest list load and schema look-up asked for: an older one still waiting skips its
    // statement, and one that ran has its result dropped. Shared with the work on the worker.
    std::shared_ptr<std::atomic<quint64>> m_listRequest = std::make_shared<std::atomic<quint64>>(0);
    std::shared_ptr<std::atomic<quint64>> m_usersRequest = std::make_shared<std::atomic<quint64>>(0);
    // The schema of the object the panel shows; the row shown by the press of a click.
    QString m_shownUser;
    bool m_shownByPress = false;
    int m_waiting = 0; // waits under way, nested ones included
    bool m_searchLoaded = false;
    ObjectListModel* m_model = nullptr;
    std::unique_ptr<WorkerThread> m_ownWorker;
    std::unique_ptr<ObjectCommands> m_commands;
    std::unique_ptr<PopupMenu> oPopupMenu;
    OraDatabasePtr m_versionFor;
    int m_version = 0;
    QWidget* m_column = nullptr;
    BrowserSplitter* PictureIV = nullptr;  // full layout: list column | detail panel
    BrowserSplitter* Picture2 = nullptr;   // compact layout: object list / field list
    DetailPanel* ucObjOther1 = nullptr;
    ObjectListEvents* m_listEvents = nullptr;
    ObjectListEvents* m_fieldEvents = nullptr;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    bool m_sortedMode = false;
    bool m_fitting = false;
    FieldListOwner m_fieldsOf;
};
