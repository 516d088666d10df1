#pragma once

#include "common/ListViewSortIcon.h"
#include "common/ObjectDialog.h"

#include <QWidget>

class BatchRunner;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class rtCM;
class ScriptPane;

// The Assign dialog: one profile given to many users, or one role granted to many; one
// statement per selected user, run one after the other, going on past a failure.
class frmAssignProfile : public QWidget, public ObjectDialog {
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
    void ShowSQL();
    void Execute();
    void SortBy(int column);
    bool IsRunning() const;

    QString sMode = QStringLiteral("PROFILE");
    bool isExecute = false;

    QLabel* lbName = nullptr;
    QComboBox* cmbProfile = nullptr;
    QWidget* frmDetails = nullptr;
    QTreeWidget* lvUsers = nullptr;
    ScriptPane* frmScript = nullptr;
    rtCM* rTxtScript = nullptr;
    QPushButton *cmdShowSQL = nullptr, *cmdCreate = nullptr, *cmdCancel = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void ShowText(const QString& caption);

    QStackedWidget* m_area = nullptr;
    BatchRunner* m_runner = nullptr;
    ListViewSort m_sort;
    bool m_closePending = false;
};
