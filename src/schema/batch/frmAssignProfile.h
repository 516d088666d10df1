#pragma once

#include "common/ListViewSortIcon.h"
#include "common/ObjectDialog.h"
#include "schema/batch/BatchDialogFrame.h"

class QComboBox;
class QLabel;
class QTreeWidget;

// The Assign dialog: one profile given to many users, or one role granted to many; one
// statement per selected user, run one after the other, going on past a failure.
class frmAssignProfile : public BatchDialogFrame, public ObjectDialog {
    Q_OBJECT
public:
    explicit frmAssignProfile(QWidget* parent = nullptr);
    ~frmAssignProfile() override;
    static void Register();

    QWidget* Form() override { return this; }
    QString Caption() const override { return windowTitle(); }
    // (mode, server, user): mode "PROFILE" or "ROLE".
    void InitObject(const QStringList& arguments) override;

    // The statements for the selected users, in the list's order.
    QString Script() const;
    void ShowSQL() override;
    void Execute();
    void SortBy(int column);
    // The opener's session worker, where the dialog's statements queue; none: its own.
    void UseSessionWorker(WorkerThread* worker) { UseWorker(worker); }

    QString sMode = QStringLiteral("PROFILE");
    bool isExecute = false;

    QLabel* lbName = nullptr;
    QComboBox* cmbProfile = nullptr;
    QWidget* frmDetails = nullptr;
    QTreeWidget* lvUsers = nullptr;

protected:
    void RunClicked() override { Execute(); }
    void closeEvent(QCloseEvent* event) override;

private:
    ListViewSort m_sort;
};
