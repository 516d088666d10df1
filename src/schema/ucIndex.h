#pragma once

#include "objects/DetailPanel.h"
#include "objects/PanelRunner.h"
#include "schema/AlterIndexBuilder.h"
#include "schema/IndexForm.h"

#include <QHash>

class KeyedToolbar;
class KindTabStrip;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolButton;
class rtCM;
class ScriptPane;
class ucMyGrid;

// The index editor: one existing index in seven tabs (its table and columns, partitions,
// storage, options, the dictionary's row and the generated DDL), the user's changes turned
// into ALTER INDEX statements that Show SQL lists and Apply runs. The object browser and the
// Describe windows show it for kind INDEX; the Edit Index window holds one.
class ucPartInfo;
class ucIndex : public DetailPanel {
    Q_OBJECT
public:
    explicit ucIndex(QWidget* parent = nullptr);
    ~ucIndex() override;

    // Registers the class for kind 1 (INDEX) of the detail panels.
    static void Register();

    bool gHideButton = false; // a host with its own buttons
    bool isPopUp = false;     // in a window of its own: Close shows

    void InitTab(int& kindIndex) override;
    void InitObject() override;
    void DisObject() override;
    void Reset() override;

    // Loads the index owner.name into the fields; the tabs and buttons stay as they are.
    void LoadIndex(const QString& owner, const QString& name);
    // The buttons for the selected tab, and its page.
    void RefreshTab();
    // Empties the definition; the columns grid keeps its columns.
    void Clear();
    void ResizeUserControl();
    // Fills the Info/Stats or Script page.
    void DisIndex();
    // The ALTER INDEX script of the user's changes, each statement ended by ";" and CR LF;
    // empty when nothing changed (a refusal is shown first).
    QString GetSQL();
    // Runs one statement on the panel's session: "" when it ran, else the server's text, or
    // the failure's own when the server gave none.
    QString ExecuteSQL(const QString& statement);

    // The buttons as a click runs them.
    void ShowSQL();
    void Refresh();
    void Apply();

    void SelectTab(const QString& key);
    QString SelectedTabKey() const;
    bool IsPartitioned() const { return m_partitioned; }
    bool ScriptPaneShown() const;
    const IndexForm& Form() const { return m_form; }

    // Controls (the script editor is made when first needed).
    KindTabStrip* TabStrip1 = nullptr;
    ucPartInfo* ucPartInfo1 = nullptr; // on the two partition tabs of a partitioned index
    QStackedWidget* frmDetails = nullptr;
    QLineEdit* txtTBName = nullptr;
    QComboBox* cmbOwner = nullptr;
    QComboBox* cmbTablespace = nullptr;
    QComboBox* cmbUser = nullptr;
    QComboBox* cmbUserTable = nullptr;
    QToolButton* cmdMore = nullptr;
    ucMyGrid* msFlexCols = nullptr;
    QCheckBox *chkUnique = nullptr, *chkBitmap = nullptr, *chkReverse = nullptr, *chkUnsorted = nullptr;
    QLineEdit *txtPCTFREE = nullptr, *txtPCTUSED = nullptr, *txtINITRANS = nullptr, *txtMAXTRANS = nullptr;
    QLineEdit *txtINITIAL = nullptr, *txtNEXT = nullptr, *txtMINEXTENTS = nullptr, *txtMAXEXTENTS = nullptr;
    QLineEdit *txtPCTINCREASE = nullptr, *txtFREELISTS = nullptr, *txtFREELISTGROUPS = nullptr;
    QComboBox *cmbInit = nullptr, *cmbNext = nullptr, *cmbBuffer = nullptr;
    QCheckBox* chkUnlimited = nullptr;
    QCheckBox *chkLogging = nullptr, *chkNoLogging = nullptr, *chkParallel = nullptr;
    QRadioButton *optPallDefault = nullptr, *optPallValue = nullptr;
    QLineEdit* txtPallValue = nullptr;
    QLabel* lbNotPart = nullptr;
    KeyedToolbar* tbSubBar = nullptr;
    ucMyGrid* msFlexFrame = nullptr;
    rtCM* rtbFrame = nullptr;
    QPushButton *cmdShowSQL = nullptr, *cmdRefresh = nullptr, *cmdCreate = nullptr, *cmdCancel = nullptr;
    QGroupBox* frmScript = nullptr;
    QLabel* lbClose = nullptr;
    rtCM* rTxtScript = nullptr;

private:
    void BuildGeneral(QWidget* page);
    void BuildStorage(QWidget* page);
    void BuildOptions(QWidget* page);
    void BuildInformation(QWidget* page);
    void BuildScriptPane();
    void ConnectFields();
    // The fields show the form.
    void ShowForm();
    void LoadIndexDefinition();
    void FillColumns(const PanelFetch& f, bool functionBased);
    void OnTabClick();
    void ShowPartitionPanel();
    void ArrangeInfoPanel();
    void GenerateIndexScript();
    void FillTablespaces();
    void DescribeTable();
    void PrepareScriptPane();
    void ShowScriptPane(bool shown);
    void SetButtons();
    // The script with its refusal shown.
    AlterIndexBuilder::Script Build();

    PanelRunner m_run;
    IndexForm m_form;
    QStackedWidget* m_top = nullptr; // the tabs, or the script pane over them
    ScriptPane* m_pane = nullptr;
    QHash<QLineEdit*, LoadedField*> m_texts;
    bool m_partitioned = false;
    bool m_running = false;
    bool m_tabsReady = false;
};
