#pragma once

#include "schema/AlterPanel.h"
#include "schema/AlterTableBuilder.h"
#include "schema/LookupCombo.h"
#include "schema/TableForm.h"

#include <QSet>

#include <optional>

class KeyedToolbar;
class QCheckBox;
class QComboBox;
class QRadioButton;
class ucMyGrid;
class ucTableDetail;

// The table editor: one existing table in its Column, Partitions, Storage and Options tabs,
// the user's changes turned into RENAME and ALTER TABLE statements that Show SQL lists and
// Apply runs one by one. The object browser and the Describe windows show it for kind
// TABLE; the Edit Table window holds one.
class ucEditTable : public AlterPanel {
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
    void RefreshTab() override;
    void ResizeUserControl();
    QString GetSQL() override;

    // The buttons as a click runs them (Show SQL is the base's).
    void Refresh();
    void Apply();
    // The column toolbar's buttons.
    void AddColumn();
    void DeleteColumn();

    const TableForm& Form() const { return m_form; }
    // The grid's rows as the builder reads them.
    QVector<TableColumnRow> ColumnRows() const;

    QLineEdit *txtTBName = nullptr, *txtOwner = nullptr;
    QComboBox* cmbTablespace = nullptr;
    ucMyGrid* FlxGd = nullptr;
    KeyedToolbar* tbColumn = nullptr;
    QLineEdit *txtPCTFREE = nullptr, *txtPCTUSED = nullptr, *txtINITRANS = nullptr, *txtMAXTRANS = nullptr;
    QLineEdit *txtFREELISTS = nullptr, *txtFREELISTGROUPS = nullptr;
    QLineEdit *txtINITIAL = nullptr, *txtNEXT = nullptr, *txtPCTINCREASE = nullptr, *txtMINEXTENTS = nullptr, *txtMAXEXTENTS = nullptr;
    QComboBox *cmbInit = nullptr, *cmbNext = nullptr, *cmbBuffer = nullptr;
    QCheckBox* chkUnlimited = nullptr;
    QCheckBox *chkCache = nullptr, *chkNOCACHE = nullptr, *chkLogging = nullptr, *chkNoLogging = nullptr, *chkParallel = nullptr;
    QRadioButton *optPallDefault = nullptr, *optPallValue = nullptr;
    QLineEdit* txtPallValue = nullptr;
    QPushButton* cmdClose = nullptr;
    ucTableDetail* ucTableDetail1 = nullptr; // the eleven detail tabs, made on first need

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildGeneral(QWidget* page);
    void BuildStorage(QWidget* page);
    void BuildOptions(QWidget* page);
    void SetUpGrid();
    void ConnectFields();
    void ShowForm();
    void LoadTableDefinition();
    void ShowPartitionPanel();
    void ShowDetailPanel(const QString& key);
    // The tablespaces the list offers; none when the dictionary could not say.
    std::optional<LookupCombo::Read> Tablespaces();
    void DropDownTypes(int col);
    void ApplyTypeDefaults(int col);
    void SetButtons() override;
    AlterTableBuilder::Script Build();
    // The script without what the last Apply ran before it failed, and a note naming that.
    struct Pending {
        QStringList statements;
        QString text, note;
    };
    Pending Split(const AlterTableBuilder::Script& script) const;
    int m_tableStatements = 0; // the last script's own statements, before the index editor's

    TableForm m_form;
    // Statements of the loaded table's changes that an Apply ran before one failed: the
    // next Apply leaves them out. A load forgets them.
    QSet<QString> m_done;
    bool m_gridLoaded = false;
};
