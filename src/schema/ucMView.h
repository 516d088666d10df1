#pragma once

#include "schema/MViewBuilder.h"
#include "schema/MViewPanelFrame.h"

class LookupCombo;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QToolButton;
class rtCM;
class ucGenScript;
class ucMyGrid;
class ucStorageOpt;
class ucStoragePara;

// The materialized view editor. In the Create Materialized View window it composes and runs
// CREATE MATERIALIZED VIEW from its pages; as the detail panel of kind 10 it shows one view
// (status, formatted query, synonyms, DDL) and applies the changed refresh, rollback,
// rewrite, storage and option settings as ALTER MATERIALIZED VIEW.
class ucMView : public MViewPanelFrame {
    Q_OBJECT
public:
    explicit ucMView(QWidget* parent = nullptr);
    ~ucMView() override;

    // Registers the class for kind 10 and under "Trelvic.ucMView".
    static void Register();

    // Create mode for a new view in schema on database.
    void InitControl(const OraDatabasePtr& database, const QString& schema);
    void InitTab(int& kindIndex) override;
    void DisObject() override;
    // Puts the status fields where the build frame was.
    void ShowStatusFrame();

    Script BuildScript() override;
    MViewDesign Design() const;
    const MViewLoadedState& Loaded() const { return m_loaded; }
    QString ContainerName() const { return sContainerName; }
    // Opens the container table in a Describe window; nothing before a view was loaded.
    void DescribeContainer();

    // What a click runs.
    void ClickBuild();
    void PickUserTable();
    void ClickInterval();
    void ClickNoDefaultIndex();

    // General
    QLineEdit* txtName = nullptr;
    LookupCombo *cmbOwner = nullptr, *cmbTablespace = nullptr, *cmbUserTable = nullptr;
    QGroupBox *fmBuild = nullptr, *fmStatus = nullptr;
    QCheckBox* chkBuild = nullptr;
    QLineEdit *txtRefreshStatus = nullptr, *txtCompileStatus = nullptr, *txtLastRefresh = nullptr;
    QToolButton* cmdContainer = nullptr;
    rtCM* rtCM1 = nullptr;
    // Refresh
    QCheckBox* chkPopulate = nullptr;
    QRadioButton* optRefreshType[3] = {};
    QRadioButton* chkRefreshMethod[2] = {};
    QRadioButton* optRefreshInterval[4] = {};
    QLineEdit *txtRefreshDate = nullptr, *txtRefreshEvery = nullptr, *txtRollbackMaster = nullptr;
    QComboBox *cmbRefreshHr = nullptr, *cmbRefreshMi = nullptr, *cmbRefreshSe = nullptr, *cmbRefreshDays = nullptr;
    LookupCombo* cmbRollback = nullptr;
    // Storage, Index Storage, Options
    ucStoragePara *ucSP = nullptr, *ucSPIndex = nullptr;
    QCheckBox* chkNoDefaultIndex = nullptr;
    QWidget* picInd = nullptr;
    LookupCombo* cmbIndexTablespace = nullptr;
    QCheckBox *chkAnalyze = nullptr, *chkUpdate = nullptr, *chkRewrite = nullptr;
    ucStorageOpt* ucStorageOpt1 = nullptr;
    // Synonyms, Script (detail mode)
    ucMyGrid* msFlexFrame = nullptr;

protected:
    bool ReadyToCreate() override;
    void LoadPage(const QString& key) override;

private:
    void BuildGeneral(QWidget* page);
    void BuildRefresh(QWidget* page);
    void BuildIndexStorage(QWidget* page);
    void BuildOptions(QWidget* page);
    void ResetRefreshTimes();
    void LoadMView();
    void ShowSnapshot(const QHash<QString, QString>& row);
    // false when the load stopped at a failure (already shown)
    bool ShowMView(const QHash<QString, QString>& row, const QString& query, bool queryWhole);
    void LoadIndexStorage();
    void LoadSynonyms();
    void Hand(QWidget* subPanel);

    QWidget* m_synonymsPage = nullptr;
    QWidget* m_scriptPage = nullptr;
    QButtonGroup *m_types = nullptr, *m_methods = nullptr, *m_intervals = nullptr;
    QString sContainerName;
    MViewLoadedState m_loaded;
    bool m_namePicked = false; // the name came from the table list: written exactly
};
