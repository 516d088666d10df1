#pragma once

#include "schema/MViewLogBuilder.h"
#include "schema/MViewPanelFrame.h"

class LookupCombo;
class QCheckBox;
class QGroupBox;
class QListWidget;
class QPushButton;
class QToolButton;
class ucGenScript;
class ucStorageOpt;
class ucStoragePara;

// The materialized view log panel. In the Create Materialized View Log window it composes
// and runs CREATE MATERIALIZED VIEW LOG for a master table chosen among those without a log;
// as the detail panel of kind 11 it shows one log (what it records, its DDL, its log table)
// and applies added keys, filter columns, new values, storage and options as ALTER.
class ucMViewLog : public MViewPanelFrame {
    Q_OBJECT
public:
    explicit ucMViewLog(QWidget* parent = nullptr);
    ~ucMViewLog() override;

    // Registers the class for kind 11 and under "Trelvic.ucMViewLog".
    static void Register();

    // Create mode for a log in schema on database; no table chosen.
    void InitControl(const OraDatabasePtr& database, const QString& schema);
    void InitTab(int& kindIndex) override;
    void DisObject() override;

    Script BuildScript() override;
    MViewLogDesign Design() const;
    const MViewLogLoadedState& Loaded() const { return m_loaded; }
    QString LogTable() const { return sLogTable; }
    // Opens the log table in a Describe window.
    void DescribeContainer();

    // What the user does, as a click or pick runs it.
    void PickSchema();
    void PickTable();
    void AddSelectedColumns();
    void RemoveSelectedColumns();

    LookupCombo *cmbUserTable = nullptr, *cmbOwner = nullptr, *cmbTablespace = nullptr;
    QToolButton* cmdContainer = nullptr;
    QGroupBox *Frame1 = nullptr, *fmColumn = nullptr;
    QCheckBox *chkRowID = nullptr, *chkPrimaryKey = nullptr, *chkSequence = nullptr, *chkNewValues = nullptr;
    QListWidget *lsAvailable = nullptr, *lsFilter = nullptr;
    QPushButton *cmdAdd = nullptr, *cmdRemove = nullptr;
    ucStoragePara* ucSP = nullptr;
    ucStorageOpt* ucStorageOpt1 = nullptr;

protected:
    bool ReadyToCreate() override;
    void LoadPage(const QString& key) override;

private:
    void LoadAvailableColumns();
    void CheckPrimaryKey();
    void LoadMViewLog();
    void LoadFilterColumns();
    static QStringList Entries(const QListWidget* list);
    static void Move(QListWidget* from, QListWidget* to);

    QWidget* m_scriptPage = nullptr;
    QString sLogTable;
    QStringList colFilter; // the filter columns the loaded log records
    MViewLogLoadedState m_loaded;
};
