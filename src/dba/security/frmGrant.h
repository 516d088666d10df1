#pragma once

#include "ora/OraPtr.h"
#include "schema/batch/BatchDialogFrame.h"

class LookupCombo;
class QCheckBox;
class QComboBox;
class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;
struct DialogRequest;

// "Grant Object Privileges": privileges on one object granted to many users and roles at
// once. Show SQL shows the statements; Grant shows them, asks, and runs them one by one on
// the dialog's worker, stopping at the first the server refuses. The dialog keeps its
// database object until it is closed, so a second Grant runs too.
class frmGrant : public BatchDialogFrame {
    Q_OBJECT
public:
    explicit frmGrant(QWidget* parent = nullptr);
    ~frmGrant() override;

    // "ShowGrantDialog" (modeless, on the opener's database object and worker) and
    // "GrantObjects" (modal, on the session the main window opened for it).
    static void Register();
    // A dialog as an opener fills it, short of showing it.
    static frmGrant* Open(const DialogRequest& request);

    // Prepares one opening from sType, sUser and sObject.
    void InitObject();
    void LoadPrivilegeList();
    // Queued: the list shows "Loading..." greyed until the answer is back.
    void LoadGrantees();
    bool GranteesLoading() const { return m_granteesLoading; }
    // The Object list of the schema and type given, the text kept.
    void LoadObjectList();
    QString BuildGrantScript() const;
    void ShowSQL() override;
    void Grant();
    bool HasDatabase() const { return oraDatabase != nullptr; }

    OraSessionPtr oraSession;
    OraDatabasePtr oraDatabase;
    QString sType, sUser, sObject;
    // The session was opened for the dialog (the main window's): its binds all go at Close.
    bool ownSession = false;

    QComboBox* cmbType = nullptr;
    LookupCombo *cmbSchema = nullptr, *cmbObject = nullptr;
    QListWidget* listPriv = nullptr;
    QCheckBox* chkAdmin = nullptr;
    QTreeWidget* lvUsers = nullptr;

protected:
    void RunClicked() override { Grant(); }
    // Close and the window manager's close button alike: the database object is let go.
    void closeEvent(QCloseEvent* event) override;

private:
    void ReleaseConnection();
    void ShowGranteesLoading(bool loading);
    // Drops the dialog's reads still waiting or running; none of their answers lands.
    void CancelLoads();

    bool bLoading = false;
    QWidget* m_page = nullptr; // the controls over the buttons
    bool m_boundObjectList = false; // "owner" and "type" bound on the database object
    bool m_granteesLoading = false;
    QTreeWidgetItem* m_loadingItem = nullptr;
};
