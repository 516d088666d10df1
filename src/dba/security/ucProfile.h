#pragma once

#include "dba/security/ProfileLimits.h"
#include "dba/security/SecurityEditorRun.h"
#include "ora/OraPtr.h"
#include "schema/SecurityEditorPanels.h"

#include <QWidget>

#include <functional>
#include <memory>

class KeyedToolbar;
class ProfileLimitPages;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QTreeWidget;
class rtCM;
class ScriptPane;
class ucAssignedTo;
class WorkerThread;
struct PanelFetch;

// The profile manager. In edit mode (the security window's Profiles tab) a list of the
// profiles beside the General, Password and "Assigned To Users" tabs; Apply alters the
// profile under the name it was loaded with. In create mode (the Create Profile window) only
// the name and the two limit pages; Create makes a new profile under the typed name, upper
// cased. Both show the statement before they ask to run it. Queries and the statement run on
// the worker, the manager disabled meanwhile.
class ucProfile : public QWidget, public ProfileEditorPanel {
    Q_OBJECT
public:
    explicit ucProfile(QWidget* parent = nullptr);
    ~ucProfile() override;

    QWidget* Widget() override { return this; }
    void SetDatabase(const OraDatabasePtr& db) override { oraDatabase = db; }
    void ProfileMode(bool createNew) override;
    void OnCloseWin(std::function<void()> closeWin) override { m_closeWin = std::move(closeWin); }
    // The window's worker; without one the manager keeps its own.
    void SetWorker(WorkerThread* worker) { m_worker = worker; }
    // An Apply or a load runs, the Users tab's included.
    bool Busy() const;
    void RequestStop() { m_run.RequestStop(); }

    void InitObject() { InitControl(); }
    void InitControl();
    QList<QWidget*> GetControls();

    // Queued: the list fills once the query is back, then then runs.
    void LoadProfileList(const QString& filter, std::function<void()> then = nullptr);
    void ReloadProfiles(const QString& filter);
    void ListClick();
    void TabClick(const QString& key);
    void ToolbarClick(const QString& key);
    void ResetLimits();
    void LoadProfileLimits(const QString& name);
    QString BuildProfileSQL() const;
    void ShowSQL();
    void Apply();
    rtCM* ShowScript(const QString& caption, const QString& text);
    void HideScript();
    // The profile whose limits are on the pages ("" before a load), which Apply alters.
    QString LoadedName() const { return m_loaded; }
    QString ScriptText() const;
    bool ScriptShown() const;
    ucAssignedTo* UsersPanel() const { return m_users; }
    ProfileLimits& Limits() { return m_limits; }
    bool CreateNew() const { return isCreateNew; }

    OraDatabasePtr oraDatabase;
    int ColorIndex = -1;

    KeyedToolbar* Toolbar1 = nullptr;
    QTreeWidget* lvProfiles = nullptr;
    QLabel* lbProfile = nullptr;
    QLineEdit* txtProfileName = nullptr;
    QTabBar* TabStrip1 = nullptr;
    ProfileLimitPages* Pages = nullptr;
    QPushButton *cmdShowSQL = nullptr, *cmdRefresh = nullptr, *cmdApply = nullptr, *cmdClose = nullptr;
    ScriptPane* ucScript1 = nullptr;

signals:
    // A load or an Apply has ended.
    void Idle();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillProfileList(const PanelFetch& f);
    using BusyScope = SecurityEditorRun::Scope;
    WorkerThread& Worker();
    QList<QWidget*> Parts() const;
    void CreateUsersPanel();
    void ShowTabImages(int selected);
    void Say(const QString& text);
    void ShowLimitsLoading(bool on);
    void ShowLimits(const PanelFetch& f, const QString& name);

    ProfileLimits m_limits;
    bool isCreateNew = false;
    bool m_loadedOnce = false;
    bool m_limitsLoading = false;
    QString m_loaded;
    SecurityEditorRun m_run;
    WorkerThread* m_worker = nullptr;
    std::unique_ptr<WorkerThread> m_ownWorker;
    std::function<void()> m_closeWin;
    ucAssignedTo* m_users = nullptr;
    QWidget* m_listBox = nullptr;
    QWidget* m_detail = nullptr;
    QWidget* m_buttons = nullptr;
    QStackedWidget* m_top = nullptr;   // the manager, or the script pane over it
    QStackedWidget* m_pages = nullptr; // General, Password, Users
};
