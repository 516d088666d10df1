#pragma once

#include "dba/security/GrantFamily.h"
#include "dba/security/GrantListModel.h"
#include "dba/security/TabPanel.h"

#include <QWidget>

#include <memory>

class GrantListTable;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSplitter;
class QTableView;
struct PanelFetch;
struct PanelQuery;

// A two-list grant tab of the user and role manager: on the left the entries the grantee
// does not hold, on the right those it holds with their options. ">>" and "<<" move the
// selected entries, a click on a check cell turns it, and GetSQL writes what changed. The
// same widget serves roles, system privileges and consumer groups, told apart by their
// GrantFamily. Its queries run on the manager's worker; it never runs a statement.
class ucGrantList : public QWidget, public TabPanel {
    Q_OBJECT
public:
    explicit ucGrantList(GrantMember member, QWidget* parent = nullptr);
    ~ucGrantList() override;

    QWidget* Widget() override { return this; }
    void InitObjects(const TabPanelContext& context) override;
    QList<QWidget*> GetControls() override;
    void Refresh(const QString& grantee, bool asNew) override;
    void Reset() override;
    bool Loading() const override { return m_loading; }
    ScriptSection GetSQL(const QString& grantee) override;

    void AddSelected();
    void RemoveSelected();
    void SetAdminOfSelected(bool checked);
    void SetDefaultOfSelected(bool checked);

    const GrantListModel& Model() const { return *m_model; }
    const GrantFamily& Family() const { return m_family; }
    QString GrantedTo() const { return m_grantedTo; }
    // A failed load's text shown over the lists ("" when the last load went well).
    QString Notice() const;

    QGroupBox *ucFmAvailable = nullptr, *ucFmGranted = nullptr;
    QTableView *lvPrivileges = nullptr, *vbGrid = nullptr;
    QCheckBox *chkAdmin = nullptr, *chkDefaultRole = nullptr;
    QPushButton *cmdAdd = nullptr, *cmdRemove = nullptr;
    QSplitter* picV = nullptr;
    QLabel* lblNotice = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    PanelQuery AvailableQuery(bool all) const;
    bool ShowAvailable(const PanelFetch& f);
    void ShowGranted(const PanelFetch& f, bool availableLoaded, bool asNew);
    void LoadGrantedList(bool asNew);
    void SetLoading(bool on);
    void Failed(const QString& text);
    void Reloaded();
    void SetUpColumns();
    void SetChecksOfSelected(const QString& key, bool checked);
    QVector<int> SelectedRows(QTableView* view, GrantListTable* table) const;
    void CheckClicked(const QModelIndex& index);

    const GrantFamily& m_family;
    TabPanelContext m_context;
    std::unique_ptr<WorkerThread> m_ownWorker;
    std::unique_ptr<GrantListModel> m_model;
    GrantListTable* m_available = nullptr;
    GrantListTable* m_granted = nullptr;
    QString m_grantedTo;
    bool m_shown = false;
    bool m_loading = false;
};
