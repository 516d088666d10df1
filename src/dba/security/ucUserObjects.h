#pragma once

#include "dba/security/TabPanel.h"

#include <QHash>
#include <QWidget>

#include <memory>

class LookupCombo;
class ObjectGrantModel;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QSplitter;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;

// The Object tab of the user and role manager: a schema's objects of one type and the type's
// privileges on the left; ">>" grants each selected privilege on each selected object, "<<"
// takes rows out; for a user each row has a grant option. It only reads the dictionary; its
// GetSQL writes what turns the loaded grants into the edited ones. Every query runs on the
// manager's worker, the panel disabled meanwhile.
class ucUserObjects : public QWidget, public TabPanel {
    Q_OBJECT
public:
    explicit ucUserObjects(QWidget* parent = nullptr);
    ~ucUserObjects() override;

    QWidget* Widget() override { return this; }
    void InitObjects(const TabPanelContext& context) override;
    QList<QWidget*> GetControls() override;
    void Refresh(const QString& grantee, bool asNew) override;
    void Reset() override;
    bool Loading() const override { return m_loadingGrants || m_loadingObjects; }
    // A non-empty grantee replaces the loaded one, also for later calls.
    ScriptSection GetSQL(const QString& grantee) override;

    // The objects of the schema box's schema and the type box's type, then the type's privileges.
    void ListSchemaObjects();
    // ">>": every selected privilege on every selected object, grouped by object.
    void AddSelectedGrants();
    // "<<": the selected granted rows.
    void RemoveSelectedGrants();
    // The grant option box clicked: the selected rows take its state.
    void SetGrantOption(bool checked);
    // The granted grid sorted by a column: ascending, then each click on it turns its order.
    void SortBy(int column);

    const ObjectGrantModel& Granted() const { return *m_model; }
    QString GrantedTo() const { return gGrantedTo; }

    LookupCombo* cmbUser = nullptr;
    QComboBox* cmbType = nullptr;
    QTreeWidget *lvObjects = nullptr, *lvPrivileges = nullptr;
    QPushButton *cmdAdd = nullptr, *cmdRemove = nullptr;
    QTableView* vbGrid = nullptr;
    QCheckBox* chkAdmin = nullptr;
    QGroupBox *ucFmAvailable = nullptr, *ucFmGranted = nullptr;
    QSplitter* picV = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool IsUser() const { return sGranteeType == QLatin1String("USER"); }
    WorkerThread& Worker();
    void LoadGrantedPrivileges(bool asNew);
    void ShowLoading();
    void ListTypePrivileges();
    void Say(const QString& text);
    void SizeColumns();
    bool SchemaChosen() const;

    TabPanelContext m_context;
    std::unique_ptr<WorkerThread> m_ownWorker;
    ObjectGrantModel* m_model = nullptr;
    QString gGrantedTo;
    QString sGranteeType = QStringLiteral("USER");
    bool bShown = false;
    bool m_loadingGrants = false, m_loadingObjects = false;
    QHash<int, Qt::SortOrder> m_sortOrders; // by column, the order of its last sort
};
