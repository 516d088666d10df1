#pragma once

#include "common/ObjectDialog.h"
#include "schema/TableDesign.h"

#include <QWidget>

#include <memory>
#include <optional>

class CellPicker;
class LookupCombo;
class OraDynaset;
class PartitionPage;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QStackedLayout;
class QTabWidget;
class QTableWidget;
class WorkerThread;
class rtCM;

// The Create Table dialog: a new table's name, schema and tablespace, its columns, its
// constraints, its storage and options, composed into CREATE TABLE and run on a session of
// the dialog's own. The design lives in the grids and boxes; Show SQL and Create compose it
// afresh each time.
class frmCreateTable : public QWidget, public ObjectDialog {
    Q_OBJECT
public:
    explicit frmCreateTable(QWidget* parent = nullptr);
    ~frmCreateTable() override;

    // Registers the dialog with ObjectDialogs and the browser's openers.
    static void Register();

    QWidget* Form() override { return this; }
    QString Caption() const override { return QStringLiteral("Create Table"); }
    // (server, user): the caption "user@server - Create Table" and the pages' first state.
    void InitObject(const QStringList& arguments) override;

    // The design as the pages hold it now (open pickers stored first).
    TableDesign Design();
    // The statement of the design, or "" after a refusal that was shown.
    QString GetCreateSQL();
    void ShowSQL();
    void Create();
    void HideScript();
    bool ScriptShown() const;

    // Column grid rows as the user edits them.
    void AddColumnRow();
    void InsertColumnRow();
    void DeleteColumnRow();
    void AddConstraintRow();
    void DeleteConstraintRow();
    void AddPairRow();
    void DeletePairRow();
    // The constraint row whose pairs the definition grid shows.
    void ShowConstraint(int row);
    // A look-up's field of the current row as the lists show it: a LONG RAW value as the hex
    // of its first 20 bytes ("..." when longer), an object "<OBJECT>", NULL or a value that
    // cannot be read the empty text.
    static QString GetResultFieldText(OraDynaset& dynaset, int index);

    // Controls
    QTabWidget* TabStrip1 = nullptr;
    QLineEdit* txtTBName = nullptr;
    LookupCombo* cmbOwner = nullptr;
    LookupCombo* cmbTablespace = nullptr;
    QTableWidget* FlxGd = nullptr;
    QTableWidget* flexConTable = nullptr;
    QTableWidget* flexConDef = nullptr;
    QLineEdit *txtINITIAL = nullptr, *txtNEXT = nullptr, *txtPCTINCREASE = nullptr, *txtMINEXTENTS = nullptr,
              *txtMAXEXTENTS = nullptr, *txtPCTFREE = nullptr, *txtPCTUSED = nullptr, *txtINITRANS = nullptr,
              *txtMAXTRANS = nullptr, *txtFREELISTS = nullptr, *txtFREELISTGROUPS = nullptr, *txtPallValue = nullptr;
    QComboBox *cmbInit = nullptr, *cmbNext = nullptr, *cmbBuffer = nullptr;
    QCheckBox *chkUnlimited = nullptr, *chkCache = nullptr, *chkNOCACHE = nullptr, *chkLogging = nullptr,
              *chkNoLogging = nullptr, *chkParallel = nullptr;
    QRadioButton *optPallDefault = nullptr, *optPallValue = nullptr;
    QPushButton *cmdShowSQL = nullptr, *cmdHelp = nullptr, *cmdCreate = nullptr, *cmdCancel = nullptr;
    rtCM* rTxtScript = nullptr;
    // The grids' row menus, opened by a right click on a row header (and, for the column
    // grid, on a column header too).
    QMenu *MnuFGridRows = nullptr, *MnuConTable = nullptr, *MnuConDef = nullptr;
    PartitionPage* frmPartitions = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* BuildGeneral();
    QWidget* BuildConstraints();
    QWidget* BuildPartitions();
    QWidget* BuildStorage();
    QWidget* BuildOptions();
    QWidget* BuildScript();
    void CommitPickers();
    // The first column of every row, or nullopt when the look-up failed.
    std::optional<QStringList> LookUp(const QString& sql, const QStringList& binds = {});
    QString Cell(QTableWidget* grid, int row, int column) const;
    void SetCell(QTableWidget* grid, int row, int column, const QString& text);
    bool ColumnKey(QKeyEvent* key);
    bool ConstraintKey(QKeyEvent* key);
    void ColumnClicked(int row, int column);
    void ConstraintClicked(int row, int column);
    void TypeChosen(int row, const QString& type);
    void PaintConstraintRow(int row);
    void SavePairs();
    void HideConstraintPickers();
    void SetBusy(bool busy);

    std::unique_ptr<WorkerThread> m_worker;
    CellPicker* m_typePicker = nullptr;
    CellPicker* m_conTypePicker = nullptr;
    CellPicker* m_schemaPicker = nullptr;
    CellPicker* m_tablePicker = nullptr;
    CellPicker* m_colPicker = nullptr;
    CellPicker* m_refColPicker = nullptr;
    QStackedLayout* m_stack = nullptr;
    QVector<TableConstraint> m_constraints;
    QStringList m_schemas; // the referenced-schema list, read once it loads
    int m_shownConstraint = 0;
    QString m_undo;
    bool m_running = false;
    bool m_painting = false;
};
