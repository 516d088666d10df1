#pragma once

#include "objects/DetailPanel.h"
#include "objects/PanelRunner.h"
#include "schema/AlterTableBuilder.h"
#include "schema/TableForm.h"

#include <QHash>
#include <QSet>

#include <optional>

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
class rtCM;
class ScriptPane;
class ucMyGrid;
class ucPartInfo;

// The table editor: one existing table in its Column, Partitions, Storage and Options tabs,
// the user's changes turned into RENAME and ALTER TABLE statements that Show SQL lists and
// Apply runs one by one. The object browser and the Describe windows show it for kind
// TABLE; the Edit Table window holds one.
class ucEditTable : public DetailPanel {
    Q_OBJECT
public:
    explicit ucEditTable(QWidget* parent = nullptr);
    ~ucEditTable() override;

    // Registers the class for kind 0 (TABLE) of the detail panels.
    static void Register();

    bool isPopUp = false; // in a window of its own: Close shows

    void InitTab(int& kindIndex) override;
    void InitObject() override;
    void DisObject() override;
    void Reset() override;

    // Empties the pages and loads owner.table into them.
    void LoadTable(const QString& owner, const QString& table);
    void ClearValues();
    // Shows the selected tab's page and sets the buttons for it.
    void RefreshTab();
    void ResizeUserControl();
    // Runs one statement on the host's session: "" when it ran, else the server's text, or
    // the failure's own when the server gave none.
    QString ExecuteSQL(const QString& statement);
    // The script of the user's changes, each statement ended by ";" and CR LF; empty when
    // nothing changed (a refusal is shown first).
    QString GetSQL();

    // The buttons as a click runs them.
    void ShowSQL();
    void Refresh();
    void Apply();
    // The column toolbar's buttons.
    void AddColumn();
    void DeleteColumn();

    void SelectTab(const QString& key);
    QString SelectedTabKey() const;
    bool IsPartitioned() const { return m_partitioned; }
    bool ScriptPaneShown() const;
    const TableForm& Form() const { return m_form; }
    // The grid's rows as the builder reads them.
    QVector<TableColumnRow> ColumnRows() const;

    KindTabStrip* TabStrip1 = nullptr;
    QStackedWidget* frmDetails = nullptr;
    QLineEdit *txtTBName = nullptr, *txtOwner = nullptr;
    QComboBox* cmbTablespace = nullptr;
    ucMyGrid* FlxGd = nullptr;
    KeyedToolbar* tbColumn = nullptr;
    QLabel* lbNotPart = nullptr;
    ucPartInfo* ucPartInfo1 = nullptr;
    QLineEdit *txtPCTFREE = nullptr, *txtPCTUSED = nullptr, *txtINITRANS = nullptr, *txtMAXTRANS = nullptr;
    QLineEdit *txtFREELISTS = nullptr, *txtFREELISTGROUPS = nullptr;
    QLineEdit *txtINITIAL = nullptr, *txtNEXT = nullptr, *txtPCTINCREASE = nullptr, *txtMINEXTENTS = nullptr, *txtMAXEXTENTS = nullptr;
    QComboBox *cmbInit = nullptr, *cmbNext = nullptr, *cmbBuffer = nullptr;
    QCheckBox* chkUnlimited = nullptr;
    QCheckBox *chkCache = nullptr, *chkNOCACHE = nullptr, *chkLogging = nullptr, *chkNoLogging = nullptr, *chkParallel = nullptr;
    QRadioButton *optPallDefault = nullptr, *optPallValue = nullptr;
    QLineEdit* txtPallValue = nullptr;
    QPushButton *cmdShowSQL = nullptr, *cmdRefresh = nullptr, *cmdCreate = nullptr, *cmdClose = nullptr;
    QGroupBox* frmScript = nullptr;
    QLabel* lbClose = nullptr;
    rtCM* rTxtScript = nullptr;

private:
    void BuildGeneral(QWidget* page);
    void BuildStorage(QWidget* page);
    void BuildOptions(QWidget* page);
    void BuildScriptPane();
    void SetUpGrid();
    void ConnectFields();
    void ShowForm();
    void LoadTableDefinition();
    void OnTabClick();
    void ShowPartitionPanel();
    // The tablespaces the list offers; none when the dictionary could not say.
    std::optional<QStringList> Tablespaces();
    void DropDownTypes(int col);
    void ApplyTypeDefaults(int col);
    void PrepareScriptPane();
    void ShowScriptPane(bool shown);
    void SetButtons();
    AlterTableBuilder::Script Build();

    PanelRunner m_run;
    TableForm m_form;
    QStackedWidget* m_top = nullptr; // the tabs, or the script pane over them
    ScriptPane* m_pane = nullptr;
    QHash<QLineEdit*, LoadedField*> m_texts;
    // Statements of the loaded table's changes that an Apply ran before one failed: the
    // next Apply leaves them out. A load forgets them.
    QSet<QString> m_done;
    bool m_partitioned = false;
    bool m_gridLoaded = false;
    bool m_running = false;
    bool m_tabsReady = false;
};
