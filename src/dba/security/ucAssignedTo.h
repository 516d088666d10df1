#pragma once

#include "dba/security/TabPanel.h"

#include <QWidget>

#include <memory>

class KeyedToolbar;
class ucMyGrid3;

// The users who hold one role (the role manager's "Assigned To Users" tab) or one profile (the
// profile manager's Users tab), each with its account's state icon. Its toolbar gives the
// role or profile to more users through the Assign dialog and takes it from the selected ones
// through the Execute dialog, which shows the statements first; the list loads again after
// either. It adds nothing to its host's script. Loads run on the host's worker, the panel
// disabled meanwhile.
class ucAssignedTo : public QWidget, public TabPanel {
    Q_OBJECT
public:
    explicit ucAssignedTo(QWidget* parent = nullptr);
    ~ucAssignedTo() override;

    // mode "ROLE" exactly works on a role, any other (as a rule "PROFILE") on a profile.
    void InitObjects(const OraDatabasePtr& db, WorkerThread* worker, const QString& mode = QStringLiteral("ROLE"));
    void Refresh(const QString& name);
    void LoadAssignedUsers();
    void ToolbarClick(const QString& key);
    void Assign();
    void Remove();
    bool RoleMode() const;
    QString Name() const { return m_name; }
    bool Busy() const { return m_busy; }

    // As a tab of the role manager: always a role.
    QWidget* Widget() override { return this; }
    void InitObjects(const TabPanelContext& context) override;
    QList<QWidget*> GetControls() override;
    void Refresh(const QString& grantee, bool) override { Refresh(grantee); }
    void Reset() override {}
    bool Loading() const override { return m_busy; }
    ScriptSection GetSQL(const QString&) override { return {}; }

    KeyedToolbar* Toolbar2 = nullptr;
    ucMyGrid3* vbGrid = nullptr;

private:
    WorkerThread& Worker();
    void ShowAssignedUsers(bool role, const PanelFetch& f);

    OraDatabasePtr m_db;
    WorkerThread* m_worker = nullptr;
    std::unique_ptr<WorkerThread> m_ownWorker;
    QString m_mode = QStringLiteral("ROLE");
    QString m_name;
    bool m_busy = false;
    std::function<void()> m_loadEnded;
};
